// The send-to-guests section's requests: the host's choices are kept, and
// what this build cannot do is refused with a notice, never taken silently.
#include <gtest/gtest.h>

#include <string>

#include "app/session/send_to_guests.h"
#include "app/session/session_messages.h"
#include "foundation/toasts.h"

namespace {

// Only 0, 1 and 2 have a choice behind them. 3 and -1 stand for numbers past either end, and both
// read as "48 hours", so a value out of range still gets a label.
TEST(SendToGuests, ViewingPeriodsAndTheirFallback) {
    const struct {
        int32_t expiry;
        const char* label;
    } cases[] = {{0, "End of session"}, {1, "48 hours"}, {2, "7 days"}, {3, "48 hours"}, {-1, "48 hours"}};
    for (const auto& c : cases) EXPECT_STREQ(ViewingPeriodLabel(c.expiry), c.label) << c.expiry;
}

TEST(SendToGuests, ASeatOutsideAnOnlineReviewHasNothingToShow) {
    SessionState session;
    const DistribPanelModel model = BuildDistribPanelModel(session);
    EXPECT_FALSE(model.host_may_send);
    EXPECT_FALSE(model.guest_view);
    EXPECT_TRUE(model.received.empty());
    EXPECT_TRUE(model.status.empty());
}

TEST(SendToGuests, ChoicesAreKeptAndTheSwitchIsRefusedWithANotice) {
    SessionState session;
    // The choices live outside the SessionState: ApplyDistribPanelOutput takes no session, yet the
    // next model shows them. The switch is therefore compared with its value read beforehand, not
    // with a fixed default.
    const DistribPanelModel before = BuildDistribPanelModel(session);
    DistribPanelRequests choose;
    choose.expiry_chosen = 2;
    choose.toggle_allow_originals = true;
    ApplyDistribPanelOutput(choose);
    DistribPanelModel after = BuildDistribPanelModel(session);
    EXPECT_EQ(after.expiry, 2);
    EXPECT_EQ(after.allow_originals, !before.allow_originals);

    DistribPanelRequests out_of_range;
    // A choice out of range is dropped, not clamped, so the 2 stored above must survive it.
    out_of_range.expiry_chosen = 7;
    ApplyDistribPanelOutput(out_of_range);
    EXPECT_EQ(BuildDistribPanelModel(session).expiry, 2);

    // The toast list is shared by the process. Expiring everything at a time far ahead empties it,
    // so the single notice counted below can only come from this request.
    Toasts().RemoveExpired(1e300);
    DistribPanelRequests toggle;
    toggle.toggle_sending = true;
    ApplyDistribPanelOutput(toggle);
    EXPECT_FALSE(BuildDistribPanelModel(session).sending);
    const std::vector<ToastEntry> notices = Toasts().Entries();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "Send to guests: Sending shots to guests is not available in this build");
}

}  // namespace
