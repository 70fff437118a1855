/*
 * Drives the folder import modal through headless frames, with hooks that record into a fake
 * playlist. A pending open request makes the modal appear; Settle then lets its layout come to
 * rest, and Click uses the button rectangles reported by an earlier frame. The tests follow the
 * state through opening, ticking, importing and cancelling, and check that closing empties the
 * list and gives back its thumbnail texture.
 */
#include "ui/media_panel/import_directory_modal.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

ImVec2 Centre(const ImportButtonRect& rect) { return ImVec2((rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2); }

class ImportDirectoryModalTest : public ::testing::Test {
protected:
    testsupport::HeadlessFrames frames_{ImVec2(1600.0f, 1000.0f)};
    ImportDirectoryState state_;
    ImportDirectoryModalState modal_;
    std::vector<std::string> rows_;
    std::vector<int32_t> loaded_;
    std::vector<uint32_t> deleted_;
    int clears_ = 0;

    void SetUp() override {
        // The three vectors run in parallel by index. Entry 1 alone has a nonzero texture, which
        // is why 21 is the one id expected in deleted_.
        state_.paths = {"/f/clip.mov", "/f/plate.####.exr", "/f/still.png", "/f/other.mov"};
        state_.selected = {true, true, true, true};
        state_.textures = {0, 21, 0, 0};
        state_.open_request = true;
    }
    ImportDirectoryModalHooks Hooks() {
        ImportDirectoryModalHooks hooks;
        // Counts the rows when called, so the modal sees rows a test or another hook has just
        // changed.
        hooks.row_count = [this] { return static_cast<uint64_t>(rows_.size()); };
        hooks.add_media = [this](const std::string& path) { rows_.push_back(path); };
        hooks.clear_playlist = [this] {
            ++clears_;
            rows_.clear();
        };
        hooks.load_row = [this](int32_t row) { loaded_.push_back(row); };
        hooks.delete_texture = [this](uint32_t texture) { deleted_.push_back(texture); };
        return hooks;
    }
    // The default pointer position lies outside the display, so an idle frame hovers nothing.
    ImportDirectoryModalOutput Frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        ImportDirectoryModalOutput out;
        frames_.Step(mouse, down, [&] { out = DrawImportDirectoryModal(state_, modal_, Hooks()); });
        return out;
    }
    ImportDirectoryModalOutput Settle() {
        ImportDirectoryModalOutput out;
        // The list height changes after the third frame, so five frames pass before button
        // rectangles are taken as click targets.
        for (int i = 0; i < 5; ++i) out = Frame();
        return out;
    }
    // An ImGui button fires on release, so the output of the second frame is the one that carries
    // the click's result.
    ImportDirectoryModalOutput Click(const ImportButtonRect& rect) {
        Frame(Centre(rect), true);
        return Frame(Centre(rect), false);
    }
};

TEST_F(ImportDirectoryModalTest, ReplaceStartsTickedOnlyOnAnEmptyPlaylistAndWarnsWithTheRowCount) {
    ImportDirectoryModalOutput out = Frame();
    ASSERT_TRUE(out.drawn);
    // Drawing uses up the request; a later drop has to set it again.
    EXPECT_FALSE(state_.open_request);
    EXPECT_TRUE(modal_.replace_playlist);
    EXPECT_FALSE(Settle().warning_shown);  // nothing to clear

    rows_.assign(5, "/existing.mov");
    // Asking again works out the tick afresh: with five rows present it starts off, although it
    // was on a moment ago.
    state_.open_request = true;  // a new folder drop asks again
    out = Frame();
    EXPECT_FALSE(modal_.replace_playlist);
    EXPECT_FALSE(out.warning_shown);
    // The warning needs both the tick and existing rows, so ticking it by hand over five rows
    // brings it up.
    modal_.replace_playlist = true;
    EXPECT_TRUE(Frame().warning_shown);
}

TEST_F(ImportDirectoryModalTest, ListSettlesAt280ThenFillsTheWindow) {
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Frame().list_height, 280.0f) << i;
    const ImportDirectoryModalOutput out = Frame();
    EXPECT_GE(out.list_height, 80.0f);
    EXPECT_GT(modal_.footer_height, 0.0f);
}

TEST_F(ImportDirectoryModalTest, DeselectAllDisablesImportAndSelectAllEnablesIt) {
    ImportDirectoryModalOutput out = Settle();
    EXPECT_TRUE(out.import_enabled);
    Click(out.deselect_all_button);
    // The tick change is read from a fresh frame, which also supplies the Import rectangle for the
    // next click.
    out = Frame();
    EXPECT_FALSE(out.import_enabled);
    EXPECT_EQ(Click(out.import_button).closed, false);  // a disabled button does nothing
    EXPECT_TRUE(rows_.empty());

    Click(out.select_all_button);
    EXPECT_TRUE(Frame().import_enabled);
}

TEST_F(ImportDirectoryModalTest, ImportAddsTheTickedEntriesAndClosesTheList) {
    rows_.assign(10, "/existing.mov");
    ImportDirectoryModalOutput out = Settle();
    // Dropping entry 1 leaves three files, which land in rows 10, 11 and 12 after the ten existing
    // ones. Row 10, the first one added, is loaded, and row 11 is the still.
    state_.selected[1] = false;
    out = Settle();
    const ImportDirectoryModalOutput clicked = Click(out.import_button);
    EXPECT_TRUE(clicked.closed);
    EXPECT_EQ(clicked.loaded_row, 10);
    EXPECT_EQ(rows_.size(), 13u);
    EXPECT_EQ(rows_[11], "/f/still.png");
    EXPECT_EQ(loaded_, (std::vector<int32_t>{10}));
    // The unticked entry's texture is released too, since the whole list goes away.
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{21}));
    EXPECT_TRUE(state_.paths.empty());
    EXPECT_FALSE(Settle().drawn);
}

TEST_F(ImportDirectoryModalTest, CancelAddsNothing) {
    const ImportDirectoryModalOutput out = Settle();
    EXPECT_TRUE(Click(out.cancel_button).closed);
    EXPECT_TRUE(rows_.empty());
    EXPECT_EQ(clears_, 0);
    EXPECT_TRUE(state_.paths.empty());
    EXPECT_FALSE(Settle().drawn);
}

TEST_F(ImportDirectoryModalTest, EscapeCancelsLikeTheCancelButton) {
    constexpr int kEscapeKey = 256;
    // ImGui's key map must point Escape at a KeysDown slot, or setting that slot would not count
    // as Escape.
    frames_.Io().KeyMap[ImGuiKey_Escape] = kEscapeKey;
    rows_.assign(2, "/existing.mov");
    // The modal has to be up before the key goes down, because Escape is pressed for a single
    // frame.
    Settle();
    frames_.Io().KeysDown[kEscapeKey] = true;
    const ImportDirectoryModalOutput pressed = Frame();
    frames_.Io().KeysDown[kEscapeKey] = false;
    EXPECT_TRUE(pressed.closed);
    EXPECT_EQ(rows_.size(), 2u);
    EXPECT_EQ(clears_, 0);
    // Cancelling skips the import but still releases the texture.
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{21}));
    EXPECT_FALSE(Settle().drawn);
}

}  // namespace
