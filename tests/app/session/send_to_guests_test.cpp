// The send-to-guests section's requests: the host's choices are kept, and
// what this build cannot do is refused with a notice, never taken silently.
#include <gtest/gtest.h>

#include <string>

#include "app/session/send_to_guests.h"
#include "app/shared_state/session/session_state.h"
#include "foundation/toasts.h"

namespace {

// The values 3 and -1 lie just past either end of the three known periods, and both fall back to
// the label of period 1.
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

// The choices live outside the SessionState, as ApplyDistribPanelOutput takes no session. They can
// therefore carry over from elsewhere in the process, which is why the switch is compared with its
// value before and not with a fixed one.
TEST(SendToGuests, ChoicesAreKeptAndTheSwitchIsRefusedWithANotice) {
    SessionState session;
    const DistribPanelModel before = BuildDistribPanelModel(session);
    DistribPanelRequests choose;
    choose.expiry_chosen = 2;
    choose.toggle_allow_originals = true;
    ApplyDistribPanelOutput(choose);
    DistribPanelModel after = BuildDistribPanelModel(session);
    EXPECT_EQ(after.expiry, 2);
    EXPECT_EQ(after.allow_originals, !before.allow_originals);

    // Only 0 to 2 name a period. A 7 is dropped and the earlier choice of 2 stays, without falling
    // back to a default.
    DistribPanelRequests out_of_range;
    out_of_range.expiry_chosen = 7;
    ApplyDistribPanelOutput(out_of_range);
    EXPECT_EQ(BuildDistribPanelModel(session).expiry, 2);

    // The toast list is shared by the whole process. A time this far ahead expires whatever
    // earlier tests left, so the single entry counted below must come from this request.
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

namespace {

// Each true in the guest list is a guest waiting to be confirmed. The percentage appears only
// while preparing or converting, where a message is ignored; when failed or ready the message is
// shown instead. Waiting guests are added after a dot, so 99 percent with three true entries gives
// both parts. "No guest with the player yet" needs a ready copy and an empty list: two guests who
// are not waiting give an empty line. An inactive status gives an empty line whatever else it
// holds.
TEST(ReviewCopyStatus, TheHostReadsTheCopysStateAndWhoWaits) {
    auto status = [](bool active, const char* state, const char* message, int32_t percent, std::vector<bool> guests) {
        return HostPackageStatus{active, state, message, percent, std::move(guests)};
    };
    const struct {
        HostPackageStatus status;
        std::string line;
    } cases[] = {
        {status(false, "converting", "", 40, {true, true}), ""},
        {status(true, "converting", "ignored", 40, {}), "Making the review copy 40%"},
        {status(true, "preparing", "", 5, {false}), "Preparing 5%"},
        {status(true, "failed", "Disk full", 70, {}), "Disk full"},
        {status(true, "ready", "", 0, {}), "No guest with the player yet"},
        {status(true, "ready", "", 0, {false, false}), ""},
        {status(true, "ready", "Sent", 100, {true, false}), "Sent \u00b7 Waiting for you to confirm 1 guest"},
        {status(true, "ready", "", 0, {true, true}), "Waiting for you to confirm 2 guests"},
        {status(true, "converting", "", 99, {true, true, true}),
         "Making the review copy 99% \u00b7 Waiting for you to confirm 3 guests"},
    };
    // The expected line is printed on failure to show which case broke.
    for (const auto& c : cases) EXPECT_EQ(ReviewCopyStatusLine(c.status), c.line) << c.line;
}

}  // namespace
