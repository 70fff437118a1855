/*
 * Builds small source trees, copies them and compares the names, modes, counters and error texts
 * that come out. CopyFolderTree does the walk; its plan can leave names out and can bring its own
 * function for copying a file. CopyRegularFileOwnerOnly is also tried alone, on names that are not
 * regular files. The trees hold links and pipes because following the one or opening the other
 * would leave the tree or block.
 */
#include "platform/folder_tree_copy.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void PutFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary object, so the file is flushed and closed at the end of this
    // statement, before a copy reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A set of relative paths compares equal whatever order the folder is read in. The iterator lists
// links without entering them, so a link copied by mistake would appear as one more name.
std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(entry.path(), root).string());
    return names;
}

// Uses lstat, so a link would show its own mode and not its target's. The mask keeps the setuid,
// setgid and sticky bits, so a stray one fails the comparison.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

}  // namespace

TEST(CopyFolderTree, CopiesRegularFilesOwnerOnlyAndLeavesLinksAndPipesBehind) {
    testsupport::TempDir temp;
    const fs::path source = temp / "source";
    PutFile(source / "a.txt", "abc");
    PutFile(source / "sub" / "skipme", "kept below the top");
    PutFile(source / "skipme", "left out");
    PutFile(temp / "outside.txt", "secret");
    fs::create_symlink(temp / "outside.txt", source / "link.txt");
    // Leads back to the folder that holds the source itself: a walk that followed it would come
    // round to the same tree again.
    fs::create_directory_symlink(temp.Path(), source / "link_dir");
    ASSERT_EQ(::mkfifo((source / "pipe").c_str(), 0600), 0);

    FolderCopyPlan plan;
    // Counts for the top level only: source/skipme is left out while sub/skipme is copied.
    plan.skipped_names = {"skipme"};
    FolderCopyCounters counters;
    std::string error;
    ASSERT_TRUE(CopyFolderTree(source.string(), (temp / "target").string(), true, plan, counters, error)) << error;

    EXPECT_EQ(TreeOf(temp / "target"), (std::set<std::string>{"a.txt", "sub", "sub/skipme"}));
    EXPECT_EQ(counters.files, 2u);
    // 3 bytes of "abc" and 18 of "kept below the top"; the skipped file and the link's target add
    // nothing.
    EXPECT_EQ(counters.bytes, 3u + 18u);
    EXPECT_EQ(ModeOf(temp / "target" / "a.txt"), 0600u);
    EXPECT_EQ(ModeOf(temp / "target" / "sub"), 0700u);
}

TEST(CopyRegularFileOwnerOnly, RefusesWhatIsNotARegularFileWithoutWaiting) {
    testsupport::TempDir temp;
    PutFile(temp / "real", "x");
    fs::create_symlink(temp / "real", temp / "link");
    ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
    // A plain open of a pipe for reading waits for a writer, and none comes here, so a copier that
    // did so would hang the test. A link to a regular file and a missing name give the same
    // outcome as the pipe.
    for (const char* name : {"link", "pipe", "gone"}) {
        uint64_t bytes = 0;
        std::string error;
        EXPECT_EQ(CopyRegularFileOwnerOnly((temp / name).string(), (temp / (std::string(name) + ".copy")).string(),
                                           bytes, error),
                  FileCopyOutcome::NotRegular)
            << name;
        // Looks at the name itself, so even a dangling link left as the copy would be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp / (std::string(name) + ".copy")))) << name;
    }
}

TEST(CopyFolderTree, NamesTheStepThatFailed) {
    testsupport::TempDir temp;
    PutFile(temp / "source" / "a.txt", "a");
    PutFile(temp / "target" / "a.txt", "already here");
    PutFile(temp / "plain_file", "");
    const std::string source = (temp / "source").string();
    struct Case {
        std::string source;
        std::string target;
        std::string error_start;
    };
    // One case for each step: a file that is already there, a folder that cannot be made below a
    // plain file, and a source that cannot be listed.
    const Case cases[] = {
        {source, (temp / "target").string(), "cannot copy " + source + "/a.txt: "},  // never overwrites
        {source, (temp / "plain_file" / "sub").string(),
         "cannot create " + (temp / "plain_file" / "sub").string() + ": "},
        {(temp / "missing").string(), (temp / "fresh").string(), "cannot list " + (temp / "missing").string() + ": "},
    };
    for (const Case& c : cases) {
        FolderCopyCounters counters;
        std::string error;
        EXPECT_FALSE(CopyFolderTree(c.source, c.target, true, FolderCopyPlan{}, counters, error));
        // With start position 0, rfind can match only at the front: 0 means the error begins with
        // this text.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
        EXPECT_GT(error.size(), c.error_start.size()) << "the system's reason follows";
    }
    EXPECT_EQ(testsupport::ReadWholeFile(temp / "target" / "a.txt"), "already here");
}

TEST(CopyFolderTree, AFailingCopierStopsTheWalkWithItsReason) {
    testsupport::TempDir temp;
    PutFile(temp / "source" / "a.txt", "a");
    FolderCopyPlan plan;
    // Fails without filling in its error text, so the words "copy refused" expected below come
    // from CopyFolderTree.
    plan.copy_file = [](const std::string&, const std::string&, std::string&) { return false; };
    FolderCopyCounters counters;
    std::string error;
    EXPECT_FALSE(CopyFolderTree((temp / "source").string(), (temp / "target").string(), false, plan, counters, error));
    EXPECT_EQ(error, "cannot copy " + (temp / "source" / "a.txt").string() + ": copy refused");
    EXPECT_EQ(counters.files, 0u);
}
