// The row menu drawn headless: its items, labels and rectangles; carrying out
// choices on a small playlist; and the shared confirmation modal.
#include "ui/media_panel/playlist_row_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/headless_frame.h"
#include "ui/media_panel/delete_shots_confirm.h"

namespace {

std::vector<std::string> Labels(const PlaylistRowMenuChoice& choice) {
    std::vector<std::string> labels;
    for (const RowMenuEntry& entry : choice.entries) labels.push_back(entry.label);
    return labels;
}

// Opens the popup in the first frame and draws the menu in both, returning the second frame's
// choice. ImGui measures a new popup in its first frame, so the rectangles are settled only in the
// second. The pointer stays outside the display, so no entry is hovered or chosen.
PlaylistRowMenuChoice DrawInPopup(testsupport::HeadlessFrames& frames, const PlaylistRowMenuModel& model) {
    PlaylistRowMenuChoice choice;
    for (int frame = 0; frame < 2; ++frame) {
        frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
            if (frame == 0) ImGui::OpenPopup("menu");
            if (ImGui::BeginPopup("menu")) {
                choice = DrawPlaylistRowMenu(model);
                ImGui::EndPopup();
            }
        });
    }
    return choice;
}

TEST(DrawPlaylistRowMenu, DrawsEveryItemInOrderWithCountedLabels) {
    testsupport::HeadlessFrames frames;
    PlaylistRowMenuInputs inputs;
    inputs.row = 0;
    // Three rows in three different folders, all picked: the shot, folder and path counts in the
    // labels are all 3.
    inputs.row_paths = {"/a/1.mov", "/b/2.mov", "/c/3.mov"};
    inputs.picked_rows = {0, 1, 2};
    const PlaylistRowMenuChoice choice = DrawInPopup(frames, PlanPlaylistRowMenu(inputs).model);
    // Entries for the whole playlist or for the clicked clip carry no count, even with three rows
    // picked.
    EXPECT_EQ(Labels(choice), (std::vector<std::string>{
                                  "Open File or Sequence...", "Add Videos / Image Sequences...", "Add Folder...",
                                  "Export 3 Shots...", "Export Whole Playlist...", "Compare as B", "Compare Selection",
                                  "Open 3 Folders", "Copy 3 Paths", "Open Terminal Here", "Set 3 Shots to Approved",
                                  "Set 3 Shots to Pending", "Set 3 Shots to Not Approved", "Delete 3 Shots...",
                                  "Delete notes of this clip...", "Clear Playlist"}));
    EXPECT_EQ(choice.action, kRowMenuNone);
    EXPECT_TRUE(choice.compare_as_b.drawn);
    EXPECT_GT(choice.compare_as_b.max_x, choice.compare_as_b.min_x);
    EXPECT_LT(choice.compare_as_b.max_y, choice.compare_selection.max_y) << "in drawing order";
    EXPECT_TRUE(choice.delete_notes.drawn);
}

TEST(DrawPlaylistRowMenu, ElevenFoldersAskFirst) {
    testsupport::HeadlessFrames frames;
    // The model is filled by hand instead of being planned from rows, so the folder count can be
    // set without eleven paths.
    PlaylistRowMenuModel model;
    model.folders = 11;
    model.labels = PlaylistRowMenuLabels(11, 11, 11);
    // Index 7 is the entry for opening folders, as in the full list of the test above. With 11
    // folders its label ends in dots, which it doesn't with 3.
    EXPECT_EQ(Labels(DrawInPopup(frames, model))[7], "Open 11 Folders...");
}

// Carries out menu choices on a playlist of its own, with hooks that write down what they were
// given. The current row index is outside that playlist and shared by the process, so it is reset
// before and after each test.
class RowMenuChoiceTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Takes its value from temp_, so temp_ has to be declared first: members are built in the
    // order of their declaration and destroyed in reverse.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager playlist_;
    PlaylistRowMenuHooks hooks_;
    std::vector<std::string> opened_;
    std::vector<std::vector<std::string>> asked_;
    std::vector<int32_t> loads_;
    std::string clipboard_;

    void SetUp() override {
        // No row is current until a test sets one. An index left by another test would point into
        // a playlist that no longer exists.
        SetCurrentRowIndex(-1);
        playlist_.autosave_thread_on = 1;
        hooks_.open_folder = [this](const std::string& folder) { opened_.push_back(folder); };
        hooks_.ask_open_folders = [this](const std::vector<std::string>& folders) { asked_.push_back(folders); };
        hooks_.set_clipboard = [this](const std::string& text) { clipboard_ = text; };
        // Besides recording the row, the hook makes it current, as a real load would. The next
        // delete in a test depends on that index.
        hooks_.delete_hooks.load_row = [this](int32_t row) {
            loads_.push_back(row);
            SetCurrentRowIndex(row);
        };
    }
    void TearDown() override { SetCurrentRowIndex(-1); }

    // The paths are copied from the playlist at the time of the call, so a plan is out of date
    // once rows are added or deleted. Tests ask for a new one for each choice.
    PlaylistRowMenuPlan Plan(int32_t row, std::vector<int32_t> picked) {
        PlaylistRowMenuInputs inputs;
        inputs.row = row;
        inputs.row_paths = CopyRowPaths(playlist_);
        inputs.picked_rows = std::move(picked);
        return PlanPlaylistRowMenu(inputs);
    }
    // Each row gets a folder of its own, so the number of picked rows is also the number of
    // folders to open.
    void AddRowsInFolders(int folders) {
        for (int i = 0; i < folders; ++i) {
            playlist_.AppendRowAsIs(PlaylistItemForPath("/shots/f" + std::to_string(i) + "/clip.mov"));
        }
    }
};

TEST_F(RowMenuChoiceTest, TenFoldersOpenAtOnceElevenAskFirst) {
    AddRowsInFolders(11);
    // Picks rows 0 to 9, ten rows in ten folders: the largest number that opens without a
    // question.
    std::vector<int32_t> ten(10);
    for (int32_t i = 0; i < 10; ++i) ten[static_cast<size_t>(i)] = i;
    CarryOutPlaylistRowMenuChoice(kRowMenuOpenFolders, Plan(0, ten), playlist_, hooks_);
    EXPECT_EQ(opened_.size(), 10u);
    EXPECT_TRUE(asked_.empty());

    // The eleventh pick crosses the limit. All 11 folders now go to the asking hook in one call,
    // and the opened count stays at the 10 of the first choice.
    ten.push_back(10);
    CarryOutPlaylistRowMenuChoice(kRowMenuOpenFolders, Plan(0, ten), playlist_, hooks_);
    EXPECT_EQ(opened_.size(), 10u);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].size(), 11u);
}

TEST_F(RowMenuChoiceTest, CopiesOnlyTheTargetRowsPaths) {
    AddRowsInFolders(3);
    // Row 3 has an empty path. It is among the picked rows below but adds neither a path nor a
    // blank line to the clipboard.
    playlist_.AppendRowAsIs(PlaylistItemForPath(""));
    CarryOutPlaylistRowMenuChoice(kRowMenuCopyPaths, Plan(2, {0, 2, 3}), playlist_, hooks_);
    EXPECT_EQ(clipboard_, "/shots/f0/clip.mov\n/shots/f2/clip.mov");
    // Row 1 isn't among the picks {0, 2}, so the menu acts on row 1 only and leaves the picks out.
    CarryOutPlaylistRowMenuChoice(kRowMenuCopyPaths, Plan(1, {0, 2}), playlist_, hooks_);
    EXPECT_EQ(clipboard_, "/shots/f1/clip.mov") << "an unpicked row acts alone";
}

TEST_F(RowMenuChoiceTest, DeletingTheCurrentRowLoadsTheRowTakingItsPlace) {
    AddRowsInFolders(3);
    SetCurrentRowIndex(1);
    // Deleting row 1 of three moves the old row 2 up to index 1, so the load hook is called with 1
    // again.
    CarryOutPlaylistRowMenuChoice(kRowMenuDeleteRow, Plan(1, {}), playlist_, hooks_);
    EXPECT_EQ(playlist_.size(), 2u);
    EXPECT_EQ(loads_, (std::vector<int32_t>{1}));
    // Of the two rows left, row 1 is the last. Nothing takes its place, so the new last row, 0, is
    // loaded.
    CarryOutPlaylistRowMenuChoice(kRowMenuDeleteRow, Plan(1, {}), playlist_, hooks_);
    EXPECT_EQ(loads_, (std::vector<int32_t>{1, 0})) << "the last row gone: the new last row";
}

TEST_F(RowMenuChoiceTest, SeveralPickedRowsAskBeforeDeletingAndDecisionsShareChangedRowsOnly) {
    AddRowsInFolders(3);
    int32_t requested = 0;
    hooks_.request_delete_shots = [&](int32_t count) { requested = count; };
    CarryOutPlaylistRowMenuChoice(kRowMenuDeletePicked, Plan(0, {0, 2}), playlist_, hooks_);
    // Only the request with its count has been made; the playlist keeps its three rows because
    // nothing has confirmed the deletion.
    EXPECT_EQ(requested, 2);
    EXPECT_EQ(playlist_.size(), 3u);

    // Row 2 already has the decision that is about to be set. Only row 0 goes from 0 to 1, so only
    // row 0 is shared.
    playlist_.at(2).status = 1;
    std::vector<int32_t> shared;
    hooks_.share_row_decision = [&](int32_t row) { shared.push_back(row); };
    CarryOutPlaylistRowMenuChoice(kRowMenuSetApproved, Plan(0, {0, 2}), playlist_, hooks_);
    EXPECT_EQ(shared, (std::vector<int32_t>{0}));
}

TEST_F(RowMenuChoiceTest, RunDrawsNothingForARowOutsideAndRecordsTheMenuOtherwise) {
    AddRowsInFolders(2);
    testsupport::HeadlessFrames frames;
    PlaylistRowMenuRecord record;
    PlaylistRowMenuChoice outside, inside;
    // The menu runs in two frames and the record is written again in each, so it ends with frame
    // 1.
    for (int frame = 0; frame < 2; ++frame) {
        frames.Step(ImVec2(-1.0f, -1.0f), false, [&] {
            if (frame == 0) ImGui::OpenPopup("menu");
            if (ImGui::BeginPopup("menu")) {
                // Row 5 is outside the two rows. It must give no entries and no error, and the
                // record checked below belongs to row 1.
                outside = RunPlaylistRowMenu(5, playlist_, hooks_, record, frame);
                inside = RunPlaylistRowMenu(1, playlist_, hooks_, record, frame);
                ImGui::EndPopup();
            }
        });
    }
    EXPECT_TRUE(outside.entries.empty());
    EXPECT_EQ(record.row, 1);
    EXPECT_EQ(record.frame, 1);
    EXPECT_EQ(record.entries.size(), inside.entries.size());
    EXPECT_FALSE(record.entries.empty());
    // The key that deletes the row is shown beside the entry that does, and beside no other.
    for (const RowMenuEntry& entry : inside.entries)
        EXPECT_EQ(entry.shortcut, entry.label == "Delete Shot" ? "Delete" : "") << entry.label;
}

TEST(DeleteShotsConfirm, AsksWithTheCountAndDeletesOnConfirm) {
    testsupport::HeadlessFrames frames(ImVec2(1280.0f, 720.0f));
    DeleteShotsConfirmFlow flow;
    // Asking for the modal means setting requested. The flow moves the number to shown when it
    // opens and sets requested back to 0, so one request opens it once.
    flow.requested = 3;
    int deletes = 0;
    const auto step = [&](ImVec2 mouse, bool down) {
        frames.Step(mouse, down, [&] { RunDeleteShotsConfirm(flow, 1.0f, [&] { ++deletes; }); });
    };
    for (int settle = 0; settle < 4; ++settle) step(ImVec2(-1.0f, -1.0f), false);  // auto-size and centre
    ASSERT_TRUE(flow.last.open);
    EXPECT_EQ(flow.shown, 3);
    EXPECT_EQ(flow.requested, 0);
    EXPECT_EQ(DeleteShotsButtonText(flow.shown), "Delete 3 Shots");
    EXPECT_NEAR(flow.last.confirm_button.max_x - flow.last.confirm_button.min_x, 140.0f, 0.5f);
    // The click point is taken from the rectangle that was really drawn, after the modal has
    // settled; an earlier frame could give another place.
    const ImVec2 button((flow.last.confirm_button.min_x + flow.last.confirm_button.max_x) * 0.5f,
                        (flow.last.confirm_button.min_y + flow.last.confirm_button.max_y) * 0.5f);
    // Hover, press and release take one frame each. An ImGui button acts on release, so the
    // deletion is counted in the third.
    step(button, false);
    step(button, true);
    step(button, false);
    EXPECT_EQ(deletes, 1);
    // One more frame is needed before flow.last shows the modal as closed.
    step(button, false);
    EXPECT_FALSE(flow.last.open);
}

}  // namespace

namespace {

// Presses a key in headless frames and hands it to the delete handler, together with the playlist,
// the picks and the confirmation flow. Two rows are present, the first is current and none is
// picked.
class DeleteKeyTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    testsupport::HeadlessFrames frames_;
    PlaylistManager playlist_;
    RowPickState picks_;
    DeleteShotsConfirmFlow flow_;
    DeleteRowsHooks hooks_;

    void SetUp() override {
        playlist_.autosave_thread_on = 1;
        for (const char* path : {"/s/a.mov", "/s/b.mov"}) playlist_.AppendRowAsIs(PlaylistItemForPath(path));
        SetCurrentRowIndex(0);
        // Makes the loaded row current, so the index is valid again after a deletion.
        hooks_.load_row = [](int32_t row) { SetCurrentRowIndex(row); };
        // ImGui looks the key up through KeyMap, so Backspace must be tied to a slot of KeysDown.
        // PressBackspace sets the same slot, 8.
        frames_.Io().KeyMap[ImGuiKey_Backspace] = 8;
    }
    void TearDown() override { SetCurrentRowIndex(-1); }

    bool PressBackspace(bool text_input_active) {
        bool acted = false;
        // A frame with the key up comes first, so that the next one sees a new press and not a key
        // held down.
        frames_.Step(ImVec2(50.0f, 50.0f), false, [] {});
        frames_.Io().KeysDown[8] = true;
        frames_.Step(ImVec2(50.0f, 50.0f), false, [&] {
            acted = HandlePlaylistDeleteKey(text_input_active, false, flow_, playlist_, picks_, hooks_);
        });
        // Released again, otherwise the next call's first frame would still see the key down.
        frames_.Io().KeysDown[8] = false;
        return acted;
    }
};

TEST_F(DeleteKeyTest, BackspaceInATextFieldEditsTextNotRows) {
    // The same key press is tried twice, and only the text field flag differs. While a field is
    // active the handler reports that it did nothing, and both rows stay.
    EXPECT_FALSE(PressBackspace(true));
    EXPECT_EQ(playlist_.size(), 2u);
    EXPECT_TRUE(PressBackspace(false));
    EXPECT_EQ(playlist_.size(), 1u) << "no picks: the current row goes";
    // With row 0 gone, the second file moves up to index 0 and becomes the current row.
    EXPECT_EQ(playlist_.at(0).path, "/s/b.mov");
    EXPECT_EQ(CurrentRowIndex(), 0);
}

}  // namespace

namespace {

// An entry nobody carries out is drawn disabled and takes no click; filled in,
// the same click reaches its hook.
TEST_F(RowMenuChoiceTest, EntriesWithoutAHookTakeNoClick) {
    AddRowsInFolders(2);
    testsupport::HeadlessFrames frames;
    PlaylistRowMenuRecord record;
    std::vector<int32_t> compared;
    // Opens the menu and clicks "Compare as B" within six frames: the entry's rectangle is found,
    // the pointer moves there, the button goes down in frame 3 and up in frame 4.
    const auto click_compare_as_b = [&] {
        // Cleared so that the second run can't see what the first one recorded.
        record = {};
        ItemRect target;
        for (int frame = 0; frame < 6; ++frame) {
            // Worked out before the step, so a rectangle found in one frame moves the pointer in
            // the next. Until then it stays off the display.
            const ImVec2 at = target.drawn
                                  ? ImVec2((target.min_x + target.max_x) / 2, (target.min_y + target.max_y) / 2)
                                  : ImVec2(-1.0f, -1.0f);
            frames.Step(at, frame == 3, [&] {
                if (frame == 0) ImGui::OpenPopup("menu");
                if (ImGui::BeginPopup("menu")) {
                    const PlaylistRowMenuChoice choice = RunPlaylistRowMenu(1, playlist_, hooks_, record, frame);
                    // The first rectangle drawn is kept, so the pointer doesn't move between press
                    // and release.
                    if (!target.drawn) target = choice.compare_as_b;
                    ImGui::EndPopup();
                }
            });
        }
    };
    click_compare_as_b();
    EXPECT_TRUE(compared.empty());
    // The click landed on the entry, but without a hook the menu reports no action.
    EXPECT_EQ(record.action, kRowMenuNone);

    // The click helper holds the fixture's hooks by reference, so the second run already uses this
    // one.
    hooks_.compare_as_b = [&](int32_t row, const std::string& how) {
        compared.push_back(row);
        EXPECT_EQ(how, "menu");
    };
    click_compare_as_b();
    // One entry for six frames: the click reaches the hook once, with the row the menu was opened
    // for.
    EXPECT_EQ(compared, (std::vector<int32_t>{1}));
}

}  // namespace
