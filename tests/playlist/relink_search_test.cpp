/*
 * Checks how missing media is matched to files found elsewhere, first the naming rules on plain
 * strings, then the two searches on a real folder tree. A candidate is judged by its name, its
 * frame number and how many of its closest folders agree with the old path. The searches return
 * finds that carry the entry's index and old path along with the new one, and an entry without a
 * match yields no find.
 */
#include "playlist/relink_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(RelinkNameRulesTest, KeysFramesAndComponents) {
    // With both flags on, case is folded and the frame digits become #, so the frames of one
    // sequence share a key.
    EXPECT_EQ(RelinkNameKey("Plate.1001.EXR", true, true), "plate.#.exr");
    EXPECT_EQ(RelinkNameKey("Plate.1001.EXR", false, false), "Plate.1001.EXR");
    EXPECT_EQ(RelinkNameKey("shot_v0012.exr", true, true), "shot_v0012.exr");  // a version, not a frame

    EXPECT_EQ(TrailingFrameNumber("plate.0998.exr"), 998);
    // Twelve digits are still read as a frame; thirteen give -1, as does a name with nothing
    // before the digits.
    EXPECT_EQ(TrailingFrameNumber("a123456789012.exr"), 123456789012);
    EXPECT_EQ(TrailingFrameNumber("a1234567890123.exr"), -1);
    EXPECT_EQ(TrailingFrameNumber(".1001"), -1);
    EXPECT_EQ(TrailingFrameNumber("plate.exr"), -1);

    using V = std::vector<std::string>;
    EXPECT_EQ(SplitPathComponents("/a//b\\c", false), (V{"", "a", "b\\c"}));
    EXPECT_EQ(SplitPathComponents("/a//b\\c", true), (V{"", "a", "b", "c"}));
    EXPECT_EQ(SplitPathComponents("", true), (V{""}));
    EXPECT_EQ(SplitPathComponents("a/", true), (V{"a"}));

    // Folders are compared from the file upwards and counting stops at the first mismatch: sh010
    // and shots agree, new and old do not, giving 2. When case matters, SH010 fails at once and
    // shots is never reached.
    EXPECT_EQ(FolderTailMatchCount("/new/shots/SH010/x.exr", {"", "old", "shots", "sh010"}, true), 2);
    EXPECT_EQ(FolderTailMatchCount("/new/shots/SH010/x.exr", {"", "old", "shots", "sh010"}, false), 0);
}

// A movie needs its own name, while an image may be replaced by another frame of its sequence. An
// exact name wins even over a candidate with two matching folders.
TEST(BestRelinkCandidateTest, PrefersSameNameThenFoldersThenLowestFrame) {
    struct Case {
        const char* name;
        std::string missing;
        std::vector<std::string> candidates;
        bool movie;
        std::string best;
    };
    const std::vector<Case> cases = {
        {"movie: same name in any case only",
         "a/b/clip_0042.mov",
         {"/n/clip_0043.mov", "/n/CLIP_0042.MOV"},
         true,
         "/n/CLIP_0042.MOV"},
        {"movie: no other frame", "a/b/clip_0042.mov", {"/n/clip_0043.mov"}, true, ""},
        {"the folder named like the missing one wins",
         "/shots/sh010/plate.1001.exr",
         {"/n/sh020/plate.1001.exr", "/n/sh010/plate.1001.exr"},
         false,
         "/n/sh010/plate.1001.exr"},
        {"lowest other frame",
         "/shots/sh010/plate.1001.exr",
         {"/n/plate.1002.exr", "/n/plate.0998.exr"},
         false,
         "/n/plate.0998.exr"},
        {"same name beats a frame with better folders",
         "/shots/sh010/plate.1001.exr",
         {"/n/shots/sh010/plate.1000.exr", "/x/plate.1001.exr"},
         false,
         "/x/plate.1001.exr"},
        {"version digits are no frame", "/s/shot_v0012.exr", {"/n/shot_v0011.exr"}, false, ""},
        {"first found keeps a tie", "/s/a.exr", {"/n/a.exr", "/m/a.exr"}, false, "/n/a.exr"},
        {"no name", "/s/", {"/n/a.exr"}, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BestRelinkCandidate(c.missing, c.candidates, c.movie, true), c.best) << c.name;
}

TEST(ReplacePathStartTest, ReplacesAtBoundariesWithThisSystemsSeparator) {
    EXPECT_EQ(ReplacePathStart("d:/projects/show/a.exr", "D:/Projects", "E:/Archive"), "E:/Archive/show/a.exr");
    // ProjectsOld begins with the prefix, but the match would end inside a folder name, so the
    // path comes back unchanged.
    EXPECT_EQ(ReplacePathStart("D:/ProjectsOld/a.exr", "D:/Projects", "E:/Archive"), "D:/ProjectsOld/a.exr");
    EXPECT_EQ(ReplacePathStart("D:/Projects", "D:/Projects", "E:\\Archive\\"), "E:/Archive/");
    EXPECT_EQ(ReplacePathStart("/mnt/show/a.exr", "/mnt\\", "/srv"), "/srv/show/a.exr");
    // Linux names keep their case: another folder is no match.
    EXPECT_EQ(ReplacePathStart("/MNT/show/a.exr", "/mnt", "/srv"), "/MNT/show/a.exr");
}

class RelinkFileSearchTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Must stay below temp_: members are built in declaration order, and this one reads the
    // folder's path.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};

    std::string Make(const std::string& relative) {
        const fs::path path = temp_ / relative;
        fs::create_directories(path.parent_path());
        testsupport::WriteWholeFile(path, "not a picture");
        return path.string();
    }
};

TEST_F(RelinkFileSearchTest, FolderSearchFindsFilesSurvivesLinkLoopsAndStopsAtTheLimit) {
    const std::string found = Make("media/deep/er/a.mov");
    Make("media/b.mov");
    fs::create_directory_symlink(temp_ / "media", temp_ / "media/deep/loop");  // a cycle if followed

    // One entry has its file name in the tree. The find reports 3, the index given here, not the
    // entry's place in the list.
    const std::vector<MissingMediaEntry> missing = {{3, "C:/old/a.mov"}, {kKeptNotesRelinkIndex, "/old/none.mov"}};
    const std::vector<RelinkFind> finds = FindRelinksInFolder(missing, (temp_ / "media").string(), 100);
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].index, 3u);
    EXPECT_EQ(finds[0].old_path, "C:/old/a.mov");
    EXPECT_EQ(finds[0].new_path, found);
    EXPECT_TRUE(finds[0].facts.is_video);

    EXPECT_TRUE(FindRelinksInFolder(missing, (temp_ / "media").string(), 0).empty());
    EXPECT_TRUE(FindRelinksInFolder(missing, "", 100).empty());
    EXPECT_TRUE(FindRelinksInFolder({}, (temp_ / "media").string(), 100).empty());
}

TEST_F(RelinkFileSearchTest, PrefixSearchTakesOnlyFilesAndFoldersThatExist) {
    const std::string file = Make("new/show/a.exr");
    // Opening a FIFO for reading normally blocks until a writer appears, so a probe that did so
    // would hang the test.
    ASSERT_EQ(mkfifo((temp_ / "new/show/pipe.mov").c_str(), 0600), 0);
    const std::vector<MissingMediaEntry> missing = {{0, "D:/Projects/show/a.exr"},
                                                    {1, "D:/Projects/show/gone.exr"},
                                                    {2, "D:/Projects/show/pipe.mov"},
                                                    {3, "/elsewhere/a.exr"}};

    // The prefix differs from the entries in case and separator yet matches, and the rest,
    // show/a.exr, is joined to the new folder. Entry 1 has no file there, entry 2 is the pipe and
    // entry 3 starts elsewhere.
    const std::vector<RelinkFind> finds = FindRelinksByPrefix(missing, "d:\\projects", (temp_ / "new").string());
    ASSERT_EQ(finds.size(), 1u);  // the FIFO is never opened by the probe
    EXPECT_EQ(finds[0].index, 0u);
    EXPECT_EQ(finds[0].new_path, file);

    EXPECT_TRUE(FindRelinksByPrefix(missing, "D:/Projects", "D:/Projects").empty());
    EXPECT_TRUE(FindRelinksByPrefix(missing, "", "/x").empty());
}

}  // namespace
