/*
 * Takes a list of files offered for import from filling it, through arriving thumbnails, to
 * closing it or turning ticked entries into playlist rows. Paths, ticks and textures are parallel
 * vectors, so one index means the same file in all three. Textures dropped from the list go to a
 * callback, which here records them. The import reaches the playlist through a set of functions,
 * which the fixture backs with plain vectors and a counter.
 */
#include "playlist/import_directory.h"

#include <gtest/gtest.h>

namespace {

TEST(ImportDirectoryListTest, ReplacingTheListFreesTexturesAndAsksForThumbnails) {
    ImportDirectoryState state;
    state.paths = {"/old/a.mov", "/old/b.mov"};
    state.selected = {false, true};
    // Texture 0 means none, so of these two only 7 reaches the delete callback.
    state.textures = {7, 0};
    std::vector<uint32_t> deleted;
    const auto remember = [&deleted](uint32_t texture) { deleted.push_back(texture); };

    // Each request carries the row -(index + 1): index 0 gives -1 and index 2 gives -3. Negative
    // numbers can't be mistaken for playlist rows, which count from 0.
    const std::vector<ThumbnailRequest> requests =
        ReplaceImportDirectoryList(state, {"/f/clip.mov", "/f/plate.####.exr", "/f/still.png"}, remember);
    EXPECT_EQ(deleted, (std::vector<uint32_t>{7}));
    // New entries start ticked, whatever the flags of the old list were.
    EXPECT_EQ(state.selected, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(state.textures, (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_TRUE(state.open_request);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/f/clip.mov");
    EXPECT_EQ(requests[0].row, -1);
    EXPECT_EQ(requests[2].row, -3);

    // A thumbnail lands in its entry; one for an entry that is gone is handed back.
    EXPECT_EQ(SwapImportDirectoryTexture(state, 2, 11), 0u);
    // The caller has to deal with the texture it gets back: 0 for a slot that was empty, the
    // replaced 11 here, or its own 13 when index 3 lies past the three entries.
    EXPECT_EQ(SwapImportDirectoryTexture(state, 2, 12), 11u);
    EXPECT_EQ(SwapImportDirectoryTexture(state, 3, 13), 13u);
    EXPECT_EQ(ImportDirectoryListSize(state), 3u);

    CloseImportDirectory(state, remember);
    // Closing adds only 12, because 11 was handed back at the swap and 13 was never stored.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{7, 12}));
    EXPECT_TRUE(state.paths.empty());
    EXPECT_TRUE(state.selected.empty());
    EXPECT_EQ(ImportDirectoryListSize(state), 0u);
    EXPECT_EQ(SwapImportDirectoryTexture(state, 0, 14), 14u);  // the list was closed

    ImportDirectoryState empty;
    EXPECT_TRUE(ReplaceImportDirectoryList(empty, {}, remember).empty());
    EXPECT_FALSE(empty.open_request);
}

TEST(ImportDirectoryListTest, KindLabelsAndListHeight) {
    EXPECT_STREQ(ImportKindLabel("/f/clip.MOV"), "[Video]");
    EXPECT_STREQ(ImportKindLabel("C:\\f\\clip.r3d"), "[Video]");
    EXPECT_STREQ(ImportKindLabel("/f/plate.####.exr"), "[Sequence]");
    EXPECT_STREQ(ImportKindLabel("/f/still.png"), "[Sequence]");  // single pictures too
    // The dot belongs to the folder, so the file has no extension and gets the default label.
    EXPECT_STREQ(ImportKindLabel("/f.mov/still"), "[Sequence]");

    struct Case {
        int32_t frame;
        int32_t appeared;
        float footer;
        float available;
        float height;
    };
    // Three frames after appearing, the height is available minus footer: 600 - 90 = 510. With 120
    // available that leaves 30, which is raised to 80. Before that, or with a footer of 0, it
    // stays at 280.
    const std::vector<Case> cases = {
        {10, 10, 90.0f, 600.0f, 280.0f},  // the frame it appears
        {12, 10, 90.0f, 600.0f, 280.0f},  // still settling
        {13, 10, 90.0f, 600.0f, 510.0f},  // fills what is left above the footer
        {13, 10, 0.0f, 600.0f, 280.0f},   // footer not measured yet
        {13, 10, 90.0f, 120.0f, 80.0f},   // never below the least height
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ImportListHeight(c.frame, c.appeared, c.footer, c.available), c.height) << c.frame;
}

class ImportSelectedTest : public ::testing::Test {
protected:
    std::vector<std::string> rows_;
    std::vector<int32_t> loaded_;
    int clears_ = 0;

    // The functions capture this, so they must not outlive the fixture. row_count reads rows_ at
    // the time of the call and so sees rows cleared or added during the import.
    ImportDirectoryActions Actions() {
        ImportDirectoryActions actions;
        actions.row_count = [this] { return static_cast<uint64_t>(rows_.size()); };
        actions.clear_playlist = [this] {
            ++clears_;
            rows_.clear();
        };
        actions.add_media = [this](const std::string& path) { rows_.push_back(path); };
        actions.load_row = [this](int32_t row) { loaded_.push_back(row); };
        return actions;
    }
    ImportDirectoryState ThreeOfFour() {
        ImportDirectoryState state;
        state.paths = {"/f/a.mov", "/f/b.mov", "/f/c.mov", "/f/d.mov"};
        // The unticked entry sits in the middle, so entries must be picked by their own flag and
        // not by the number of ticks.
        state.selected = {true, false, true, true};
        return state;
    }
};

TEST_F(ImportSelectedTest, AddsTheTickedAfterTheRowsAndLoadsTheFirstNewRow) {
    rows_.assign(10, "/existing.mov");
    // Ten rows exist already, so the first new one has index 10, which is both returned and
    // loaded.
    EXPECT_EQ(ImportSelectedMedia(ThreeOfFour(), false, Actions()), 10);
    EXPECT_EQ(rows_.size(), 13u);
    EXPECT_EQ(rows_[10], "/f/a.mov");
    EXPECT_EQ(rows_[11], "/f/c.mov");
    EXPECT_EQ(rows_[12], "/f/d.mov");
    EXPECT_EQ(loaded_, (std::vector<int32_t>{10}));
    EXPECT_EQ(clears_, 0);
}

TEST_F(ImportSelectedTest, ReplacingClearsThenLoadsRowZero) {
    rows_.assign(10, "/existing.mov");
    // The first new row has to be worked out after clearing. A count taken before it would give 10
    // instead of 0.
    EXPECT_EQ(ImportSelectedMedia(ThreeOfFour(), true, Actions()), 0);
    EXPECT_EQ(clears_, 1);
    EXPECT_EQ(rows_, (std::vector<std::string>{"/f/a.mov", "/f/c.mov", "/f/d.mov"}));
    EXPECT_EQ(loaded_, (std::vector<int32_t>{0}));
}

TEST_F(ImportSelectedTest, NothingAddedLoadsNothing) {
    ImportDirectoryState state = ThreeOfFour();
    EXPECT_TRUE(AnyImportSelected(state));
    SetAllImportSelected(state, false);
    EXPECT_FALSE(AnyImportSelected(state));
    rows_.assign(2, "/existing.mov");
    EXPECT_EQ(ImportSelectedMedia(state, false, Actions()), -1);
    EXPECT_TRUE(loaded_.empty());

    // Files that failed to become rows leave nothing to load either.
    SetAllImportSelected(state, true);
    ImportDirectoryActions refusing = Actions();
    // add_media now does nothing, so the row count does not grow. Success is judged by new rows
    // and not by the ticks, and the result is -1 with or without clearing first.
    refusing.add_media = [](const std::string&) {};
    EXPECT_EQ(ImportSelectedMedia(state, false, refusing), -1);
    EXPECT_EQ(ImportSelectedMedia(state, true, refusing), -1);
    EXPECT_TRUE(loaded_.empty());

    // Flags shorter than the paths never reach past their end.
    ImportDirectoryState short_flags;
    short_flags.paths = {"/f/a.mov", "/f/b.mov"};
    // The second path has no flag and counts as not ticked.
    short_flags.selected = {false};
    EXPECT_FALSE(AnyImportSelected(short_flags));
}

}  // namespace
