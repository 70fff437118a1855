/*
 * These tests fix how path texts are split, compared and shown on Linux, where file names are
 * case-sensitive and a backslash is an ordinary byte. Some helpers still take Windows spellings,
 * since a path may come from another system, and the tables show which ones do. Most cases are
 * made-up texts that need no file; FileHasSize is tested on real entries in a temporary folder.
 * The later tests build on the earlier rules: paths are the same when their normalized keys are,
 * and the first spelling is the one kept.
 */
#include "foundation/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/path_rules.h"
#include "tests/support/temp_dir.h"

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

// Both separators count here, and the last of either kind decides, so the mixed "C:\shots/a.exr"
// gives "a.exr". A path that ends in a separator has an empty file name.
TEST(PathNames, FileNameOf) {
    const TextCase cases[] = {
        {R"(C:\shots\a.exr)", "a.exr"},
        {"C:/shots/", ""},
        {"a.exr", "a.exr"},
        {R"(C:\shots/a.exr)", "a.exr"},
        {"/home/me/Shot.mov", "Shot.mov"},
        {"", ""},
        {"/", ""},
        {"name with spaces.mov", "name with spaces.mov"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(FileNameOf(c.input), c.expected) << c.input;
}

// With the flag off, a backslash belongs to the name, so a Linux file called "odd\name.exr" keeps
// its whole name.
TEST(PathNames, FileNameAfterSeparatorTakesBackslashOnlyWhenAsked) {
    EXPECT_EQ(FileNameAfterSeparator(R"(C:\shots\a.exr)", false), R"(C:\shots\a.exr)");
    EXPECT_EQ(FileNameAfterSeparator(R"(C:\shots\a.exr)", true), "a.exr");
    EXPECT_EQ(FileNameAfterSeparator(R"(/plates/odd\name.exr)", false), R"(odd\name.exr)");
    EXPECT_EQ(FileNameAfterSeparator("/plates/", false), "");
}

// The separator before the name is dropped, which turns "C:\" into "C:". The root "/" is the
// exception and is kept; a lone leading backslash gives an empty folder instead.
TEST(PathNames, FolderOf) {
    const TextCase cases[] = {
        {R"(C:\shots\a.exr)", R"(C:\shots)"},
        {"a.exr", ""},
        {R"(\a.exr)", ""},
        {R"(C:\)", "C:"},
        {"/home/me/a.exr", "/home/me"},
        {"/a.exr", "/"},  // the root folder, so a path joined to it stays absolute
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(FolderOf(c.input), c.expected) << c.input;
}

// The extension follows the last dot of the file name, in lower case. A dot that begins the name
// starts no extension, nor does a dot in a folder's name, as in "D:\x.y\file". "C:.hidden" does
// give "hidden", because the colon is no separator and the dot is therefore not the first byte.
TEST(PathExtensions, FileExtensionNoDot) {
    const TextCase cases[] = {
        {R"(D:\x\Clip.MOV)", "mov"},
        {R"(D:\x\.profile)", ""},
        {R"(D:\x\file.)", ""},
        {R"(D:\x.y\file)", ""},
        {"a.tar.GZ", "gz"},
        {"/x/..", ""},
        {"/x/.", ""},
        {"/x/dir/", ""},
        {"", ""},
        // Colons are ordinary in Linux file names: no drive, no named stream.
        {"/renders/shot_10:30.EXR", "exr"},
        {"/x/clip.mov:meta", "mov:meta"},
        {"C:.hidden", "hidden"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(FileExtensionNoDot(c.input), c.expected) << c.input;
}

// The answers match those of FileExtensionNoDot on the inputs the two tables share, including the
// colon case.
TEST(PathExtensions, LowerExtensionOf) {
    const TextCase cases[] = {
        {R"(D:\x\Clip.MOV)", "mov"}, {".profile", ""},      {R"(D:\x.y\file)", ""},  {"file.", ""}, {"", ""},
        {"/x/.hidden", ""},          {"/x/a.b.Tif", "tif"}, {"C:.hidden", "hidden"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(LowerExtensionOf(c.input), c.expected) << c.input;
}

// A key is the path text byte for byte: no folding, no resolving of "..", no joining of double
// slashes. Two spellings of one file therefore have different keys until something else normalizes
// them.
TEST(PathKeys, NormalizePathKeyKeepsThePathAsItIs) {
    // Should folding be switched on, the build stops here rather than leaving the expectations
    // below to fail one by one.
    static_assert(!kPathKeysFoldCase);
    EXPECT_EQ(NormalizePathKey(R"(C:\Shots\..\A.EXR)"), R"(C:\Shots\..\A.EXR)");  // "\" is a name byte
    EXPECT_EQ(NormalizePathKey("/plates//x/./a.exr"), "/plates//x/./a.exr");
    // Linux names are case-sensitive: two clips, two keys.
    EXPECT_NE(NormalizePathKey("/shots/Shot.mov"), NormalizePathKey("/shots/shot.mov"));
    EXPECT_NE(NormalizePathKey(R"(\shots\Shot.mov)"), NormalizePathKey("/shots/Shot.mov"));
}

// Resolving is done on the text alone, without asking the disk. Backslashes become slashes, and
// ".." takes away the folder before it but cannot climb above the root. A relative path keeps the
// ".." it cannot resolve: "../a/../../b" gives "../../b". A path that ends in "." or ".." names a
// folder, so "a/b/.." becomes "a/" with its slash.
TEST(PathKeys, NormalizePathLexically) {
    struct Case {
        const char* path;
        bool lower;
        const char* expected;
    };
    const Case cases[] = {
        {R"(C:\a\.\b\..\c\)", false, "C:/a/c/"},
        {"a/..", false, "."},
        {"a/../..", false, ".."},
        {"", false, ""},
        {R"(C:\Shots\..\A.EXR)", true, "c:/a.exr"},
        {R"(C:\Shots\..\A.EXR)", kPathKeysFoldCase, "C:/A.EXR"},
        {"/..", false, "/"},
        {"/../a/./b//c", false, "/a/b/c"},
        {"//srv///x", false, "/srv/x"},
        {"a/b/..", false, "a/"},
        {"a/b/../", false, "a/"},
        {"a/.", false, "a/"},
        {"./", false, "."},
        {"../", false, ".."},
        {"../a/../../b", false, "../../b"},
        {".", false, "."},
        {"/", false, "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizePathLexically(c.path, c.lower), c.expected) << c.path;
    }
}

// The path must be absolute and end in .html, .pdf or .csv, in either letter case. The extension
// is taken from the file name, so "/out.pdf/notes" is refused.
TEST(PathChecks, IsAbsoluteNotesExportPath) {
    struct Case {
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {"/tmp/n.html", true},
        {"/out/Notes.PDF", true},
        {"/out/notes.csv", true},
        {"out/notes.pdf", false},
        {"/out/n.htm", false},
        {"/out.pdf/notes", false},
        {"/out/notes", false},
        {"", false},
        // Drive and network forms name no absolute place on this system.
        {"C:/out/Notes.PDF", false},
        {R"(\\server\share\n.csv)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAbsoluteNotesExportPath(c.path), c.expected) << c.path;
    // A request that may name another system's places takes its roots too.
    const Case other_roots[] = {
        {"C:/out/Notes.PDF", true}, {R"(c:\out\n.csv)", true}, {R"(\\srv\n.html)", true},  {"/out/n.pdf", true},
        {"C:out/n.pdf", false},     {R"(\srv\n.html)", false}, {R"(C:\out.pdf\n)", false}, {"1:/out/n.pdf", false},
    };
    // With the flag set, a drive root needs a letter, a colon and a separator. "C:out/n.pdf" is
    // relative to the drive's current folder and "\srv" with one backslash is no network root, so
    // both are refused.
    for (const Case& c : other_roots) EXPECT_EQ(IsAbsoluteNotesExportPath(c.path, true), c.expected) << c.path;
}

// The size must match exactly, and the entry must be a regular file itself, not something a link
// leads to.
TEST(PathChecks, FileHasSize) {
    testsupport::TempDir dir;
    const std::string file = (dir / "clip.bin").string();
    testsupport::WriteWholeFile(file, "12345");
    std::filesystem::create_symlink(file, dir / "link.bin");
    std::filesystem::create_directory(dir / "folder");

    EXPECT_TRUE(FileHasSize(file, 5));
    EXPECT_FALSE(FileHasSize(file, 4));
    EXPECT_FALSE(FileHasSize((dir / "link.bin").string(), 5)) << "a link is not the file";
    // Size 0 is asked for on purpose: a folder, a missing file or an empty path must not pass for
    // an empty file.
    EXPECT_FALSE(FileHasSize((dir / "folder").string(), 0));
    EXPECT_FALSE(FileHasSize((dir / "missing").string(), 0));
    EXPECT_FALSE(FileHasSize("", 0));
}

}  // namespace

// Paths are compared after normalizing, but returned as they were given and in their order. The
// nine inputs hold four spellings of "/m/a.mov", of which the first stays, so six remain.
TEST(UniquePathsByKey, KeepsTheFirstOfPathsWithTheSameKey) {
    const std::vector<std::string> paths = {"/m/a.mov", "/m/./a.mov", "/m/x/../a.mov", "/m//a.mov",  "/m/A.mov",
                                            "/m/b.mov", "/m\\b.mov",  "/m/shot.mov",   "/m/Shot.mov"};
    // Letter case and "\" tell files apart on this system.
    EXPECT_EQ(
        UniquePathsByKey(paths, kPathKeysFoldCase),
        (std::vector<std::string>{"/m/a.mov", "/m/A.mov", "/m/b.mov", "/m\\b.mov", "/m/shot.mov", "/m/Shot.mov"}));
    // Asked to fold case, the later spelling goes.
    EXPECT_EQ(UniquePathsByKey({"/m/Shot.mov", "/m/./shot.mov", "/m/b.mov"}, true),
              (std::vector<std::string>{"/m/Shot.mov", "/m/b.mov"}));
}

// The home folder must match whole path parts: "/home/ann2" begins with the text "/home/ann" but
// is another folder. A slash at the end of the home makes no difference, and a home of "/" or an
// empty one shortens nothing, since otherwise every absolute path would match.
TEST(PathWithHomeAsTilde, WritesTheHomePartOnlyWhenThePathIsInsideIt) {
    const struct {
        const char* path;
        const char* home;
        const char* shown;
    } cases[] = {
        {"/home/ann/.config/DovraneReview/layouts", "/home/ann", "~/.config/DovraneReview/layouts"},
        {"/home/ann/.config/x", "/home/ann/", "~/.config/x"},
        {"/home/ann", "/home/ann", "~"},
        {"/home/ann2/layouts", "/home/ann", "/home/ann2/layouts"},
        {"/srv/layouts", "/home/ann", "/srv/layouts"},
        {"/srv/layouts", "/", "/srv/layouts"},
        {"/srv/layouts", "", "/srv/layouts"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathWithHomeAsTilde(c.path, c.home), c.shown) << c.path << " in " << c.home;
}
