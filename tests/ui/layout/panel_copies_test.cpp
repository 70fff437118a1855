/*
 * Checks the numbered extra windows of a panel: how they are titled, where they are placed and
 * which numbers they get. Titles and places are computed from arguments alone, while opening and
 * closing work on one shared list of open copies.
 */
#include <gtest/gtest.h>

#include "ui/layout/panel_copies.h"

namespace {

class PanelCopiesTest : public testing::Test {
protected:
    // The list of open copies outlives a test. Emptying it on both sides makes the first number
    // handed out 1, whatever ran before.
    void SetUp() override { CloseAllPanelCopies(); }
    void TearDown() override { CloseAllPanelCopies(); }

    // Only the work area is filled in; the other facts keep their defaults, so no original window
    // is described.
    static PanelCopyPlaceFacts Hidden() {
        PanelCopyPlaceFacts facts;
        facts.work = {0.0f, 0.0f, 1920.0f, 1080.0f};
        return facts;
    }
};

TEST(PanelCopyTitle, NamesTheWindowAndTheCopysNumber) {
    EXPECT_EQ(PanelCopyTitle(PanelKind::Inspector, 2), "Inspector & Tools (Copy 2)");
    EXPECT_EQ(PanelCopyTitle(PanelKind::Console, 1), "Console (Copy 1)");
}

TEST(PlacePanelCopyWindow, CentresWithoutAnOriginalAndCascadesFromOne) {
    const PanelKindInfo& console = PanelKindInfoFor(PanelKind::Console);
    const PanelRect work{0.0f, 0.0f, 1920.0f, 1080.0f};
    // Centred on the work area, x is (1920 - 760) / 2 = 580 and y is (1080 - 400) / 2 = 340. Copy
    // 1 adds one step of 30 to both, which gives 610 and 370.
    EXPECT_EQ(PlacePanelCopyWindow(console, std::nullopt, work, 1.0f, 1), (PanelRect{610.0f, 370.0f, 760.0f, 400.0f}))
        << "one step off the centre";
    EXPECT_EQ(PlacePanelCopyWindow(console, std::nullopt, work, 1.0f, 0), (PanelRect{580.0f, 340.0f, 760.0f, 400.0f}));
    const PanelRect original{100.0f, 100.0f, 500.0f, 150.0f};
    // From an original at 100, copy 1 moves two steps of 30 to 160. The width of 500 is kept, but
    // the height of 150 is raised to the minimum of 200.
    EXPECT_EQ(PlacePanelCopyWindow(console, original, work, 1.0f, 1), (PanelRect{160.0f, 160.0f, 500.0f, 200.0f}))
        << "two steps off the original, never under the minimum height";
    const PanelRect small{0.0f, 0.0f, 800.0f, 600.0f};
    const PanelRect fitted = PlacePanelCopyWindow(console, std::nullopt, small, 1.0f, 1);
    // The usual width of 760 does not fit: 800 - 2 * 24 leaves 752.
    EXPECT_EQ(fitted.w, 752.0f) << "the margin of 24 on both sides";
    EXPECT_EQ(fitted.h, 400.0f);
    EXPECT_GE(fitted.x, 24.0f);
    const PanelRect off_screen{5000.0f, 5000.0f, 500.0f, 300.0f};
    EXPECT_EQ(PlacePanelCopyWindow(console, off_screen, work, 1.0f, 1).w, 760.0f)
        << "an original off the work area is not used";
}

TEST_F(PanelCopiesTest, NumbersAreTheLowestFreeAndFourAreTheMost) {
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Console, Hidden()), 1);
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Console, Hidden()), 2);
    EXPECT_TRUE(ClosePanelCopy("Console (Copy 1)"));
    EXPECT_FALSE(ClosePanelCopy("Console (Copy 1)"));
    // Copy 2 is still open, so the freed 1 is handed out again before 3.
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Console, Hidden()), 1);
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Console, Hidden()), 3);
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Console, Hidden()), 4);
    // Zero means no copy was opened, here because four are open and below because the viewport has
    // no copies.
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Console, Hidden()), 0);
    EXPECT_EQ(OpenCopyCount(PanelKind::Console), 4);
    EXPECT_EQ(OpenPanelCopyWindow(PanelKind::Viewport, Hidden()), 0);
    EXPECT_TRUE(OpenPanelCopies().back().place_pending);
}

}  // namespace
