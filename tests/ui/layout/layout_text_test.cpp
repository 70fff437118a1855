/*
 * Exercises saved window layouts from plain text up to whole user actions. The first two tests
 * call string functions only; the LayoutFileTest ones work on real files in a temporary folder.
 * Saving goes through WriteLayoutFile or FinishSaveLayout, while loading ends in
 * PendingLayoutText(), a slot of text waiting to be applied. That slot outlives a test, so the
 * tests that use it clear it themselves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "ui/layout/layout_files.h"
#include "ui/layout/layout_text.h"

namespace fs = std::filesystem;

namespace {

// A repeated header is renamed at both places and the Pos line between them is left alone. Running
// the result through again must change nothing: the new name "Media & Session" still contains
// "Session", so matching less than the whole header would make it grow with every load.
TEST(MigrateLayoutWindowNames, RenamesEveryOldHeaderOnce) {
    const std::string old = "[Window][Session]\nPos=1,1\n[Window][Session]\n[Window][Inspector]\n[Window][Timeline]\n";
    const std::string renamed = MigrateLayoutWindowNames(old);
    EXPECT_EQ(renamed,
              "[Window][Media & Session]\nPos=1,1\n[Window][Media & Session]\n[Window][Inspector & Tools]\n"
              "[Window][Timeline & Version Board]\n");
    EXPECT_EQ(MigrateLayoutWindowNames(renamed), renamed);
}

// The ending is recognised in either case, so Team.INI gains no second one, and an empty path
// stays empty instead of turning into ".ini". The folder test ignores case, slash direction and a
// trailing slash, but accepts the direct parent only: deeper/x.ini is not in layouts, and a bare
// x.ini has no folder to compare.
TEST(LayoutPaths, IniEndingAndFolderCompare) {
    EXPECT_EQ(EnsureIniExtension("/work/mine"), "/work/mine.ini");
    EXPECT_EQ(EnsureIniExtension("/work/Team.INI"), "/work/Team.INI");
    EXPECT_EQ(EnsureIniExtension(""), "");
    EXPECT_TRUE(IsPathInFolder("/home/a/Layouts/x.ini", "/home/a/layouts/"));
    EXPECT_TRUE(IsPathInFolder("C:\\p\\layouts\\x.ini", "C:/p/layouts"));
    EXPECT_FALSE(IsPathInFolder("/home/a/layouts/deeper/x.ini", "/home/a/layouts"));
    EXPECT_FALSE(IsPathInFolder("x.ini", "/home/a/layouts"));
}

class LayoutFileTest : public testing::Test {
protected:
    testsupport::TempDir dir_;
};

TEST_F(LayoutFileTest, SavedLayoutsAreIniFilesOfAtLeastFiveCharactersInByteOrder) {
    // ".ini" has four characters and is dropped; "a.ini" with five is the shortest name kept. Byte
    // order puts capital T before small a.
    for (const char* name : {"b.ini", "Team.INI", ".ini", "notes.txt", "a.ini"})
        testsupport::WriteWholeFile(dir_ / name, "[Window][A]\n");
    // A folder with a fitting name is listed as well, so a listed name is no promise that
    // ReadLayoutFile will accept it.
    fs::create_directories(dir_ / "sub.ini");
    EXPECT_EQ(SavedLayoutNames(dir_.Path()), (std::vector<std::string>{"Team.INI", "a.ini", "b.ini", "sub.ini"}));
    EXPECT_TRUE(SavedLayoutNames(dir_ / "missing").empty());
}

TEST_F(LayoutFileTest, WritesWholeThroughATemporaryFileAndKeepsTheOldOnFailure) {
    const fs::path file = dir_ / "imgui.ini";
    std::string error;
    ASSERT_TRUE(WriteLayoutFile(file, "first", error)) << error;
    // The second write meets an existing file, which shows that old content is replaced and not
    // appended to.
    ASSERT_TRUE(WriteLayoutFile(file, "second", error)) << error;
    EXPECT_EQ(testsupport::ReadWholeFile(file), "second");
    EXPECT_FALSE(fs::exists(dir_ / "imgui.ini.tmp"));
    // The parent folder is not created on demand, so this write fails and must leave a reason in
    // error.
    EXPECT_FALSE(WriteLayoutFile(dir_ / "missing" / "imgui.ini", "x", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(LayoutFileTest, ReadsOnlyBoundedRegularFilesAndNeverWaitsOnAPipe) {
    std::string text;
    testsupport::WriteWholeFile(dir_ / "a.ini", "[Window][A]\n");
    EXPECT_TRUE(ReadLayoutFile(dir_ / "a.ini", text));
    EXPECT_EQ(text, "[Window][A]\n");
    const fs::path fifo = dir_ / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadLayoutFile(fifo, text)) << "a pipe with no writer would hang a blocking read";
    EXPECT_FALSE(ReadLayoutFile(dir_.Path(), text));
    const fs::path big = dir_ / "big.ini";
    testsupport::WriteWholeFile(big, "x");
    // Growing the file by resizing puts it one byte over the limit without the test having to
    // build that much text.
    fs::resize_file(big, kMostCopiedLayoutBytes + 1);
    EXPECT_FALSE(ReadLayoutFile(big, text));
}

TEST_F(LayoutFileTest, SaveAndLoadCompletionsSayWhatHappened) {
    const std::string layouts = (dir_ / "layouts").string();
    fs::create_directories(layouts);
    // An empty result means there is nothing to tell the user; any other result is the message to
    // show.
    EXPECT_EQ(FinishSaveLayout({layouts + "/Team.INI"}, "[Window][A]\n", layouts), "");
    EXPECT_EQ(testsupport::ReadWholeFile(dir_ / "layouts" / "Team.INI"), "[Window][A]\n");
    // The chosen path has no ending, so both the written file and the message use mine.ini.
    const std::string outside = (dir_ / "mine").string();
    EXPECT_EQ(FinishSaveLayout({outside}, "[Window][B]\n", layouts),
              "Layout saved to " + outside +
                  ".ini. Window > Layouts lists its own folder only: open this one with Load Layout from File...");
    EXPECT_EQ(FinishSaveLayout({(dir_ / "missing" / "x").string()}, "t", layouts),
              "The layout could not be saved to " + (dir_ / "missing" / "x.ini").string());
    // With no path chosen nothing is saved, and that is not reported as a failure.
    EXPECT_EQ(FinishSaveLayout({}, "t", layouts), "");

    PendingLayoutText().clear();
    testsupport::WriteWholeFile(dir_ / "old.ini", "[Window][Session]\n");
    // Loading also migrates old window names, so the pending text differs from the file it came
    // from.
    EXPECT_EQ(FinishLoadLayout({(dir_ / "old.ini").string()}), "");
    EXPECT_EQ(PendingLayoutText(), "[Window][Media & Session]\n");
    PendingLayoutText().clear();
    testsupport::WriteWholeFile(dir_ / "empty.ini", "");
    // An empty file counts as unreadable; otherwise an empty layout would be left pending.
    EXPECT_EQ(FinishLoadLayout({(dir_ / "empty.ini").string()}),
              "No layout could be read from " + (dir_ / "empty.ini").string());
    EXPECT_TRUE(PendingLayoutText().empty());
}

TEST_F(LayoutFileTest, SetAsDefaultCopiesTheLayoutKeepsItsPathAndAppliesIt) {
    const fs::path profile = dir_ / "profile";
    fs::create_directories(profile);
    testsupport::WriteWholeFile(profile / kLayoutFileName, "[Window][Old]\n");
    const fs::path chosen = dir_ / "Team.ini";
    testsupport::WriteWholeFile(chosen, "[Window][Timeline]\nPos=1,2\n");
    PendingLayoutText().clear();
    SetLayoutAsDefault(profile, chosen);
    // The profile gets the chosen file's text unchanged, still with the old Timeline header. Only
    // the pending text below is migrated.
    EXPECT_EQ(testsupport::ReadWholeFile(profile / kLayoutFileName), "[Window][Timeline]\nPos=1,2\n");
    EXPECT_EQ(testsupport::ReadWholeFile(profile / kDefaultLayoutChoiceFileName), chosen.string()) << "no line end";
    EXPECT_EQ(PendingLayoutText(), "[Window][Timeline & Version Board]\nPos=1,2\n");
    PendingLayoutText().clear();
}

}  // namespace
