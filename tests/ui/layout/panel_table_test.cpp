/*
 * Checks the fixed table of panel kinds and the functions that turn its names into shown titles
 * and on-screen rectangles. The table's ids and window names identify a panel; the title functions
 * shorten only what the user sees and keep the full name as the identity. The rectangle test draws
 * real headless frames, since a rectangle exists only for a window that was shown.
 */
#include <gtest/gtest.h>

#include <string>

#include <imgui.h>

#include "tests/ui/headless_frame.h"
#include "ui/layout/panel_table.h"
#include "ui/layout/panel_titles.h"
#include "ui/layout/panel_window_rect.h"

namespace {

TEST(PanelTableTest, RowsAreInKindOrderAndOnlyTheViewerHasNoCopy) {
    const char* ids[] = {"media-session",  "inspector", "timeline", "contact-sheet", "review-session",
                         "session-review", "chat",      "console",  "viewport"};
    for (int i = 0; i < kPanelKindCount; ++i) {
        // A kind's number is also its row, so the enum and the table must keep the same order. A
        // row moved on its own would give one panel the name and sizes of another.
        const PanelKindInfo& row = PanelKindTable()[i];
        EXPECT_EQ(static_cast<int>(row.kind), i);
        EXPECT_STREQ(row.short_id, ids[i]);
        EXPECT_EQ(row.copyable, i != 8) << row.window_name;
        PanelKind found = PanelKind::Console;
        ASSERT_TRUE(PanelKindFromId(row.short_id, found));
        EXPECT_EQ(found, row.kind);
    }
    EXPECT_STREQ(PanelKindInfoFor(PanelKind::Timeline).window_name, "Timeline & Version Board");
    EXPECT_EQ(PanelKindInfoFor(PanelKind::Timeline).min_height, 240.0f);
    // A value past the last kind gets the Media & Session row, so a caller receives a valid row
    // even for a bad number.
    EXPECT_STREQ(PanelKindInfoFor(static_cast<PanelKind>(12)).window_name, "Media & Session");
}

// Ids match exactly: a capital, a trailing space, a shortened id or an extra character is refused.
// On refusal the output keeps what the caller put there, which is why it starts as Chat.
TEST(PanelTableTest, UnknownIdsLeaveTheKindAlone) {
    for (const char* id : {"Inspector", "", "inspector ", "media", "viewport2"}) {
        PanelKind kind = PanelKind::Chat;
        EXPECT_FALSE(PanelKindFromId(id, kind)) << id;
        EXPECT_EQ(kind, PanelKind::Chat) << id;
    }
}

TEST(PanelTableTest, OnlyTheViewerRefusesACopy) {
    EXPECT_EQ(PanelCopyRefusal(PanelKind::Viewport),
              "the viewer has no copy: it is the one picture the player renders, with its own pan, zoom, paint tools "
              "and drop target");
    // An empty text means a copy is allowed; kinds 0 to 7 are those before the viewer.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PanelCopyRefusal(static_cast<PanelKind>(i)), "") << i;
}

// ImGui derives a window's identity from the part starting at ###, so the label in front can
// change without the window losing its place. A name without a short form, one in another case, or
// the flag off gives the name back unchanged, and null gives an empty text.
TEST(PanelTitlesTest, ShortLabelsKeepTheWholeNameAsIdentity) {
    struct Case {
        const char* name;
        bool use_short;
        std::string expected;
    };
    const Case cases[] = {
        {"Version Board", true, "Versions###Version Board"},
        {"Version Board", false, "Version Board"},
        {"Timeline & Version Board", true, "Timeline###Timeline & Version Board"},
        {"version board", true, "version board"},
        {"Console", true, "Console"},
        {nullptr, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortPanelLabel(c.name, c.use_short), c.expected) << c.expected;
}

// Stopping at two hashes covers the three-hash form as well. A label that starts with them has
// nothing visible.
TEST(PanelTitlesTest, VisibleLabelStopsAtTheFirstDoubleHash) {
    EXPECT_EQ(VisibleLabel("Versions###Version Board"), "Versions");
    EXPECT_EQ(VisibleLabel("Play##transport"), "Play");
    EXPECT_EQ(VisibleLabel("Console"), "Console");
    EXPECT_EQ(VisibleLabel("##hidden"), "");
    EXPECT_EQ(VisibleLabel(nullptr), "");
}

TEST(PanelTitlesTest, WindowTitlesOfCopiesShowTheShortLabelWithTheirSuffix) {
    const char* timeline = "Timeline & Version Board";
    // Taking the name off the title leaves " (2)", which is added to the short label: "Timeline
    // (2)". The full title follows ###, so the copy and its original remain separate windows.
    EXPECT_EQ(PanelWindowTitle("Timeline & Version Board (2)", timeline, true),
              "Timeline (2)###Timeline & Version Board (2)");
    EXPECT_EQ(PanelWindowTitle("Timeline & Version Board", timeline, true), "Timeline###Timeline & Version Board");
    // Unchanged: no short label, the flag off, a title not starting with the name, a null name.
    EXPECT_EQ(PanelWindowTitle("Console (2)", "Console", true), "Console (2)");
    EXPECT_EQ(PanelWindowTitle("Timeline & Version Board (2)", timeline, false), "Timeline & Version Board (2)");
    EXPECT_EQ(PanelWindowTitle("Copy of Timeline & Version Board", timeline, true), "Copy of Timeline & Version Board");
    EXPECT_EQ(PanelWindowTitle("Anything", nullptr, true), "Anything");
}

TEST(PanelWindowRectTest, OnlyShownUncollapsedPanelsHaveARectangle) {
    testsupport::HeadlessFrames frames;
    // Position, size and collapsed state apply to the next Begin, so they are set again for each
    // draw. The window is ended here because the callbacks below go on to begin the host window.
    auto draw = [](bool collapsed) {
        ImGui::SetNextWindowPos(ImVec2(40.0f, 30.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        ImGui::SetNextWindowCollapsed(collapsed);
        ImGui::Begin("Console");
        ImGui::End();
    };
    PanelRect rect;
    frames.Step(ImVec2(-1, -1), false, [] {});
    EXPECT_FALSE(PanelWindowRect(PanelKind::Console, rect)) << "never drawn";

    frames.Step(
        ImVec2(-1, -1), false, [] {},
        [&] {
            draw(false);
            return ImGui::Begin("host");
        });
    ASSERT_TRUE(PanelWindowRect(PanelKind::Console, rect));
    EXPECT_EQ(rect, (PanelRect{40.0f, 30.0f, 300.0f, 200.0f}));
    // Chat was not drawn in this frame, so drawing Console must not give it a rectangle.
    EXPECT_FALSE(PanelWindowRect(PanelKind::Chat, rect));

    frames.Step(
        ImVec2(-1, -1), false, [] {},
        [&] {
            draw(true);
            return ImGui::Begin("host");
        });
    // The collapsed window was drawn in this frame, yet it counts as having no rectangle.
    EXPECT_FALSE(PanelWindowRect(PanelKind::Console, rect)) << "collapsed";
}

}  // namespace
