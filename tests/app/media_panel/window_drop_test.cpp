/*
 * Sorts the paths of a window drop, using files in a temporary folder and made-up surroundings in
 * place of a drawn window. What has to outlast the call goes into the context, as a pending drop
 * or as an import list; the returned outcome carries the rest, such as a colour config, refused
 * paths, recent entries and files for a note or the chat. The drop point, simulated or worked out
 * from the cursor, picks the drop mode and the note zone. Nothing is placed into a playlist here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/media_panel/window_drop.h"
#include "tests/support/temp_dir.h"

namespace {

using Paths = std::vector<std::string>;

// A drop beside a playlist with rows and the timeline's two rows drawn.
class WindowDrop : public ::testing::Test {
protected:
    WindowDrop() {
        around_.playlist_empty = false;
        // Left, top, right, bottom: both rows span x 0 to 800, at y 500 to 520 and y 530 to 550,
        // with a gap of ten between them.
        around_.track_rows[0] = DropRect{0, 500, 800, 520};
        around_.track_rows[1] = DropRect{0, 530, 800, 550};
    }

    // Creates the parent folders too, so a name such as "shots/a.mov" also makes a folder that can
    // be dropped.
    std::string File(const std::string& name) {
        const auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "x");
        return path.string();
    }
    // Only builds the path and creates nothing, which suits a missing file or a folder.
    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    // The raw pointers borrow from the given strings, which live until the call returns. The
    // simulated point is set or cleared on each drop, so none is left over from the one before.
    DropOutcome Drop(const Paths& paths, std::optional<DropPoint> point = std::nullopt) {
        std::vector<const char*> raw;
        for (const std::string& path : paths) raw.push_back(path.c_str());
        raw.push_back(nullptr);  // null entries are ignored
        context_.pending.simulated_point_set = point.has_value();
        if (point) context_.pending.simulated_point = *point;
        // The count includes the null at the end: three paths go in as four entries.
        return HandleWindowDrop(context_, {}, static_cast<int>(raw.size()), raw.data(), around_);
    }

    testsupport::TempDir dir_;
    WindowDropContext context_;
    DropSurroundings around_;
};

TEST_F(WindowDrop, ColourConfigsLoadTheFirstAndLetTheRestThrough) {
    const std::string movie = File("a.mov");
    // Only the first config is returned. The second is recognised despite its capitals and does
    // not end up among the media.
    EXPECT_EQ(Drop({File("b.ocio"), movie, File("a.OCIOZ")}).colour_config, At("b.ocio"));
    EXPECT_TRUE(context_.pending.pending);
    EXPECT_EQ(context_.pending.media_paths, Paths{movie});

    // A fresh context, because the fixture's one still holds the pending movie from the first
    // drop.
    WindowDropContext only_config;
    const std::string config = File("c.ocio");
    const char* one[] = {config.c_str()};
    EXPECT_EQ(HandleWindowDrop(only_config, {}, 1, one, around_).colour_config, config);
    EXPECT_FALSE(only_config.pending.pending);
    EXPECT_TRUE(only_config.pending.media_paths.empty());
}

TEST_F(WindowDrop, RefusedPathsAreNamedAndKeptOutOfTheRecentLists) {
    const std::string movie = File("a.mov");
    const std::string text = File("notes.txt");
    const std::string gone = At("gone.mov");
    const std::string list = File("cut.otio");
    const DropOutcome outcome = Drop({movie, text, gone, list});
    // The missing file comes first although it was dropped after the text file, so this is not the
    // order of the drop.
    EXPECT_EQ(outcome.refused, (Paths{gone, text}));
    EXPECT_EQ(outcome.unsupported_lines, "gone.mov\nnotes.txt\n");
    EXPECT_EQ(outcome.recent_media, Paths{movie});
    EXPECT_EQ(outcome.recent_playlists, Paths{list});
    EXPECT_EQ(context_.pending.playlist_paths, Paths{list});
}

TEST_F(WindowDrop, TextFileAloneOpensNothing) {
    Drop({File("readme.txt")});
    EXPECT_TRUE(context_.pending.media_paths.empty());
    EXPECT_TRUE(context_.pending.playlist_paths.empty());
    EXPECT_FALSE(context_.pending.pending);  // nothing to place: the drop command answers an error
    EXPECT_FALSE(context_.import_directory.open_request);
}

TEST_F(WindowDrop, FolderDropFillsTheImportListAndQueuesThumbnails) {
    File("shots/a.mov");
    const std::string loose = File("loose.mov");
    // Left over from an earlier import with two entries. The new list also has two, so a texture
    // that was not reset would show as the 7 in the second place.
    context_.import_directory.textures = {0, 7};
    context_.import_directory.paths = {"old1", "old2"};
    const DropOutcome outcome = Drop({At("shots"), loose, File("cut.qjl")});
    const ImportDirectoryState& import = context_.import_directory;
    EXPECT_TRUE(import.open_request);
    EXPECT_FALSE(context_.pending.pending);
    // With a folder in the drop, the playlist file is not made pending; it only appears in the
    // recent list checked below.
    EXPECT_TRUE(context_.pending.playlist_paths.empty());
    ASSERT_EQ(import.paths.size(), 2u);
    EXPECT_EQ(import.selected, std::vector<bool>(2, true));
    EXPECT_EQ(import.textures, std::vector<uint32_t>(2, 0));
    ASSERT_EQ(outcome.list_thumbnails.size(), 2u);
    // Entry i of the import list is queued under -(i + 1), so the first gets -1 and the second -2,
    // and neither can be mistaken for a row index.
    EXPECT_EQ(outcome.list_thumbnails[0], std::make_pair(import.paths[0], -1));
    EXPECT_EQ(outcome.list_thumbnails[1], std::make_pair(import.paths[1], -2));
    EXPECT_EQ(outcome.recent_playlists, Paths{At("cut.qjl")});

    std::filesystem::create_directories(At("empty"));
    Drop({At("empty")});
    EXPECT_TRUE(context_.import_directory.no_media_found);
}

TEST_F(WindowDrop, DropPointChoosesTheMode) {
    // The picture covers x 100 to 300 and y 100 to 200, so a wipe at 0.5 splits it at x 200: a
    // drop at 250 is on B and one at 150 on A.
    around_.compare_picture = ComparePictureRecord{100, 100, 200, 100, 0.5f};  // an upright wipe: B on the right
    struct Case {
        std::optional<DropPoint> point;
        bool with_playlist;
        DropMode mode;
    };
    // The point (10, 540) lies in the second track row and means track B, but not when a playlist
    // is in the drop. The point (800, 520) is the bottom right corner of the first track row.
    const std::vector<Case> cases = {
        {DropPoint{10, 540}, false, DropMode::LoadOnTrackB},
        {DropPoint{10, 540}, true, DropMode::Default},
        {DropPoint{800, 520}, false, DropMode::InsertAfterCurrent},  // edges count
        {DropPoint{250, 150}, false, DropMode::LoadOnTrackB},        // B side of the wipe
        {DropPoint{150, 150}, false, DropMode::Default},             // A side
        {DropPoint{900, 900}, false, DropMode::Default},
        {std::nullopt, false, DropMode::Default},
    };
    const std::string movie = File("a.mov");
    const std::string list = File("b.qjl");
    for (const Case& c : cases) {
        // Starts each case without the mode and paths of the one before.
        context_.pending = {};
        const DropOutcome outcome = Drop(c.with_playlist ? Paths{movie, list} : Paths{movie}, c.point);
        EXPECT_EQ(context_.pending.mode, c.mode);
        EXPECT_EQ(outcome.drop_mode, static_cast<int32_t>(c.mode));
    }
}

TEST_F(WindowDrop, NoteAttachmentZoneTakesAtMost32Paths) {
    around_.interface_frame = 10;
    // Both zones cover the same spot, so only their frames tell them apart. At interface frame 10,
    // the zone from frame 9 still counts and the one from frame 8 does not.
    around_.note_zones = {{{0, 0, 50, 50}, 3, 8}, {{0, 0, 50, 50}, 4, 9}};
    Paths many;
    for (int i = 0; i < 40; ++i) many.push_back(File("f" + std::to_string(i) + ".png"));
    const DropOutcome outcome = Drop(many, DropPoint{10, 10});
    // Of the 40 files the first 32 are attached. The other eight are not passed on to the playlist
    // either.
    ASSERT_EQ(outcome.note_attachments.size(), 32u);
    EXPECT_EQ(outcome.note_attachments[0], (DroppedNoteFile{4, many[0]}));  // the zone of frame 8 is stale
    EXPECT_FALSE(context_.pending.pending);
    EXPECT_TRUE(outcome.recent_media.empty());
}

TEST_F(WindowDrop, FilesDroppedOnTheChatGoToItAndNowhereElse) {
    around_.chat_takes_drop = true;
    DropWindowFacts window;
    window.has_window = true;
    window.cursor_in_window = DropPoint{5, 5};
    // These files do not exist, yet they reach the chat as given: its files are not checked on
    // disk.
    const char* paths[] = {"/x/a.PNG", "/x/b.mov"};
    DropOutcome outcome = HandleWindowDrop(context_, window, 2, paths, around_);
    EXPECT_EQ(outcome.chat_files, (std::vector<std::string>{"/x/a.PNG", "/x/b.mov"}));
    EXPECT_FALSE(context_.pending.pending);
    EXPECT_TRUE(outcome.recent_media.empty());

    around_.chat_takes_drop = false;
    outcome = HandleWindowDrop(context_, window, 2, paths, around_);
    EXPECT_TRUE(outcome.chat_files.empty()) << "outside the chat the drop is the playlist's";
}

TEST(DropPointInScreen, SimulatedPointThenCursorPlusWindowPosition) {
    PendingDropLists pending;
    DropWindowFacts window;
    // With neither a window nor a simulated point there is no drop point at all.
    EXPECT_FALSE(DropPointInScreen(pending, window).has_value());
    window.has_window = true;
    window.cursor_in_window = DropPoint{5, 6};
    window.window_position = DropPoint{100, 200};
    const std::optional<DropPoint> screen = DropPointInScreen(pending, window);
    ASSERT_TRUE(screen);
    // The cursor is relative to the window, so its position is added: 5 + 100 and 6 + 200.
    EXPECT_FLOAT_EQ(screen->x, 105.0f);
    EXPECT_FLOAT_EQ(screen->y, 206.0f);
    pending.simulated_point_set = true;
    pending.simulated_point = DropPoint{1, 2};
    // The simulated point wins over the cursor and is taken as it is, without the window's
    // position.
    EXPECT_FLOAT_EQ(DropPointInScreen(pending, window)->x, 1.0f);
}

}  // namespace
