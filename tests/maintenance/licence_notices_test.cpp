// The licence notices beside the program: finding them and reading one for
// display, refusing names, links, FIFOs, big and binary files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "maintenance/licence_notices.h"
#include "maintenance/whats_new.h"
#include "tests/support/temp_dir.h"

namespace {

// Binary mode writes the bytes as given, so a "\r\n" in a test's text reaches the reader unchanged
// on every platform. The stream is a temporary that closes at the end of the statement, so the
// file is complete when this returns.
void WriteNotice(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Each test runs on its own instance, so the links, FIFOs and extra files one test adds are not
// seen by the next. "zlib.md" is written before "Alpha.md" so that the sorted order the tests
// expect differs from the order of creation.
class LicenceNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.Path() / "licenses";
        std::filesystem::create_directories(folder);
        // The carriage return and the tab are here for the display test, which expects them back
        // as a plain line end and four spaces.
        WriteNotice(folder / kNoticesMainFile, "# Notices\r\n\tlist\n");
        WriteNotice(folder / "zlib.md", "zlib");
        WriteNotice(folder / "Alpha.md", "alpha");
    }
    testsupport::TempDir dir;
    std::filesystem::path folder;
};

TEST_F(LicenceNoticesTest, FindsTheFolderBesideTheProgramMainFileFirst) {
    // The link has a plain name and points at an existing regular file, so only a check that does
    // not follow links keeps it off the list. The subfolder must stay off it too.
    std::filesystem::create_symlink("/etc/passwd", folder / "passwd.md");
    std::filesystem::create_directories(folder / "sub");
    const NoticesLookup lookup = FindThirdPartyNotices(dir.Path().string(), IsRegularFile, ListFolderEntries);
    EXPECT_EQ(lookup.folder, folder.string());
    EXPECT_EQ(lookup.files, (std::vector<std::string>{kNoticesMainFile, "Alpha.md", "zlib.md"}));
    // A program folder without notices is an ordinary outcome: the lookup comes back with an empty
    // folder, which callers can test for.
    EXPECT_TRUE(
        FindThirdPartyNotices((dir.Path() / "nowhere").string(), IsRegularFile, ListFolderEntries).folder.empty());
}

TEST_F(LicenceNoticesTest, TheFolderHelpersSeeNoLinksAndTheLookupAsksThem) {
    // Both links lead to things that would be accepted if opened directly, so a helper that
    // followed links would fail the checks below.
    std::filesystem::create_symlink(folder / "zlib.md", folder / "link.md");
    std::filesystem::create_symlink(folder, dir.Path() / "folder-link");
    EXPECT_TRUE(IsRegularFile((folder / "zlib.md").string()));
    EXPECT_FALSE(IsRegularFile((folder / "link.md").string())) << "a link is not a regular file";
    EXPECT_FALSE(IsRegularFile(folder.string()));
    EXPECT_FALSE(IsRegularFile((folder / "missing.md").string()));

    // Collected into a map because the order of the lister's entries is not part of what is
    // checked here; sorting shows up only in the lookup's result. The link is still listed, marked
    // as not regular, and leaving it out is left to the lookup.
    std::map<std::string, bool> listed;
    for (const FolderEntry& entry : ListFolderEntries(folder.string())) {
        listed[entry.name] = entry.regular;
        EXPECT_EQ(entry.path, (folder / entry.name).string());
    }
    EXPECT_EQ(listed, (std::map<std::string, bool>{
                          {kNoticesMainFile, true}, {"Alpha.md", true}, {"link.md", false}, {"zlib.md", true}}));
    EXPECT_TRUE(ListFolderEntries((dir.Path() / "folder-link").string()).empty()) << "a linked folder is not listed";
    // A plain file, a linked folder and the root all give the same empty list as a folder with
    // nothing in it, so the result alone does not tell a caller which case it met.
    EXPECT_TRUE(ListFolderEntries((folder / "zlib.md").string()).empty());
    EXPECT_TRUE(ListFolderEntries("/").empty()) << "the root is a mount point";

    // The lookup keeps what the lister calls regular, not what is on disk.
    const FolderLister one_entry = [](const std::string& at) {
        // "Alpha.md" and "zlib.md" are still on disk but missing from this answer, and "dir.md" is
        // named but not regular. Only the main file may therefore come out of the lookup.
        return std::vector<FolderEntry>{{kNoticesMainFile, true, at + "/" + kNoticesMainFile}, {"dir.md", false, ""}};
    };
    EXPECT_EQ(FindThirdPartyNotices(dir.Path().string(), IsRegularFile, one_entry).files,
              (std::vector<std::string>{kNoticesMainFile}));
    // The real lister would still find the three files; the folder stays empty because the first
    // helper turns down every path it is asked about.
    EXPECT_TRUE(FindThirdPartyNotices(
                    dir.Path().string(), [](const std::string&) { return false; }, ListFolderEntries)
                    .folder.empty())
        << "nothing is found when no candidate is a regular file";
}

TEST_F(LicenceNoticesTest, ShowsTextCleanedAndRefusesWhatIsNotAPlainFileOfTheFolder) {
    // Reading cleans control characters but leaves Markdown alone: the "#" is still there. Turning
    // headings and lists into readable text is the separate step done by ReadableNoticeText.
    const NoticeFileResult main = ReadNoticeFile(folder.string(), kNoticesMainFile, kNoticeReadLimit);
    EXPECT_EQ(main.state, kNoticeShown);
    EXPECT_EQ(main.text, "# Notices\n    list\n");
    // The first name would lead back to an existing file of this very folder, so it must be
    // refused for its form and not for where it ends up. The other three cover a leading dot, a
    // slash and an empty name.
    for (const char* name : {"../licenses/zlib.md", ".hidden", "a/b", ""}) {
        const NoticeFileResult refused = ReadNoticeFile(folder.string(), name, kNoticeReadLimit);
        EXPECT_EQ(refused.state, kNoticeRefused) << name;
        EXPECT_EQ(refused.message, "Not shown: this name is not a file of the notices folder.");
    }
    // This name passes as plain, so here the refusal comes from what lies on disk under it.
    std::filesystem::create_symlink("/etc/passwd", folder / "link.md");
    EXPECT_EQ(ReadNoticeFile(folder.string(), "link.md", kNoticeReadLimit).state, kNoticeRefused);
    // A FIFO swapped in never blocks the reader.
    ASSERT_EQ(::mkfifo((folder / "fifo.md").c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until some process opens it for writing. None does
    // here, so a blocking open would hang the test instead of failing it. The state is unreadable,
    // not refused, since the name itself is fine.
    const NoticeFileResult fifo = ReadNoticeFile(folder.string(), "fifo.md", kNoticeReadLimit);
    EXPECT_EQ(fifo.state, kNoticeUnreadable);
    EXPECT_EQ(fifo.message, "This file can no longer be read.");
    EXPECT_EQ(ReadNoticeFile((dir.Path() / "gone").string(), "zlib.md", kNoticeReadLimit).message,
              "The notices' folder can no longer be read.");
}

TEST_F(LicenceNoticesTest, SizeAndBinaryLimits) {
    // The limit is inclusive: 100 bytes under a limit of 100 are shown, 101 are not, and the
    // message gives both the real size and the limit passed in.
    WriteNotice(folder / "exact.md", std::string(100, 'a'));
    WriteNotice(folder / "big.md", std::string(101, 'a'));
    EXPECT_EQ(ReadNoticeFile(folder.string(), "exact.md", 100).state, kNoticeShown);
    const NoticeFileResult big = ReadNoticeFile(folder.string(), "big.md", 100);
    EXPECT_EQ(big.state, kNoticeTooLarge);
    EXPECT_EQ(big.message, "File too large: 101 bytes. The viewer shows files of up to 100 bytes.");
    // Pins how far the search for a NUL byte reaches. Index 8191 is the last of the first 8192
    // bytes, so that file counts as binary; index 8192 is the first byte past them, so the other
    // file is shown although it holds a NUL.
    std::string early(9000, 'a');
    early[8191] = '\0';
    std::string late(9000, 'a');
    late[8192] = '\0';
    WriteNotice(folder / "early.md", early);
    WriteNotice(folder / "late.md", late);
    EXPECT_EQ(ReadNoticeFile(folder.string(), "early.md", kNoticeReadLimit).state, kNoticeBinary);
    EXPECT_EQ(ReadNoticeFile(folder.string(), "late.md", kNoticeReadLimit).state, kNoticeShown);
}

TEST(NoticeNamesTest, OrderAndPlainNames) {
    // The main file goes first whichever side of the comparison it is on, even though the other
    // name could sort before it.
    EXPECT_TRUE(NoticeFilesOrder(kNoticesMainFile, "a.md"));
    EXPECT_FALSE(NoticeFilesOrder("a.md", kNoticesMainFile));
    // Compared by bytes, "ABD.md" would come first, as "A" is 65 and "a" is 97. Ignoring case, the
    // third letter decides: c before d.
    EXPECT_TRUE(NoticeFilesOrder("abc.md", "ABD.md"));
    EXPECT_TRUE(NoticeFilesOrder("ab", "abc"));
    EXPECT_TRUE(NoticeFilesOrder("AB", "ab")) << "equal without case: by bytes";
    // A delete character or a colon is enough to refuse a name, even without a slash in it.
    EXPECT_FALSE(IsPlainNoticeName("a\x7f"));
    EXPECT_FALSE(IsPlainNoticeName("c:x"));
    EXPECT_TRUE(IsPlainNoticeName("libssl3.md"));
}

// What the notices script writes, as a reader sees it: the licence text
// inside a fence is kept to the letter, even lines that look like Markdown.
TEST(NoticeNamesTest, MarkdownReadsAsTextAndFilesByTheirLibrary) {
    // The expected texts show the rules: a heading loses its "#" only when a space follows, so
    // "#hashtag" stays; "- " becomes a bullet; fence lines disappear. Wrapped paragraph lines are
    // joined with a space, but the line after a list item is not joined to it. A missing final
    // newline is added.
    const struct {
        const char* markdown;
        const char* readable;
    } cases[] = {
        {"# libssl3 3.0.11\n\n```\nFormat: x\n# not a heading\n- not an item\n```\n",
         "libssl3 3.0.11\n\nFormat: x\n# not a heading\n- not an item\n"},
        {"## Libraries\n- zlib1g 1:1.2.13\n#hashtag\n", "Libraries\n\xE2\x80\xA2 zlib1g 1:1.2.13\n#hashtag\n"},
        {"no newline at the end", "no newline at the end\n"},
        // A paragraph wrapped by its writer reads as one line for the pane to wrap.
        {"Uses the libraries below. Each one's licence and copyright\nnotice is listed.\n\nNext one.\n- a\nb\n",
         "Uses the libraries below. Each one's licence and copyright notice is listed.\n\nNext one.\n\xE2\x80\xA2 "
         "a\nb\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadableNoticeText(c.markdown), c.readable) << c.markdown;
    // Only the ".md" ending is dropped, the main file has a fixed label, and a name with another
    // ending is shown whole.
    EXPECT_EQ(NoticeFileLabel("libavcodec59.md"), "libavcodec59");
    EXPECT_EQ(NoticeFileLabel(kNoticesMainFile), "All libraries");
    EXPECT_EQ(NoticeFileLabel("notes.txt"), "notes.txt");
}

TEST(WhatsNewTest, NotesTextVersionLineAndTitles) {
    WhatsNewList notes;
    // Sections without items leave out their heading as well. "New" comes before "Fixed" although
    // it is filled later here, and a blank line stands only between sections.
    notes.fixed_items = {"One."};
    EXPECT_EQ(ComposeReleaseNotesText(notes), "Fixed\n- One.\n");
    notes.new_items = {"A.", "B."};
    EXPECT_EQ(ComposeReleaseNotesText(notes), "New\n- A.\n- B.\n\nFixed\n- One.\n");
    EXPECT_EQ(ComposeReleaseNotesText(WhatsNewList{}), "");
    // Counts the items built into the program over all three sections, so this number has to
    // change together with that list.
    EXPECT_EQ(
        WhatsNewItems().new_items.size() + WhatsNewItems().improved_items.size() + WhatsNewItems().fixed_items.size(),
        7u);
    EXPECT_EQ(VersionLine("1.0", "1.0.0630"), "Version 1.0 (build 630)");
    // The build number is the last of exactly three numeric parts. Too few or too many parts, an
    // empty part or a letter give an empty string.
    for (const char* bad : {"", "1.0", "1.0.0.1", "1..0", "1.0.a"}) EXPECT_EQ(BuildNumberOf(bad), "") << bad;
    // Leading zeros are dropped, as in 0630 to 630, but one digit remains when all are zeros.
    EXPECT_EQ(BuildNumberOf("1.0.000"), "0");
    // An empty version drops out together with the space before it, while the part from "###" on
    // is the same in both titles.
    EXPECT_EQ(InstalledNotesTitle("1.0"), "What's new in Dovrane Review 1.0###InstalledNotes");
    EXPECT_EQ(InstalledNotesTitle(""), "What's new in Dovrane Review###InstalledNotes");
}

}  // namespace
