/*
 * Checks the helpers for floating panel copies: removal from the list, the title that a focus
 * request is matched by, and the extra ImGui window flags by panel kind.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "ui/layout/floating_copies.h"

namespace {

TEST(FloatingCopies, ClosingTheSecondOfTwoTimelineCopiesKeepsTheFirstInItsPlace) {
    std::vector<PanelCopy> copies(3);
    copies[0] = {PanelKind::Timeline, 1, false, {10.0f, 20.0f, 300.0f, 200.0f}};
    // Shares number 2 with the timeline copy to be removed and comes before it in the list, so a
    // search by number alone would take the wrong entry.
    copies[1] = {PanelKind::Console, 2, false, {}};
    copies[2] = {PanelKind::Timeline, 2, false, {40.0f, 50.0f, 300.0f, 200.0f}};
    // Kept by value, because removing from the vector may move its elements.
    const PanelCopy first = copies[0];
    EXPECT_TRUE(RemovePanelCopy(copies, PanelKind::Timeline, 2));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], first);
    EXPECT_EQ(copies[1].kind, PanelKind::Console);
    EXPECT_FALSE(RemovePanelCopy(copies, PanelKind::Timeline, 2)) << "gone already";
    EXPECT_FALSE(RemovePanelCopy(copies, PanelKind::Inspector, 1));
}

TEST(FloatingCopies, FocusRequestsNameTheTitleAfterItsId) {
    // A themed short label before "###" does not hide the copy from a request.
    EXPECT_EQ(VisibleWindowTitle("Console 2###Console (Copy 1)"), "Console (Copy 1)");
    EXPECT_EQ(VisibleWindowTitle("Console (Copy 1)"), "Console (Copy 1)");
    EXPECT_EQ(VisibleWindowTitle("###"), "");
}

TEST(FloatingCopies, OnlyTheChatAndTheContactSheetTakeFlagsOfTheirOwn) {
    EXPECT_EQ(PanelCopyWindowFlags(PanelKind::Chat), ImGuiWindowFlags_NoScrollbar);
    EXPECT_EQ(PanelCopyWindowFlags(PanelKind::ContactSheet), ImGuiWindowFlags_NoCollapse);
    for (PanelKind plain : {PanelKind::Timeline, PanelKind::Console, PanelKind::Inspector, PanelKind::MediaSession})
        EXPECT_EQ(PanelCopyWindowFlags(plain), ImGuiWindowFlags_None);
}

}  // namespace
