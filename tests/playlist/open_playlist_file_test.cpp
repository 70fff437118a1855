// Opening playlist files of every kind into the process's playlist: shot
// lists add their clips, found or missing (relative ones from the list's
// folder), and leave out addresses and folders; without append they replace
// the rows, unless they give no row at all.
#include "playlist/open_playlist_file.h"

#include <gtest/gtest.h>

#include "model/playlist_item.h"
#include "playback/playlist_access.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"
#include "tests/support/temp_dir.h"

namespace {

class OpenPlaylistFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Playlist().clear();
        SetCurrentRowIndex(-1);
        SetBackgroundProbeStarter([](int32_t, const ClipProbeJob&) {});
        for (const char* name : {"a.mov", "b.mov", "sub/c.mov"}) {
            std::filesystem::create_directories((dir_ / name).parent_path());
            testsupport::WriteWholeFile(dir_ / name, "not really a movie");
        }
    }
    void TearDown() override {
        Playlist().clear();
        SetBackgroundProbeStarter({});
    }

    std::vector<std::string> RowPaths() const { return CopyRowPaths(Playlist()); }
    std::string At(const char* name) const { return (dir_ / name).lexically_normal().string(); }

    testsupport::TempDir dir_;
};

TEST_F(OpenPlaylistFileTest, CsvAddsItsClipsMissingOrNotAndLeavesOutAddressesAndFolders) {
    const std::string list = (dir_ / "shots.csv").string();
    testsupport::WriteWholeFile(
        list, "shot,path\n1," + At("a.mov") + "\n2,sub/c.mov\n3,missing.mov\n4,https://example.com/x.mov\n5,sub\n");
    const OpenPlaylistFileResult opened = OpenPlaylistFile(list, true);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{At("a.mov"), At("sub/c.mov"), At("missing.mov")}));
    EXPECT_EQ(opened.refused, (std::vector<std::string>{"https://example.com/x.mov", "sub"}));
}

TEST_F(OpenPlaylistFileTest, WithoutAppendAShotListReplacesTheRows) {
    Playlist().AddMedia(At("b.mov"), false);
    const std::string list = (dir_ / "cut.csv").string();
    testsupport::WriteWholeFile(list, "file\na.mov\n");
    ASSERT_TRUE(OpenPlaylistFile(list, false).ok);
    EXPECT_EQ(RowPaths(), std::vector<std::string>{At("a.mov")});
}

TEST_F(OpenPlaylistFileTest, UnreadableListsAreRefusedWithASentenceAndChangeNothing) {
    Playlist().AddMedia(At("b.mov"), false);
    testsupport::WriteWholeFile(dir_ / "bad.csv", "shot,take\n1,2\n");
    testsupport::WriteWholeFile(dir_ / "bad.otio", "{ not json");
    for (const char* name : {"bad.csv", "bad.otio", "gone.qjl"}) {
        const OpenPlaylistFileResult opened = OpenPlaylistFile((dir_ / name).string(), false);
        EXPECT_FALSE(opened.ok) << name;
        EXPECT_NE(opened.error.find(name), std::string::npos) << opened.error;
    }
    EXPECT_EQ(RowPaths(), std::vector<std::string>{At("b.mov")});
}

TEST_F(OpenPlaylistFileTest, AnEditListsClipNamesCountFromItsOwnFolder) {
    std::filesystem::create_directories(dir_ / "cut");
    testsupport::WriteWholeFile(dir_ / "cut" / "A001C003.mov", "not really a movie");
    const std::string edl = (dir_ / "cut" / "reel.EDL").string();
    testsupport::WriteWholeFile(edl,
                                "TITLE: reel\r\n001  AX V C 00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\r\n"
                                "* FROM CLIP NAME:  A001C003.mov \r\n002  AX V C\n* FROM CLIP NAME:\tA001C003.mov\n"
                                "* FROM CLIP NAME: gone.mov\n* FROM CLIP NAME:   \n");
    const OpenPlaylistFileResult opened = OpenPlaylistFile(edl, false);
    ASSERT_TRUE(opened.ok) << opened.error;
    const std::string clip = (dir_ / "cut" / "A001C003.mov").lexically_normal().string();
    const std::string gone = (dir_ / "cut" / "gone.mov").lexically_normal().string();
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{clip, clip, gone}));
    EXPECT_TRUE(opened.refused.empty());
}

// Clips that are not on this machine are rows all the same, so the user sees
// which ones are missing, also when none of them is here.
TEST_F(OpenPlaylistFileTest, AListWhoseClipsAreAllMissingStillGivesTheirRows) {
    Playlist().AddMedia(At("b.mov"), false);
    testsupport::WriteWholeFile(dir_ / "gone.csv", "path\nmissing.mov\nelsewhere/also_missing.mov\n");
    const OpenPlaylistFileResult opened = OpenPlaylistFile((dir_ / "gone.csv").string(), false);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(RowPaths(), (std::vector<std::string>{At("missing.mov"), At("elsewhere/also_missing.mov")}));
}

TEST_F(OpenPlaylistFileTest, AListThatGivesNoRowKeepsTheOpenPlaylistAndSaysWhy) {
    Playlist().AddMedia(At("b.mov"), false);
    testsupport::WriteWholeFile(dir_ / "none.edl", "TITLE: no markers\n001  AX V C\n");
    testsupport::WriteWholeFile(dir_ / "empty.otio", R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {}})");
    testsupport::WriteWholeFile(dir_ / "remote.csv", "path\nhttps://example.com/x.mov\nsub\n");
    const std::pair<const char*, const char*> cases[] = {
        {"none.edl", "The list names no clip, so the open playlist was kept: "},
        {"empty.otio", "The list names no clip, so the open playlist was kept: "},
        {"remote.csv", "No clip of the list is a file here, so the open playlist was kept: "},
    };
    for (const auto& [name, reason] : cases) {
        const OpenPlaylistFileResult opened = OpenPlaylistFile((dir_ / name).string(), false);
        EXPECT_FALSE(opened.ok) << name;
        EXPECT_EQ(opened.error, reason + (dir_ / name).string());
    }
    EXPECT_EQ(RowPaths(), std::vector<std::string>{At("b.mov")});
    // Appending nothing is no loss: it succeeds and adds nothing.
    EXPECT_TRUE(OpenPlaylistFile((dir_ / "none.edl").string(), true).ok);
    EXPECT_EQ(RowPaths(), std::vector<std::string>{At("b.mov")});
}

TEST(ReviewWork, NotesDecisionsGuestNotesAttachmentsAndDrawingsCount) {
    PlaylistItem row;
    row.path = "/m/a.mov";
    EXPECT_FALSE(RowHoldsReviewWork(row));
    PlaylistItem undone = row;
    undone.annotations[4];  // a frame whose strokes were all taken back
    EXPECT_FALSE(RowHoldsReviewWork(undone));
    PlaylistItem drawn = row;
    drawn.annotations[4].strokes.emplace_back();
    EXPECT_TRUE(RowHoldsReviewWork(drawn));
    PlaylistItem noted = row;
    noted.notes = "fix the edge";
    PlaylistItem decided = row;
    decided.status = kStatusNotApproved;
    PlaylistItem edited = row;
    edited.note_edit_buffer[0] = 'x';
    for (const PlaylistItem& item : {noted, decided, edited}) EXPECT_TRUE(RowHoldsReviewWork(item));
}

}  // namespace
