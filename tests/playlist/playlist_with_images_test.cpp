// Where a playlist handed on with its images is written, and the writing.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "playlist/current_playlist_file.h"
#include "playlist/playlist_file_in_folder.h"
#include "playlist/playlist_manager.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Numbering starts at 2, and a name counts as taken when either its .qjl file or its _attachments
// folder exists.
TEST(PlaylistFileInFolder, NamesAfterTheOpenPlaylistAndSkipsTakenNamesUpToTheLast) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    EXPECT_EQ(JoinFolderAndName("", "a.qjl"), "a.qjl");
    EXPECT_EQ(JoinFolderAndName("/x/", "a.qjl"), "/x/a.qjl");
    EXPECT_EQ(JoinFolderAndName("C:\\x\\", "a.qjl"), "C:\\x\\a.qjl");
    EXPECT_EQ(PlaylistFileNameInFolder(folder, ""), folder + "/playlist.qjl") << "a playlist never saved";
    // Just the last extension is dropped, so review.final survives whole.
    EXPECT_EQ(PlaylistFileNameInFolder(folder, "/r/review.final.qjl"), folder + "/review.final.qjl");
    EXPECT_EQ(PlaylistFileNameInFolder(folder, "/r/a:b?.qjl"), folder + "/a_b_.qjl");

    testsupport::WriteWholeFile(dir / "day.qjl", "{}");
    EXPECT_EQ(PlaylistFileNameInFolder(folder, "/r/day.qjl"), folder + "/day (2).qjl");
    fs::create_directory(dir / "day (2)_attachments");
    EXPECT_EQ(PlaylistFileNameInFolder(folder, "/r/day.qjl"), folder + "/day (3).qjl")
        << "a leftover images folder alone takes the name";

    // With day.qjl itself and number 2 held by its folder, this uses up the numbers to 999, the
    // highest one tried.
    for (int n = 3; n <= 999; ++n) testsupport::WriteWholeFile(dir / ("day (" + std::to_string(n) + ").qjl"), "{}");
    EXPECT_EQ(PlaylistFileNameInFolder(folder, "/r/day.qjl"), "") << "the last name is checked like the others";
}

TEST(PlaylistExportWithImages, WritesANewFileThatDoesNotBecomeCurrentAndRefusesToReplaceOne) {
    TempDir dir;
    PlaylistManager playlist;
    PlaylistItem row;
    row.path = "/shots/sh010.mov";
    row.notes = "Warm up the key light";
    playlist.AppendRowAsIs(row);
    // The open playlist's path is state shared by the whole process. It is set here to show that
    // the export leaves it alone, and reset at the end so that later tests do not inherit it.
    SetCurrentPlaylistFile("/reviews/open.qjl");

    // No count can be -5, so a later 0 shows that the callback ran.
    int32_t reported = -5;
    const fs::path target = dir / "handed.qjl";
    ASSERT_EQ(playlist.ExportWithImages(target.string(), [&](int32_t missing) { reported = missing; }), 0);
    const nlohmann::json written = nlohmann::json::parse(testsupport::ReadWholeFile(target));
    EXPECT_EQ(written["playlist"][0]["notes"], "Warm up the key light");
    EXPECT_EQ(reported, 0) << "no note image to copy";
    EXPECT_EQ(CurrentPlaylistFile(), "/reviews/open.qjl");

    // An existing target is refused with -1 and keeps its bytes, even though it holds no valid
    // playlist. This path also takes a null callback.
    testsupport::WriteWholeFile(dir / "other.qjl", "someone else's playlist");
    EXPECT_EQ(playlist.ExportWithImages((dir / "other.qjl").string(), nullptr), -1);
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "other.qjl"), "someone else's playlist");
    SetCurrentPlaylistFile("");
}

}  // namespace
