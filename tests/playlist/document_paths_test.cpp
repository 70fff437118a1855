/*
 * Checks how paths stored in a document become usable on the current system. Pure text helpers map
 * prefixes by rules, join and split folders and recognise absolute paths and web addresses.
 * ResolveLoadedPath is then tested on real files, where it joins relative paths to the document's
 * folder, uses a rule only if the mapped file exists, and records media it cannot find in the
 * manager.
 */
#include "playlist/document_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace {

// Leaves the rule's fourth member empty. An empty text for one system means that the rule is
// skipped when mapping for that system.
PathRule Rule(std::string from, std::string windows, std::string linux_text = {}) {
    return PathRule{std::move(from), std::move(windows), std::move(linux_text), {}};
}

TEST(MapPathByRulesTest, MapsPrefixesAtComponentBoundaries) {
    struct Case {
        const char* name;
        std::vector<PathRule> rules;
        std::string path;
        PathSystem target;
        // Index of the rule that was applied, or -1 when none was; the path then comes back
        // exactly as given, separators included.
        int32_t rule;
        std::string result;
    };
    // Where several rules match, the longest prefix wins whatever its position, and a tie goes to
    // the earlier rule. Windows targets ignore case. Linux targets respect it for prefixes such as
    // /MNT, but ignore it when the prefix begins with a drive or a server name. The output takes
    // the target's separators, also in the part after the prefix.
    const std::vector<Case> cases = {
        {"windows target, backslashes",
         {Rule("/mnt/projects/", "P:\\projects")},
         "/mnt/projects/show/a.mov",
         PathSystem::Windows,
         0,
         "P:\\projects\\show\\a.mov"},
        {"no boundary",
         {Rule("/mnt/projects/", "P:\\projects")},
         "/mnt/projectsX/a.mov",
         PathSystem::Windows,
         -1,
         "/mnt/projectsX/a.mov"},
        {"longest prefix wins",
         {Rule("/mnt", "M:"), Rule("/mnt/projects", "P:")},
         "/mnt/projects/a.mov",
         PathSystem::Windows,
         1,
         "P:\\a.mov"},
        {"equal length keeps the first",
         {Rule("/mnt/a", "X:"), Rule("/MNT/A", "Y:")},
         "/mnt/a/b",
         PathSystem::Windows,
         0,
         "X:\\b"},
        {"case folded for windows",
         {Rule("/MNT/Projects", "P:")},
         "/mnt/projects/a.mov",
         PathSystem::Windows,
         0,
         "P:\\a.mov"},
        {"case kept for linux",
         {Rule("/MNT/Projects", "P:", "/srv/p")},
         "/mnt/projects/a.mov",
         PathSystem::Linux,
         -1,
         "/mnt/projects/a.mov"},
        {"drive prefix folds for linux",
         {Rule("P:\\Projects", "", "/srv/projects")},
         "p:/projects/show/a.mov",
         PathSystem::Linux,
         0,
         "/srv/projects/show/a.mov"},
        {"server prefix folds for linux",
         {Rule("\\\\Server\\Share", "", "/mnt/share")},
         "//server/share\\x\\a.mov",
         PathSystem::Linux,
         0,
         "/mnt/share/x/a.mov"},
        {"linux target never writes a backslash",
         {Rule("D:/", "", "/mnt/d\\media\\")},
         "D:\\shows\\a.exr",
         PathSystem::Linux,
         0,
         "/mnt/d/media/shows/a.exr"},
        {"path equal to from",
         {Rule("/mnt/projects/", "P:\\projects")},
         "/mnt/projects",
         PathSystem::Windows,
         0,
         "P:\\projects"},
        {"empty target text skipped", {Rule("/mnt", "", "/srv")}, "/mnt/a", PathSystem::Windows, -1, "/mnt/a"},
        {"empty path", {Rule("/mnt", "M:")}, "", PathSystem::Windows, -1, ""},
        {"root rule", {Rule("/", "", "/srv/")}, "/a/b", PathSystem::Linux, 0, "/srv/a/b"},
    };
    for (const Case& c : cases) {
        const PathRuleMapping m = MapPathByRules(c.path, c.rules, c.target);
        EXPECT_EQ(m.rule_index, c.rule) << c.name;
        EXPECT_EQ(m.path, c.result) << c.name;
    }
}

TEST(DocumentPathTextTest, FoldersJoinsAndAbsoluteTexts) {
    // The flag decides whether a backslash separates folders: C:\a.qjl has the folder "C:" with it
    // and none without it. A file directly under the root keeps "/" as its folder, not an empty
    // text.
    EXPECT_EQ(FolderOfPath("a.qjl", true), "");
    EXPECT_EQ(FolderOfPath("/a.qjl", true), "/");
    EXPECT_EQ(FolderOfPath("C:\\a.qjl", true), "C:");
    EXPECT_EQ(FolderOfPath("C:\\a.qjl", false), "");
    EXPECT_EQ(FolderOfPath("/shows/ep1/day.qjl", false), "/shows/ep1");

    EXPECT_EQ(JoinFolderPath("", "plates/a.mov"), "plates/a.mov");
    EXPECT_EQ(JoinFolderPath("D:/shows/ep1", "plates/a.mov"), "D:/shows/ep1/plates/a.mov");
    // The folder already ends in a separator, so none is added.
    EXPECT_EQ(JoinFolderPath("D:\\", "a.mov"), "D:\\a.mov");

    // A drive letter with a colon is enough, even without a slash after it. A digit is not a drive
    // letter, so 1:/x is relative.
    for (const char* absolute : {"/a", "\\a", "C:x", "c:/x"}) EXPECT_TRUE(IsAbsolutePathText(absolute)) << absolute;
    for (const char* relative : {"", "a", "1:/x", "plates/a.mov"})
        EXPECT_FALSE(IsAbsolutePathText(relative)) << relative;

    for (const char* url : {"http://host/a.mov", "https://x/y", "rtmp://s/live", "file:///tmp/a.mov"})
        EXPECT_TRUE(IsUrlPathText(url)) << url;
    for (const char* path : {"C://x", "/tmp/a://b", "plates/a.mov", "1a://x"})
        EXPECT_FALSE(IsUrlPathText(path)) << path;
}

// An empty result means that no relative form exists and the full path has to be kept. Separators
// may differ or be doubled, but the folder must match whole components: /shotsA is not inside
// /shots.
TEST(DocumentPathTextTest, RelativeFormsOnlyBelowTheFolderAndExact) {
    struct Case {
        const char* path;
        const char* folder;
        const char* relative;
    };
    const Case cases[] = {
        {"/shots/A/a.exr", "/shots", "A/a.exr"},
        {"C:\\Shots\\A\\a.exr", "C:/Shots", "A/a.exr"},
        {"/shots//A/a.exr", "/shots/", "A/a.exr"},
        {"/Shots/A/a.exr", "/shots", ""},  // another folder on a case-sensitive disk
        {"/other/a.exr", "/shots", ""},    // a sibling keeps its full path: no ".."
        {"/shots", "/shots", ""},
        {"/shotsA/a.exr", "/shots", ""},
        {"D:/a.exr", "C:/", ""},
        {"/shots/a.exr", "shots", ""},  // a relative folder
        {"/shots/a.exr", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRelativePath(c.path, c.folder), c.relative) << c.path << " in " << c.folder;
}

TEST(DocumentPathTextTest, PathExistsSeesEveryKindWithoutOpeningIt) {
    testsupport::TempDir dir;
    const std::string file = (dir / "a.mov").string();
    testsupport::WriteWholeFile(file, "x");
    const std::string dangling = (dir / "dangling").string();
    // The link's target does not exist, so following the link would report it as missing; the link
    // itself has to count.
    std::filesystem::create_symlink(dir / "nowhere", dangling);
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(PathExists(file));
    EXPECT_TRUE(PathExists(dir.Path().string()));
    EXPECT_TRUE(PathExists(dangling));
    EXPECT_TRUE(PathExists(fifo));  // would block forever if it were opened
    EXPECT_FALSE(PathExists((dir / "missing").string()));
    EXPECT_FALSE(PathExists(""));
}

class ResolveLoadedPathTest : public ::testing::Test {
protected:
    testsupport::TempDir temp_;
    // Declared before manager_, so APPDATA already points into the temporary folder when the
    // manager is constructed.
    testsupport::ScopedEnv appdata_{"APPDATA", temp_.Path().string()};
    PlaylistManager manager_;
    // Carries the folder, the rules and a pointer to manager_, and gets media_missing set by the
    // calls, so results build up over several calls in one test.
    DocumentPathContext context_;

    void SetUp() override {
        context_.folder = (temp_ / "shows/ep1").string();
        context_.manager = &manager_;
        std::filesystem::create_directories(temp_ / "shows/ep1/plates");
        std::filesystem::create_directories(temp_ / "srv/show");
        testsupport::WriteWholeFile(temp_ / "shows/ep1/plates/a.mov", "x");
        testsupport::WriteWholeFile(temp_ / "srv/show/b.mov", "x");
    }
    std::string At(const std::string& relative) const { return (temp_ / relative).string(); }
};

TEST_F(ResolveLoadedPathTest, RelativeAndWindowsStylePathsJoinTheDocumentFolder) {
    EXPECT_EQ(ResolveLoadedPath("plates/a.mov", context_), At("shows/ep1/plates/a.mov"));
    // On this system a backslash is an ordinary character in file names, so the file is found only
    // if the text is converted first.
    EXPECT_EQ(ResolveLoadedPath("plates\\a.mov", context_), At("shows/ep1/plates/a.mov"));
    EXPECT_EQ(ResolveLoadedPath(At("shows/ep1/plates/a.mov"), context_), At("shows/ep1/plates/a.mov"));
    EXPECT_FALSE(context_.media_missing);
    EXPECT_TRUE(manager_.MissingMediaPaths.empty());
}

TEST_F(ResolveLoadedPathTest, RulesApplyOnlyWhenTheMappedFileExists) {
    // The document's path differs in case from the rule, but a drive prefix ignores case:
    // p:\projects\show\b.mov becomes srv/show/b.mov under the temporary folder, which SetUp
    // created.
    context_.rules = {Rule("P:\\Projects", "P:\\Projects", At("srv"))};
    EXPECT_EQ(ResolveLoadedPath("p:\\projects\\show\\b.mov", context_), At("srv/show/b.mov"));
    EXPECT_FALSE(context_.media_missing);

    // Mapped but absent: the document's own path is kept and recorded, with
    // slashes, and the mapped path is never returned.
    EXPECT_EQ(ResolveLoadedPath("P:\\Projects\\show\\gone.mov", context_), "P:/Projects/show/gone.mov");
    EXPECT_TRUE(context_.media_missing);
    // Only the absent file is listed; the path that was mapped and found earlier left no entry.
    EXPECT_EQ(manager_.MissingMediaPaths, std::set<std::string>{"P:/Projects/show/gone.mov"});
}

TEST_F(ResolveLoadedPathTest, EmptyPathsAndUrls) {
    // An empty kept-notes path names the document's folder, which exists.
    EXPECT_EQ(ResolveLoadedPath("", context_), context_.folder + "/");
    // Without a folder there is nothing to join, so an empty path stays empty and is not reported
    // as missing media.
    context_.folder.clear();
    EXPECT_EQ(ResolveLoadedPath("", context_), "");
    EXPECT_FALSE(context_.media_missing);

    // A web address is never taken as media, nor as a relative path.
    EXPECT_EQ(ResolveLoadedPath("https://example.com/a.mov", context_), "");
    // The refused address is not recorded as missing either.
    EXPECT_TRUE(manager_.MissingMediaPaths.empty());
}

}  // namespace
