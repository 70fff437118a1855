// The media panel as the player draws it: the playlist's rows are listed,
// a click picks a row, Ctrl+click adds to the picks, and the Delete key
// removes one picked row at once and asks before removing two. The
// automation's "playlist-remove" goes through the same removal. The
// decision bar sets the shot on screen, or the picked shots.
#include <gtest/gtest.h>

#include <imgui.h>

#include "app/loop/wiring/command_context_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/automation/loading_commands.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/wiring/media_panel_wiring.h"
#include "app/media_panel/media_panel_window.h"
#include "app/media_panel/player_media_panel.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "tests/app/recording_sink.h"
#include "tests/ui/headless_frame.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "ui/theme.h"

namespace {

// Each test starts with rows a, b and c in the process's playlist and drives the panel only
// through drawn frames. A test reads the layout that the drawing recorded, aims the pointer at a
// rect from it, and then looks at the playlist or the picks for the result.
class MediaPanelWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlaylist();
        for (const char* name : {"a", "b", "c"}) {
            PlaylistItem row;
            row.path = std::string("/shots/") + name + ".mov";
            row.display_name = name;
            Playlist().AppendRowAsIs(row);
        }
        ConnectMediaPanelWindow(loop_);
    }
    void TearDown() override { ResetPlaylist(); }

    // The playlist, the picks and the current row are shared by the whole process, so they are
    // reset both before and after a test. Otherwise a row picked in one test would still be picked
    // in the next.
    static void ResetPlaylist() {
        Playlist().clear();
        PlaylistPickState().Clear();
        SetCurrentRowIndex(-1);
    }

    // Draws one frame with the given input. The arguments hold for this frame only, so a click
    // needs several calls: pointer there, button down, button up. The default pointer lies outside
    // the display, where it hovers nothing.
    void Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false, bool delete_key = false, bool ctrl = false,
               bool right = false) {
        ImGuiIO& io = frames_.Io();
        io.MouseDown[1] = right;
        // ImGui looks up its Delete key through this map, so the index must be set before the
        // pressed state in KeysDown means anything to it.
        io.KeyMap[ImGuiKey_Delete] = kDeleteKey;
        io.KeyCtrl = ctrl;
        io.KeysDown[kDeleteKey] = delete_key;
        // The player draws the panel as a window of its own; the frames' host
        // window stays behind it and takes no input.
        frames_.Step(
            mouse, down, [&] { DrawMediaPanelWindow(MediaPanelFrameOf(loop_), 420.0f, 0.0f, 1.0f); },
            [] {
                return ImGui::Begin(
                    "host", nullptr,
                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBringToFrontOnFocus);
            });
        io.KeysDown[kDeleteKey] = false;
    }
    static constexpr int kDeleteKey = 261;

    // Finds the media panel's record among the drawn layouts. It is null until a frame has drawn
    // at least one row, so callers assert on it first. It points into the recorded layouts, so
    // fetch it again after drawing.
    const PlaylistPanelLayout* Layout() const {
        for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts())
            if (layout.window_name == "Media & Session" && !layout.rows.empty()) return &layout;
        return nullptr;
    }

    // A click on the shown row's free space, right of its texts' start.
    void ClickRow(int32_t shown, bool ctrl = false) {
        const PlaylistPanelLayout* layout = Layout();
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_NE(layout, nullptr);
        const ItemRect& rect = layout->rows.at(static_cast<size_t>(shown)).row_rect;
        const ImVec2 point(rect.min_x + 30.0f, (rect.min_y + rect.max_y) / 2.0f);
        // Hover, press, release, each in its own frame. Ctrl stays down through all three so that
        // the press and the release both see it, and a last frame lets it go.
        Frame(point, false, false, ctrl);
        Frame(point, true, false, ctrl);
        Frame(point, false, false, ctrl);
        Frame(point);
    }

    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (uint64_t i = 0; i < Playlist().size(); ++i) paths.push_back(Playlist().at(i).path);
        return paths;
    }

    MainLoopState state_;
    // Built on state_, so state_ has to stay declared above it.
    PlayerLoop loop_{state_, nullptr};
    testsupport::HeadlessFrames frames_{ImVec2(1200.0f, 800.0f)};
};

TEST_F(MediaPanelWindowTest, ListsEveryRowAndRemovesThePickedOnesWithTheDeleteKey) {
    Frame();
    Frame();
    const PlaylistPanelLayout* layout = Layout();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->rows.size(), 3u);
    EXPECT_EQ(layout->rows[2].row_index, 2);

    ClickRow(1);
    EXPECT_EQ(PlaylistPickState().picked_paths(), std::vector<std::string>{"/shots/b.mov"});
    // The key is down for one frame and up in the next. With a single row picked that is enough: b
    // is gone without a question.
    Frame(ImVec2(100, 300), false, true);
    Frame(ImVec2(100, 300));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/shots/a.mov", "/shots/c.mov"}));

    // Two picked rows: nothing goes before the question is answered.
    ClickRow(0);
    // With b removed, the shown rows 0 and 1 are a and c. Ctrl keeps a picked while c is added.
    ClickRow(1, true);
    ASSERT_EQ(PlaylistPickState().picked_paths().size(), 2u);
    Frame(ImVec2(100, 300), false, true);
    // Idle frames after the key press: a removal that did not wait for the answer would show up
    // here, and the question gets drawn so that its button has a rect to click.
    for (int i = 0; i < 3; ++i) Frame(ImVec2(100, 300));
    EXPECT_EQ(Playlist().size(), 2u);
    // A copy, so the button's rect stays as it was while the next frames record the question anew.
    const ConfirmState asked = loop_.media_panel.window.delete_shots.last;
    ASSERT_TRUE(asked.open);
    const ImVec2 confirm((asked.confirm_button.min_x + asked.confirm_button.max_x) / 2.0f,
                         (asked.confirm_button.min_y + asked.confirm_button.max_y) / 2.0f);
    Frame(confirm);
    Frame(confirm, true);
    Frame(confirm);
    EXPECT_TRUE(Playlist().empty());
}

TEST_F(MediaPanelWindowTest, TheRowMenuRemovesItsRowOnceTheRowsAreDrawn) {
    Frame();
    Frame();
    ASSERT_NE(Layout(), nullptr);
    const ItemRect last = Layout()->rows.at(2).row_rect;
    const ImVec2 point(last.min_x + 30.0f, (last.min_y + last.max_y) / 2.0f);
    Frame(point);
    // The right button is down in this frame alone, between two frames without it, which makes one
    // right click on row c.
    Frame(point, false, false, false, true);
    Frame(point);
    Frame(point);
    const PlaylistRowMenuRecord& menu = loop_.media_panel.window.menu_record;
    ASSERT_EQ(menu.row, 2);
    const RowMenuEntry* remove = nullptr;
    // Compares only the start of the label, so any text after "Delete Shot" does not matter.
    for (const RowMenuEntry& entry : menu.entries)
        if (entry.label.rfind("Delete Shot", 0) == 0) remove = &entry;
    ASSERT_NE(remove, nullptr);
    const ImVec2 item((remove->rect.min_x + remove->rect.max_x) / 2.0f,
                      (remove->rect.min_y + remove->rect.max_y) / 2.0f);
    Frame(item);
    Frame(item, true);
    Frame(item);
    // One more frame with the pointer away, so that the layout read below was recorded after the
    // row was removed.
    Frame(ImVec2(-1, -1));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/shots/a.mov", "/shots/b.mov"}));
    ASSERT_NE(Layout(), nullptr);
    EXPECT_EQ(Layout()->rows.size(), 2u);
}

int32_t StatusOfRow(uint64_t row) { return Playlist().at(row).status; }

// Clicks the middle of a recorded button. A rect that was not drawn has no usable position, hence
// the check before the centre is worked out.
void ClickCentre(const SessionUiRect& rect, const std::function<void(ImVec2, bool)>& frame) {
    ASSERT_TRUE(rect.drawn);
    const ImVec2 centre((rect.x0 + rect.x1) / 2.0f, (rect.y0 + rect.y1) / 2.0f);
    frame(centre, false);
    frame(centre, true);
    frame(centre, false);
}

TEST_F(MediaPanelWindowTest, DecisionBarSetsTheShotOnScreenOrThePickedShots) {
    // The active theme is process-wide too, so the former one is kept here and put back at the
    // end.
    const int32_t theme = ActiveThemeId();
    SetActiveThemeId(1);
    const auto frame = [this](ImVec2 at, bool down) { Frame(at, down); };
    SetCurrentRowIndex(0);
    Frame();
    Frame();
    ASSERT_NE(Layout(), nullptr);
    // Nothing is picked yet, so the button acts on the current row: row 0 gets status 1 and row 1
    // keeps 0.
    ClickCentre(Layout()->decision_bar.approved, frame);
    EXPECT_EQ(StatusOfRow(0), 1);
    EXPECT_EQ(StatusOfRow(1), 0);

    ClickRow(1);
    ClickRow(2, true);
    ASSERT_EQ(PlaylistPickState().picked_paths().size(), 2u);
    // With rows 1 and 2 picked, the picks decide: both get status 2, while row 0 keeps the 1 it
    // got above.
    ClickCentre(Layout()->decision_bar.not_approved, frame);
    EXPECT_EQ(StatusOfRow(0), 1);
    EXPECT_EQ(StatusOfRow(1), 2);
    EXPECT_EQ(StatusOfRow(2), 2);
    SetActiveThemeId(theme);
}

TEST_F(MediaPanelWindowTest, AutomationRemovalGoesThroughTheSameRemoval) {
    CommandTable commands;
    RegisterCommands(commands, LoadingCommands());
    PlayerServices services;
    services.playlist = &Playlist();
    DispatchState dispatch;
    testsupport::RecordingSink sink;
    // The current row is c at index 2. Removing row 0 moves c up to index 1, and the current index
    // has to follow it, or it would point past the two rows left.
    SetCurrentRowIndex(2);
    HandleAutomationLine(commands, R"({"cmd":"playlist-remove","index":0})", sink, 0, CommandContextOf(loop_, services),
                         dispatch);
    EXPECT_EQ(sink.lines, std::vector<std::string>{R"({"status":"ok","cmd":"playlist-remove"})"});
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/shots/b.mov", "/shots/c.mov"}));
    EXPECT_EQ(CurrentRowIndex(), 1);  // still on c
}

}  // namespace
