// Opening playlist files of every kind into the process's playlist: shot
// lists add their clips, found or missing (relative ones from the list's
// folder), and leave out addresses and folders; without append they replace
// the rows, unless they give no row at all.
#include "playlist/open_playlist_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "foundation/text.h"
#include "media/cache/memory_budget.h"
#include "model/playlist_item.h"
#include "model/playlist_item_note.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/document_memory_limit.h"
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
    edited.note_edit_buffer.Writable()[0] = 'x';
    for (const PlaylistItem& item : {noted, decided, edited}) EXPECT_TRUE(RowHoldsReviewWork(item));
}

// A long playlist: it loads whole while the machine's memory budget allows
// it, and on a machine too small for it it is refused by its size before it
// is read, with the size and the limit in the reason, and the open playlist
// stays. A shot list is held to the same budget.
TEST_F(OpenPlaylistFileTest, ALongListLoadsWithinTheMemoryBudgetAndOneTooLargeIsRefusedBySize) {
    constexpr int kRows = 60000;
    // Without the autosave thread each added row would write the whole autosave at once.
    const std::string autosave = std::exchange(Playlist().autosave_path, std::string());
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < kRows; ++i)
        rows.push_back({{"path", At("b.mov") + ".v" + std::to_string(i) + ".mov"}, {"notes", "softer key"}});
    const std::string saved = (dir_ / "long.qjl").string();
    testsupport::WriteWholeFile(saved, nlohmann::json({{"current_idx", 0}, {"playlist", rows}}).dump());
    std::string edl = "TITLE: long\nFCM: NON-DROP FRAME\n\n";
    // One second an event, as an editing system lists a cut of 40,000 shots.
    for (int i = 0; i < 40000; ++i) {
        const auto timecode = [](int s) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d:%02d:00", 1 + s / 3600, s / 60 % 60, s % 60);
            return std::string(text);
        };
        char event[64];
        std::snprintf(event, sizeof event, "%03d  AX       V     C        ", i % 1000 + 1);
        edl += event + timecode(0) + " " + timecode(1) + " " + timecode(i) + " " + timecode(i + 1) +
               "\n* FROM CLIP NAME: sh" + std::to_string(i) + "_comp_v001.mov\n\n";
    }
    const std::string cut = (dir_ / "long.edl").string();
    testsupport::WriteWholeFile(cut, edl);
    const auto size_of = [](const std::string& path) { return FormatByteSize(std::filesystem::file_size(path)); };

    Playlist().clear();
    detail::DetectMachineRamFrom(64ull << 30, 0);
    std::string why;
    ASSERT_TRUE(Playlist().LoadFromJson(saved, false, &why)) << why;
    EXPECT_EQ(Playlist().size(), static_cast<uint64_t>(kRows));
    // A row's note edit buffer (16 KiB) is made at its first edit, never for every row read.
    EXPECT_EQ(PlaylistItemNoteText(Playlist().at(kRows - 1)), "softer key");
    EXPECT_FALSE(Playlist().at(kRows - 1).note_edit_buffer.Held());
    EXPECT_EQ(CopyRowPaths(Playlist())[kRows - 1], At("b.mov") + ".v" + std::to_string(kRows - 1) + ".mov");

    // A timeline of 150,000 clips as OpenTimelineIO writes it is about 200 MB: more than any shot
    // list, refused by its size alone (the file here is sparse, and never read).
    const std::string timeline = (dir_ / "huge.otio").string();
    testsupport::WriteWholeFile(timeline, "{");
    std::filesystem::resize_file(timeline, 200ull << 20);
    EXPECT_EQ(OpenPlaylistFile(timeline, false).error,
              "The shot list was not opened (the file is 200.0 MB, more "
              "than the 64.0 MB a shot list may be): " +
                  timeline);
    EXPECT_EQ(Playlist().size(), static_cast<uint64_t>(kRows)) << "the open playlist stays";

    // A machine of 1 GiB: the budget's hard ceiling is 0.8 GiB.
    detail::DetectMachineRamFrom(1ull << 30, 0);
    const std::string limit = FormatByteSize(LargestDocumentBytes());
    Playlist().clear();
    Playlist().AddMedia(At("a.mov"), false);
    const OpenPlaylistFileResult refused = OpenPlaylistFile(saved, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "The playlist was not opened (the file is " + size_of(saved) + ", more than the " + limit +
                                 " the memory budget lets a playlist load take on this machine): " + saved);
    const OpenPlaylistFileResult refused_cut = OpenPlaylistFile(cut, false);
    EXPECT_EQ(refused_cut.error, "The shot list was not opened (the file is " + size_of(cut) + ", more than the " +
                                     limit + " the memory budget lets a playlist load take on this machine): " + cut);
    EXPECT_EQ(RowPaths(), std::vector<std::string>{At("a.mov")}) << "the open playlist stays";
    detail::ResetMemoryBudgetForTest();
    Playlist().autosave_path = autosave;
}

}  // namespace
