/*
 * Sorts dropped paths made from real files in a temporary directory and checks which list of the
 * result each one ends in. Without a folder in the drop, media and playlists go to their own lists
 * and what can't be taken is refused. Once a folder is among the paths, media go to the import
 * list instead. The helpers that judge extensions and cut out rejected names are checked on plain
 * strings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "playlist/drop_sorting.h"
#include "tests/support/temp_dir.h"

namespace {

using Paths = std::vector<std::string>;

// Googletest builds a new fixture for each test, so dir_ starts empty every time. File writes a
// small file and returns its path, while At only spells the path, for a folder, a pipe or a file
// that must be missing.
class DropSorting : public ::testing::Test {
protected:
    std::string File(const std::string& name) {
        const auto path = dir_ / name;
        // Parent folders come first, so "shots/deep/b.jpg" needs a single call.
        std::filesystem::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "x");
        return path.string();
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    testsupport::TempDir dir_;
};

TEST(DropKinds, ExtensionsAndColourConfigs) {
    EXPECT_TRUE(IsPictureExtension("exr"));
    EXPECT_TRUE(IsPictureExtension("nef"));
    EXPECT_TRUE(IsPictureExtension("arw"));
    EXPECT_TRUE(IsPictureExtension("raw"));
    // The bare extension must already be lower case, whereas the path checks below accept
    // "Studio.OCIOZ" and "a.MOV".
    EXPECT_FALSE(IsPictureExtension("EXR"));
    EXPECT_FALSE(IsPictureExtension("gif"));
    EXPECT_TRUE(IsColourConfigPath("/c/Studio.OCIOZ"));
    EXPECT_TRUE(IsColourConfigPath("/c/config.ocio"));
    EXPECT_FALSE(IsColourConfigPath("/c/config.ocio.txt"));
    EXPECT_EQ(ClassifyDroppedFile("/m/a.MOV"), DroppedFileKind::Media);
    EXPECT_EQ(ClassifyDroppedFile("/m/a.Otio"), DroppedFileKind::Playlist);
    EXPECT_EQ(ClassifyDroppedFile("/m/notes.txt"), DroppedFileKind::Other);
}

TEST_F(DropSorting, FilesSortIntoMediaPlaylistsAndRefused) {
    const std::string movie = File("b.mov");
    const std::string list = File("cut.qjl");
    const std::string text = File("a.txt");
    const std::string gone = At("gone.mov");
    const std::string config = File("x.ocio");
    // gone.mov has a media extension but no file behind it, so the name alone does not get a path
    // accepted. Refused paths keep their drop order.
    const SortedDrop sorted = SortDroppedPaths({movie, text, config, list, gone}, {});
    EXPECT_FALSE(sorted.folder_drop);
    EXPECT_EQ(sorted.colour_configs, Paths{config});
    EXPECT_EQ(sorted.media_paths, Paths{movie});
    EXPECT_EQ(sorted.playlist_paths, Paths{list});
    EXPECT_EQ(sorted.refused, (Paths{text, gone}));
    // Only what was taken reaches the recent lists.
    EXPECT_EQ(sorted.recent_media, Paths{movie});
    EXPECT_EQ(sorted.recent_playlists, Paths{list});
}

TEST_F(DropSorting, SpecialFilesAndAddressesAreRefused) {
    const std::string pipe = At("p.mov");
    // The pipe carries a movie's extension, so only a look at the file type can turn it away.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const SortedDrop sorted = SortDroppedPaths({pipe, "https://host/a.mov"}, {});
    EXPECT_TRUE(sorted.media_paths.empty());
    EXPECT_EQ(sorted.refused.size(), 2u);
}

TEST_F(DropSorting, NumberedFramesBecomeOneEntryOnlyWithAutoDetect) {
    Paths frames;
    // The fixed "000" gives four digits only while i has one digit: shot.0001.exr to
    // shot.0005.exr.
    for (int i = 1; i <= 5; ++i) frames.push_back(File("seq/shot." + std::string("000") + std::to_string(i) + ".exr"));
    // Reversed, so the expected shot.0001.exr can't simply be the first path dropped.
    std::reverse(frames.begin(), frames.end());
    DropSortOptions options;
    options.dropped_acceptor = [](const Paths&) { return true; };
    EXPECT_EQ(SortDroppedPaths(frames, options).media_paths, Paths{At("seq/shot.0001.exr")});
    options.auto_detect_sequence = false;
    EXPECT_EQ(SortDroppedPaths(frames, options).media_paths.size(), 5u);
}

TEST_F(DropSorting, FolderDropSendsMediaToImportListAndIgnoresPlaylists) {
    File("shots/a.mov");
    File("shots/deep/b.jpg");
    File("shots/readme.txt");
    File("shots/inner.qjl");
    const std::string movie = File("loose.mov");
    const std::string list = File("cut.csv");
    // The playlist stands before the folder and the movie after it, so the folder changes the
    // handling of paths on both sides of it.
    const SortedDrop sorted = SortDroppedPaths({list, At("shots"), movie}, {});
    ASSERT_TRUE(sorted.folder_drop);
    // Directory iteration has no fixed order, so a sorted copy is compared.
    Paths found = sorted.import_paths;
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Paths{At("loose.mov"), At("shots/a.mov"), At("shots/deep/b.jpg")}));
    EXPECT_TRUE(sorted.media_paths.empty());
    EXPECT_TRUE(sorted.playlist_paths.empty());
    EXPECT_TRUE(sorted.refused.empty());  // files inside folders are never refused
    EXPECT_EQ(sorted.recent_playlists, Paths{list});
}

TEST_F(DropSorting, FolderWalkStopsAtTheEntryCap) {
    for (int i = 0; i < 30; ++i) File("many/f" + std::to_string(i) + ".png");
    DropSortOptions options;
    // All 30 files are pictures, so ten entries walked give ten import paths. Which ten depends on
    // the directory order.
    options.walk_entry_cap = 10;
    const SortedDrop sorted = SortDroppedPaths({At("many")}, options);
    EXPECT_TRUE(sorted.walk_capped);
    EXPECT_EQ(sorted.import_paths.size(), 10u);
}

}  // namespace

TEST(RejectedFileNames, NamesAfterTheLastSlashOfEitherKind) {
    EXPECT_EQ(RejectedFileNames("C:\\shots\\one.mov\n/plates/a/two.exr"),
              (std::vector<std::string>{"one.mov", "two.exr"}));
    EXPECT_EQ(RejectedFileNames("\nbare.txt\n\n/dir/\n"), (std::vector<std::string>{"bare.txt", ""}))
        << "empty lines are skipped; a line ending in a slash names nothing after it";
    EXPECT_TRUE(RejectedFileNames("").empty());
}
