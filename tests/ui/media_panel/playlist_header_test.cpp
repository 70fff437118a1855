/*
 * Checks the playlist header in two layers, then its Add menu. The plan tests call
 * PlanPlaylistHeader with plain widths and no ImGui, and step through its fallbacks as the panel
 * narrows: title above the buttons, Add without its word, Open & Play squeezed, then Open & Play
 * on a row of its own. The drawing tests run the real header in headless frames, take button
 * rectangles from a first frame and click at points inside them. The menu tests check the order of
 * entries and that drawing alone starts nothing.
 */
#include "ui/media_panel/playlist_header.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/headless_frame.h"
#include "ui/media_panel/playlist_add_menu.h"

namespace {

// No cursor position is part of the model: a test that compares absolute coordinates sets the
// cursor itself.
PlaylistHeaderModel Model() {
    PlaylistHeaderModel model;
    model.title = "Dailies";
    model.summary = "3 shots \xC2\xB7 00:00:12";
    model.save_shortcut_label = "Ctrl+S";
    return model;
}

ImVec2 Centre(const SessionUiRect& rect) { return ImVec2((rect.x0 + rect.x1) * 0.5f, (rect.y0 + rect.y1) * 0.5f); }

// Draws the header in two frames with a left click at `at` (press, then
// release) and answers the release frame's output.
PlaylistHeaderOutput ClickAt(testsupport::HeadlessFrames& frames, const PlaylistHeaderModel& model, float width,
                             ImVec2 at, const std::function<void()>& body = nullptr) {
    // Each step overwrites the output, so what remains is the release frame, where a click is
    // reported. The first step lets the pointer settle on the button before it is pressed.
    PlaylistHeaderOutput out;
    const auto draw = [&] { out = DrawPlaylistHeader(model, body, width); };
    frames.Step(at, false, draw);
    frames.Step(at, true, draw);
    frames.Step(at, false, draw);
    return out;
}

TEST(PlaylistHeaderPlanTest, PlacesTitleBesideOrAboveAndShrinksAdd) {
    // Widths at scale 1: side 34, gap 6, so the group is add + 68 + open & play + 18.
    const PlaylistHeaderWidths widths{200.0f, 60.0f, 47.0f, 100.0f, 84.0f};
    // The 68 is two square buttons of 34 and the 18 is three gaps of 6 between four buttons.
    const float group = 60.0f + 68.0f + 100.0f + 18.0f;  // 246

    const PlaylistHeaderPlan wide = PlanPlaylistHeader(widths, 600.0f, 1.0f);
    EXPECT_FALSE(wide.title_on_own_line);
    EXPECT_FALSE(wide.add_compact);
    EXPECT_FLOAT_EQ(wide.group_width, group);
    // The title gets what the group and a gap of 12 leave: 600 - 246 - 12 = 342.
    EXPECT_FLOAT_EQ(wide.title_width, 600.0f - group - 12.0f);

    // Exactly room for 110 of the title beside the group; one pixel less moves it up.
    EXPECT_FALSE(PlanPlaylistHeader(widths, 110.0f + 12.0f + group, 1.0f).title_on_own_line);
    const PlaylistHeaderPlan above = PlanPlaylistHeader(widths, 110.0f + 12.0f + group - 1.0f, 1.0f);
    EXPECT_TRUE(above.title_on_own_line);
    EXPECT_FALSE(above.add_compact);
    // On its own line the title has the whole 367 pixels and no longer shares them with the group.
    EXPECT_FLOAT_EQ(above.title_width, 110.0f + 12.0f + group - 1.0f);

    // Narrower than the buttons: Add becomes the plus sign and chevron alone.
    const PlaylistHeaderPlan narrow = PlanPlaylistHeader(widths, 233.0f, 0.0f);
    EXPECT_TRUE(narrow.title_on_own_line);
    EXPECT_TRUE(narrow.add_compact);
    EXPECT_FALSE(narrow.open_play_own_line);
    EXPECT_FLOAT_EQ(narrow.add_width, 47.0f);
    // 47 + 68 + 100 + 18 is exactly the 233 available, so Open & Play keeps its full 100 here. The
    // scale of 0 gives the same side and gap as scale 1.
    EXPECT_FLOAT_EQ(narrow.group_width, 47.0f + 68.0f + 100.0f + 18.0f);

    // Narrower: Open & Play keeps the row with what is left of it, down to its word and margin.
    for (const float available : {232.0f, 47.0f + 68.0f + 18.0f + 84.0f}) {
        // At 232 Open & Play is left 99 of its 100; at 217 it is left 84, the last width in the
        // table and the least it accepts.
        const PlaylistHeaderPlan squeezed = PlanPlaylistHeader(widths, available, 0.0f);
        EXPECT_FALSE(squeezed.open_play_own_line) << available;
        EXPECT_TRUE(squeezed.add_compact) << available;
        EXPECT_FLOAT_EQ(squeezed.open_play_width, available - 47.0f - 68.0f - 18.0f) << available;
        EXPECT_FLOAT_EQ(squeezed.group_width, available) << available;
    }

    // Narrower still: Open & Play takes its own row and Add gets its word back.
    EXPECT_TRUE(PlanPlaylistHeader(widths, 47.0f + 68.0f + 18.0f + 83.0f, 0.0f).open_play_own_line);
    const PlaylistHeaderPlan narrower = PlanPlaylistHeader(widths, 200.0f, 0.0f);
    EXPECT_TRUE(narrower.open_play_own_line);
    // Without Open & Play the row needs 60 + 68 + 12 = 140 of the 200 pixels, so the full Add fits
    // again.
    EXPECT_FALSE(narrower.add_compact);
    EXPECT_FLOAT_EQ(narrower.group_width, 200.0f);
    EXPECT_FLOAT_EQ(narrower.open_play_width, 200.0f);

    // A short title needs only its own width beside the group.
    const PlaylistHeaderWidths short_title{40.0f, 60.0f, 47.0f, 100.0f, 84.0f};
    // The title needs the smaller of its own width and 110, so 40 + 12 + 246 = 298 is already
    // enough.
    EXPECT_FALSE(PlanPlaylistHeader(short_title, 40.0f + 12.0f + group, 1.0f).title_on_own_line);
}

TEST(PlaylistHeaderPlanTest, NarrowPanelsAtLargeScalesKeepEveryButtonInside) {
    // The media panel at 1280 x 720 leaves about 232 pixels; the widths grow with the scale.
    // At scale 1 the buttons keep one row there, Open & Play narrowed.
    struct Case {
        float scale;
        float available;
        bool open_play_own_line;
    };
    // The compact row with Open & Play at its least width needs 47 + 68 + 18 + 87 = 220 at scale
    // 1, which fits in 232. At 1.5 it would need 330 and at 2 it would need 440, so the button
    // moves down.
    const Case cases[] = {{1.0f, 232.0f, false}, {1.5f, 232.0f, true}, {2.0f, 232.0f, true}, {1.0f, 400.0f, false}};
    for (const Case& c : cases) {
        const float s = c.scale;
        const PlaylistHeaderWidths widths{150.0f * s, 66.0f * s, 47.0f * s, 103.0f * s, 87.0f * s};
        const PlaylistHeaderPlan plan = PlanPlaylistHeader(widths, c.available, s);
        EXPECT_EQ(plan.open_play_own_line, c.open_play_own_line) << s;
        EXPECT_LE(plan.group_width, c.available) << s;
        // At scale 2 an Add of 94 and two gaps of 12 leave 114 of the 232 pixels, so two sides of
        // twice 34 could not fit. The small tolerance allows for float rounding.
        EXPECT_LE(plan.add_width + 2.0f * plan.side + 2.0f * 6.0f * s, c.available + 0.01f) << s;
        EXPECT_LE(plan.open_play_width, c.available) << s;
        EXPECT_GT(plan.side, 0.0f);
    }
    // At scale 1 the word "Add" still fits once Open & Play has its own row.
    const PlaylistHeaderPlan own_row = PlanPlaylistHeader({150.0f, 66.0f, 47.0f, 103.0f, 87.0f}, 200.0f, 1.0f);
    EXPECT_TRUE(own_row.open_play_own_line);
    // 200 is under the 220 that one row needs, and Add at 66 + 68 + 12 = 146 stays within it.
    EXPECT_FALSE(own_row.add_compact);
}

TEST(PlaylistHeaderTest, SaveTooltipBracketsTheShortcutOnlyWhenThereIsOne) {
    // The label is bracketed as given, even when it says that no key is bound; an empty label
    // alone drops the brackets.
    EXPECT_EQ(PlaylistSaveTooltip("Unbound"),
              "Save Playlist [Unbound]\nRight-click: Save Playlist, Save Playlist As...");
    EXPECT_EQ(PlaylistSaveTooltip(""), "Save Playlist\nRight-click: Save Playlist, Save Playlist As...");
}

TEST(PlaylistHeaderTest, ButtonsAreRightAlignedInOrderAndTheBoxCoversThem) {
    testsupport::HeadlessFrames frames;
    PlaylistHeaderOutput out;
    frames.Step(ImVec2(-100, -100), false, [&] {
        ImGui::SetCursorScreenPos(ImVec2(10.0f, 20.0f));
        out = DrawPlaylistHeader(Model(), nullptr, 800.0f);
    });
    EXPECT_FALSE(out.title_on_own_line);
    EXPECT_FLOAT_EQ(out.button_height, 34.0f);
    // The group ends at the right edge, so its start follows from the cursor's 10, the width and
    // the planned group width. The next lines chain each button to the one before it by the gap of
    // 6.
    EXPECT_FLOAT_EQ(out.add.x0, 10.0f + 800.0f - out.group_width);
    EXPECT_FLOAT_EQ(out.save.x0, out.add.x1 + 6.0f);
    EXPECT_FLOAT_EQ(out.more.x0, out.save.x1 + 6.0f);
    EXPECT_FLOAT_EQ(out.open_play.x0, out.more.x1 + 6.0f);
    EXPECT_FLOAT_EQ(out.open_play.x1, 810.0f);
    EXPECT_FLOAT_EQ(out.save.x1 - out.save.x0, 34.0f);
    // The box is as tall as the buttons, 20 + 34 = 54, because the title block beside them is
    // lower at 29.
    EXPECT_EQ(out.box, DrawnUiRect(10.0f, 20.0f, 810.0f, 54.0f));
    EXPECT_TRUE(out.title_block.drawn);
    EXPECT_FLOAT_EQ(out.title_block.y1 - out.title_block.y0, 29.0f);
    EXPECT_FALSE(out.add_menu_open || out.save_menu_open || out.more_menu_open);
}

TEST(PlaylistHeaderTest, NarrowPanelPutsTitleAboveAndButtonsBelowIt) {
    testsupport::HeadlessFrames frames;
    PlaylistHeaderOutput out;
    frames.Step(ImVec2(-100, -100), false, [&] {
        ImGui::SetCursorScreenPos(ImVec2(0.0f, 0.0f));
        out = DrawPlaylistHeader(Model(), nullptr, 150.0f);
    });
    // Every button stays inside the 150 pixels; Open & Play fills a row of its own.
    EXPECT_TRUE(out.title_on_own_line);
    EXPECT_TRUE(out.add_compact);
    // Add without its word needs 47 + 68 + 12 = 127 of the 150 pixels for the row it shares with
    // Save and the more button.
    EXPECT_FLOAT_EQ(out.add_width, 47.0f);
    EXPECT_GE(out.add.x0, 0.0f);
    EXPECT_LE(out.more.x1, 150.0f);
    // The buttons start below the title block of 29 and one gap of 6.
    EXPECT_FLOAT_EQ(out.add.y0, 29.0f + 6.0f);
    EXPECT_FLOAT_EQ(out.open_play.x0, 0.0f);
    EXPECT_FLOAT_EQ(out.open_play.y0, out.add.y1 + 6.0f);
    EXPECT_FLOAT_EQ(out.box.y1, out.open_play.y1);
}

TEST(PlaylistHeaderTest, ClicksSetTheirFlagsAndOpenTheirMenus) {
    testsupport::HeadlessFrames frames;
    const PlaylistHeaderModel model = Model();
    PlaylistHeaderOutput layout;
    // This frame exists to learn where the buttons are. The rectangles hold for the clicks below
    // because those draw the same model at the same width from the same starting cursor.
    frames.Step(ImVec2(-100, -100), false, [&] { layout = DrawPlaylistHeader(model, nullptr, 800.0f); });

    const PlaylistHeaderOutput play = ClickAt(frames, model, 800.0f, Centre(layout.open_play));
    EXPECT_TRUE(play.open_play_clicked);
    EXPECT_FALSE(play.save_clicked);

    // The middle of Save saves; its bottom-right corner opens the menu instead.
    const PlaylistHeaderOutput save = ClickAt(frames, model, 800.0f, Centre(layout.save));
    EXPECT_TRUE(save.save_clicked);
    EXPECT_FALSE(save.save_menu_open);
    // The corner comes last since it leaves a popup open, and an open popup would take part in the
    // next click.
    const PlaylistHeaderOutput corner =
        ClickAt(frames, model, 800.0f, ImVec2(layout.save.x1 - 3.0f, layout.save.y1 - 3.0f));
    EXPECT_FALSE(corner.save_clicked);
    EXPECT_TRUE(corner.save_menu_open);
}

TEST(PlaylistHeaderTest, AddOpensItsPopupAndRunsTheBodyInside) {
    testsupport::HeadlessFrames frames;
    const PlaylistHeaderModel model = Model();
    PlaylistHeaderOutput layout;
    frames.Step(ImVec2(-100, -100), false, [&] { layout = DrawPlaylistHeader(model, nullptr, 800.0f); });
    int body_runs = 0;
    const PlaylistHeaderOutput out = ClickAt(frames, model, 800.0f, Centre(layout.add), [&] { ++body_runs; });
    EXPECT_TRUE(out.add_menu_open);
    // How many frames draw the popup depends on when it opens, so the count has a lower bound and
    // no exact value.
    EXPECT_GE(body_runs, 1);
    EXPECT_FALSE(out.more_menu_open);
}

TEST(PlaylistAddMenuTest, OrderFollowsTheFlagsWithEssentialFirst) {
    // Joins label and kind in order, so one string comparison covers the texts, the kinds and the
    // sequence together.
    const auto labels = [](bool compact, bool essential) {
        std::string joined;
        for (const PlaylistAddMenuEntry& entry : PlaylistAddMenuOrder(compact, essential)) {
            joined += std::string(entry.label) + "=" + std::to_string(entry.kind) + ";";
        }
        return joined;
    };
    EXPECT_EQ(labels(false, false), "Open File or Sequence...=1;Add Videos / Image Sequences...=2;Add Folder...=3;");
    EXPECT_EQ(labels(true, false), "Add Videos / Image Sequences...=2;Add Folder...=3;Open File or Sequence...=1;");
    EXPECT_EQ(labels(false, true), "Add Media...=2;Open File or Sequence...=1;Add Folder...=3;");
    // Once essential is set, compact makes no difference to the order.
    EXPECT_EQ(labels(true, true), labels(false, true));
}

TEST(PlaylistAddMenuTest, DrawsWithEmptyHooksAndChoosesNothingUnclicked) {
    testsupport::HeadlessFrames frames;
    int dialogs = 0;
    PlaylistAddMenuHooks hooks;
    hooks.start_file_dialog = [&](int) { ++dialogs; };
    for (bool compact : {false, true}) {
        frames.Step(ImVec2(-100, -100), false, [&] {
            // A popup has to be opened before BeginPopup returns true, and both happen in the same
            // frame here, so one step per flag is enough to draw the menus.
            ImGui::OpenPopup("menu");
            if (ImGui::BeginPopup("menu")) {
                DrawPlaylistAddMenu(hooks, compact, false);
                // With every hook left unset the menu must still draw.
                DrawPlaylistAddMenu(PlaylistAddMenuHooks{}, compact, true);
                ImGui::EndPopup();
            }
        });
    }
    EXPECT_EQ(dialogs, 0);
}

}  // namespace
