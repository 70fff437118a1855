/*
 * Checks the update banner's geometry, the release notes window's title and the top edge of the
 * banner's area by plain calls with numbers, with no frame drawn. The layout takes the work area's
 * left, top and width, the scale, then the widths of the message and the three buttons. A button
 * of width 0 is left out together with its gap. The tests share no state and can run in any order.
 */
#include "app/windows/update_interface.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutUpdateBanner, CutsALongMessageAndKeepsTheButtonsWhole) {
    // 400 px of work area at scale 1: 368 usable; buttons 60 + 80 + 50 and two gaps.
    const UpdateBannerLayout layout = LayoutUpdateBanner(100.0f, 20.0f, 400.0f, 1.0f, 1000.0f, 60.0f, 80.0f, 50.0f);
    EXPECT_FLOAT_EQ(layout.banner.right - layout.banner.left, 368.0f);
    EXPECT_FLOAT_EQ(layout.banner.left, 116.0f);
    EXPECT_FLOAT_EQ(layout.banner.top, 22.0f);
    EXPECT_FLOAT_EQ(layout.banner.bottom - layout.banner.top, 26.0f);
    // The text gets what is left: 368 less two paddings of 12, a gap of 8 and the button block of
    // 60 + 8 + 80 + 8 + 50 = 206, which makes 130 for a message that wants 1000.
    EXPECT_FLOAT_EQ(layout.text.right - layout.text.left, 368.0f - 24.0f - 8.0f - 206.0f);
    EXPECT_FLOAT_EQ(layout.primary.right - layout.primary.left, 60.0f);
    EXPECT_FLOAT_EQ(layout.later.right, layout.banner.right - 12.0f);
    // The buttons are 20 high and centred in the banner of 26, so they start 3 below its top at
    // 22.
    EXPECT_FLOAT_EQ(layout.whats_new.top, 25.0f);
    EXPECT_FLOAT_EQ(layout.whats_new.bottom, 45.0f);
}

TEST(LayoutUpdateBanner, WithoutAPrimaryButtonTheMessageGetsTheRoom) {
    const UpdateBannerLayout with = LayoutUpdateBanner(0.0f, 0.0f, 400.0f, 1.0f, 1000.0f, 60.0f, 80.0f, 50.0f);
    const UpdateBannerLayout without = LayoutUpdateBanner(0.0f, 0.0f, 400.0f, 1.0f, 1000.0f, 0.0f, 80.0f, 50.0f);
    EXPECT_FALSE(without.primary.valid);
    EXPECT_TRUE(without.whats_new.valid && without.later.valid);
    // The text gains the missing button's 60 plus the gap of 8 beside it.
    EXPECT_FLOAT_EQ((without.text.right - without.text.left) - (with.text.right - with.text.left), 68.0f);
    // A short message gives a banner just wide enough, centred; scale 2 doubles every length.
    const UpdateBannerLayout small = LayoutUpdateBanner(0.0f, 0.0f, 1000.0f, 2.0f, 100.0f, 0.0f, 80.0f, 50.0f);
    // Only paddings and gaps double with the scale; the message and button widths count as passed.
    // The sum is 310, so the banner runs from 345 to 655.
    EXPECT_FLOAT_EQ(small.banner.right - small.banner.left, 48.0f + 100.0f + 16.0f + 80.0f + 16.0f + 50.0f);
    EXPECT_FLOAT_EQ(small.banner.bottom - small.banner.top, 52.0f);
    EXPECT_FLOAT_EQ(small.banner.left + small.banner.right, 1000.0f);
}

TEST(WhatsNewWindowTitle, NamesOnlyAShortTwoPartVersion) {
    // ImGui takes a window's identity from the part after ###, so the window stays the same one
    // whatever version its title shows.
    EXPECT_EQ(WhatsNewWindowTitle("1.0"), "What's new in Dovrane Review 1.0###UpdateNotes");
    EXPECT_EQ(WhatsNewWindowTitle("2024.12"), "What's new in Dovrane Review 2024.12###UpdateNotes");
    for (const char* version : {"2.0.0", "12345.1", "1.", ".1", "v1.0", ""})
        EXPECT_EQ(WhatsNewWindowTitle(version), "What's new in Dovrane Review###UpdateNotes") << version;
}

}  // namespace

TEST(BannerAreaTop, StartsBelowARecentToolbarThatReachesIntoTheArea) {
    const struct {
        const char* what;
        float toolbar_top, toolbar_bottom;
        bool recent;
        float top;
    } cases[] = {
        {"a toolbar over the area's top", 10.0f, 60.0f, true, 60.0f},
        {"a toolbar above the area", 0.0f, 20.0f, true, 30.0f},
        {"a toolbar not drawn lately", 10.0f, 60.0f, false, 30.0f},
        {"an empty toolbar rectangle", 60.0f, 60.0f, true, 30.0f},
    };
    // The area starts at 30. A toolbar ending at 60 pushes the banner down to 60, while one ending
    // at 20 leaves it at 30.
    for (const auto& c : cases)
        EXPECT_EQ(BannerAreaTop(30.0f, c.toolbar_top, c.toolbar_bottom, c.recent), c.top) << c.what;
}
