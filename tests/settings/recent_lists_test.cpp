#include "settings/recent_lists.h"

#include <filesystem>
#include <string>

#include "tests/settings/settings_fixture.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

namespace {

std::deque<std::string> Numbered(int count) {
    std::deque<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back("/m/" + std::to_string(i) + ".mov");
    return list;
}

class RecentListsTest : public SettingsFileTest {
protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        detail::ResetRecentListsForTest();
    }
    void TearDown() override {
        detail::ResetRecentListsForTest();
        SettingsFileTest::TearDown();
    }
    std::string MediaFile() const { return profile_ + "/recent_media.txt"; }
    std::string PlaylistsFile() const { return profile_ + "/recent_playlists.txt"; }
};

}  // namespace

TEST(AddRecentEntry, MostRecentFirstWithoutRepeatsAndAtMostTen) {
    std::deque<std::string> list = {"/b.qjl", "/a.qjl"};
    AddRecentEntry(list, "/a.qjl");
    EXPECT_EQ(list, (std::deque<std::string>{"/a.qjl", "/b.qjl"}));
    AddRecentEntry(list, "/a.qjl");  // already first: unchanged
    EXPECT_EQ(list, (std::deque<std::string>{"/a.qjl", "/b.qjl"}));
    // Paths are compared exactly: letter case and separators make new entries.
    AddRecentEntry(list, "/A.qjl");
    AddRecentEntry(list, "\\a.qjl");
    EXPECT_EQ(list.size(), 4u);

    list = Numbered(10);
    AddRecentEntry(list, "/m/new.mov");
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "/m/new.mov");
    EXPECT_EQ(list.back(), "/m/8.mov");

    // A hand-edited longer list loses one entry per add.
    list = Numbered(13);
    AddRecentEntry(list, "/m/new.mov");
    EXPECT_EQ(list.size(), 13u);
}

TEST(RecentListText, LinesEndWithLfAndReadBackWithCrLfOrEmptyLines) {
    EXPECT_EQ(RecentListText({"/a", "/b"}), "/a\n/b\n");
    EXPECT_EQ(ParseRecentListText("/a\r\n\r\n/b c\r\n/d"), (std::deque<std::string>{"/a", "/b c", "/d"}));
    // One CR only: a name that itself ends in CR keeps it.
    EXPECT_EQ(ParseRecentListText("/e\r\r\n"), std::deque<std::string>{"/e\r"});
    EXPECT_TRUE(ParseRecentListText("").empty());
}

TEST_F(RecentListsTest, LoadAppendsTheFilesLinesAsTheyAre) {
    WriteWholeFile(MediaFile(), "/m/a.mov\r\n\r\n/m/b.mov\r\n");
    std::string twelve;
    for (const std::string& path : Numbered(12)) twelve += path + "\n";
    WriteWholeFile(PlaylistsFile(), twelve);

    LoadRecentLists();
    EXPECT_EQ(CurrentRecentLists().media, (std::deque<std::string>{"/m/a.mov", "/m/b.mov"}));
    EXPECT_EQ(CurrentRecentLists().playlists.size(), 12u);  // no limit when loading
}

TEST_F(RecentListsTest, AnAddReplacesTheChangedFileWhole) {
    LoadRecentLists();  // no files: empty lists
    WriteWholeFile(MediaFile(), "stale\n");
    fs::create_hard_link(MediaFile(), profile_ + "/media_before");
    WriteWholeFile(MediaFile() + ".tmp", "left over");

    AddRecentMedia("/m/shot.mov");
    AddRecentPlaylist("/p/day1.qjl");
    AddRecentPlaylist("/p/\xff-not-utf8.qjl");

    EXPECT_EQ(ReadWholeFile(MediaFile()), "/m/shot.mov\n");
    EXPECT_EQ(ReadWholeFile(PlaylistsFile()), "/p/\xff-not-utf8.qjl\n/p/day1.qjl\n");
    // Replaced by rename, not rewritten in place: the old file is untouched.
    EXPECT_EQ(ReadWholeFile(profile_ + "/media_before"), "stale\n");
    EXPECT_FALSE(fs::exists(MediaFile() + ".tmp"));
}

// A start adds its clip and then sets the last session aside as a playlist:
// each file is replaced once, by the add that changed its list (a file read
// with CR LF already holds its list).
TEST_F(RecentListsTest, EachFileIsReplacedOnlyByAnAddThatChangesIt) {
    WriteWholeFile(MediaFile(), "/m/a.mov\n");
    WriteWholeFile(PlaylistsFile(), "/p/a.qjl\r\n");
    LoadRecentLists();
    fs::create_hard_link(MediaFile(), profile_ + "/media_at_start");
    fs::create_hard_link(PlaylistsFile(), profile_ + "/playlists_at_start");

    AddRecentMedia("/m/b.mov");
    fs::create_hard_link(MediaFile(), profile_ + "/media_after_clip");
    fs::create_hard_link(PlaylistsFile(), profile_ + "/playlists_after_clip");
    AddRecentPlaylist("/p/b.qjl");
    AddRecentMedia("/m/b.mov");  // already first: nothing to write

    EXPECT_FALSE(fs::equivalent(MediaFile(), profile_ + "/media_at_start"));
    EXPECT_TRUE(fs::equivalent(profile_ + "/playlists_after_clip", profile_ + "/playlists_at_start"))
        << "the clip's add left it";
    EXPECT_TRUE(fs::equivalent(MediaFile(), profile_ + "/media_after_clip")) << "the playlist's add left it";
    EXPECT_FALSE(fs::equivalent(PlaylistsFile(), profile_ + "/playlists_after_clip"));
    EXPECT_EQ(ReadWholeFile(MediaFile()), "/m/b.mov\n/m/a.mov\n");
    EXPECT_EQ(ReadWholeFile(PlaylistsFile()), "/p/b.qjl\n/p/a.qjl\n");
}

// A file that could not be written is written by the next add, whichever list it changes.
TEST_F(RecentListsTest, AFailedWriteIsTriedAgainByTheNextAdd) {
    LoadRecentLists();
    fs::create_directories(PlaylistsFile() + "/in_the_way");
    AddRecentPlaylist("/p/day1.qjl");
    fs::remove_all(PlaylistsFile());
    AddRecentMedia("/m/shot.mov");
    EXPECT_EQ(ReadWholeFile(PlaylistsFile()), "/p/day1.qjl\n");
}
