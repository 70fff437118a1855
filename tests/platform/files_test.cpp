/*
 * Runs the file writers against a real file system and judges them by what is left on disk as well
 * as by the result they return. A replacement goes through a sibling named target plus ".tmp", so
 * many tests look at both names afterwards. Failures are provoked with real obstacles, such as a
 * folder, a link or a lowered size limit, and the failure value tells which stage stopped. The
 * umask and the size limit belong to the whole process, so the tests that change them put them
 * back before they read the disk.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

namespace {

// Follows links. If stat fails, the zeroed struct gives 0, which matches none of the modes
// expected below.
mode_t PermissionBits(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits: a regular file's 0100600 becomes 0600.
    return info.st_mode & 0777;
}

// Makes every write past `bytes` fail with EFBIG, as a full disk would, for the
// life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Crossing the limit raises SIGXFSZ, which by default ends the process. Only with the
        // signal ignored does write return an error that the code under test can handle.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Lowers the soft limit alone. The hard limit keeps its old value, so the destructor can
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so the signal's default action is never in force
    // together with the low limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

}  // namespace

TEST(ReplaceFileDurably, CreatesThenReplacesAndLeavesNoTemporary) {
    TempDir dir;
    const std::string target = (dir / "settings.json").string();

    ASSERT_TRUE(ReplaceFileDurably(target, "first").Succeeded());
    EXPECT_EQ(ReadWholeFile(target), "first");

    const FileReplaceResult second = ReplaceFileDurably(target, "second, longer");
    ASSERT_TRUE(second.Succeeded()) << second.error;
    EXPECT_EQ(ReadWholeFile(target), "second, longer");
    // The result names the temporary even after success, when no file of that name exists any
    // more.
    EXPECT_EQ(second.temporary_path, target + ".tmp");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

// The program's own files are 0600 whatever the umask; an exported file gets
// what the user's umask allows.
TEST(ReplaceFileDurably, KeepsItsOwnFilesToTheOwnerAndGivesExportsTheUmasksMode) {
    struct Case {
        mode_t umask;
        mode_t exported;
    };
    // An export gets 0666 less the umask: 022 gives 0644, 002 gives 0664 and 077 gives 0600. The
    // first two would also show up in the program's own files if their mode were left to the
    // umask.
    for (const Case& c : {Case{022, 0644}, Case{002, 0664}, Case{077, 0600}}) {
        TempDir dir;
        // The calls under the changed umask use EXPECT, not ASSERT: an early return would leave
        // this umask in force for the tests that follow.
        const mode_t before = ::umask(c.umask);
        EXPECT_TRUE(ReplaceFileDurably((dir / "kept.json").string(), "{}").Succeeded());
        EXPECT_TRUE(CreateFileDurably((dir / "new.json").string(), "{}").Succeeded());
        EXPECT_TRUE(ReplaceFileDurably((dir / "export.csv").string(), "a", FileAccess::Exported).Succeeded());
        ::umask(before);
        EXPECT_EQ(PermissionBits(dir / "kept.json"), 0600u) << c.umask;
        EXPECT_EQ(PermissionBits(dir / "new.json"), 0600u) << c.umask;
        EXPECT_EQ(PermissionBits(dir / "export.csv"), c.exported) << c.umask;
    }
}

// A file of a profile that is not there has no path: never ".tmp" in the working folder.
TEST(ReplaceFileDurably, RefusesAnEmptyPath) {
    const FileReplaceResult result = ReplaceFileDurably("", "{}");
    EXPECT_EQ(result.failure, FileReplaceFailure::OpenTemporary);
    EXPECT_FALSE(fs::exists(".tmp"));
}

TEST(ReplaceFileDurably, LeftoverTemporaryIsReplacedAndALinkThereIsNeverFollowed) {
    TempDir dir;
    const std::string target = (dir / "a.json").string();
    const fs::path victim = dir / "victim.txt";
    WriteWholeFile(victim, "keep me");
    // The link sits exactly where the temporary goes. Writing through it would change victim.txt,
    // and renaming it would make the target itself a link; the checks below rule out both.
    fs::create_symlink(victim, target + ".tmp");

    ASSERT_TRUE(ReplaceFileDurably(target, "new").Succeeded());
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(ReadWholeFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(target));
}

// Each failure leaves the old content in place and no temporary file behind.
TEST(ReplaceFileDurably, FailureAtRenameKeepsTheOldTarget) {
    TempDir dir;
    const fs::path target = dir / "busy";
    // A regular file cannot be renamed over a folder, so the temporary can be written in full and
    // only the last step fails.
    fs::create_directory(target);
    WriteWholeFile(target / "inside.txt", "old");

    const FileReplaceResult result = ReplaceFileDurably(target.string(), "new");
    EXPECT_EQ(result.failure, FileReplaceFailure::ReplaceTarget);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(ReadWholeFile(target / "inside.txt"), "old");
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

TEST(ReplaceFileDurably, FailureWhileWritingKeepsTheOldFile) {
    TempDir dir;
    const std::string target = (dir / "big.json").string();
    WriteWholeFile(target, "old content");

    // Declared outside the block so that the result outlives the limit.
    FileReplaceResult result;
    {
        // 65536 bytes against a limit of 1024: the temporary opens, then its writing fails. The
        // limit ends with the block, before the checks run and gtest writes its own output.
        FileSizeLimit limit(1024);
        result = ReplaceFileDurably(target, std::string(64 * 1024, 'x'));
    }
    EXPECT_EQ(result.failure, FileReplaceFailure::WriteTemporary);
    EXPECT_EQ(ReadWholeFile(target), "old content");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST(ReplaceFileDurably, TemporaryThatCannotBeCreatedIsAnOpenFailure) {
    TempDir dir;
    const std::string target = (dir / "a.json").string();
    WriteWholeFile(target, "old");
    // A folder with something in it holds the temporary's name. Neither unlink nor rmdir can clear
    // it away, so the temporary cannot be created.
    fs::create_directory(target + ".tmp");
    WriteWholeFile(fs::path(target + ".tmp") / "someone-elses", "x");

    const FileReplaceResult result = ReplaceFileDurably(target, "new");
    EXPECT_EQ(result.failure, FileReplaceFailure::OpenTemporary);
    EXPECT_EQ(ReadWholeFile(target), "old");
    // A folder in the way belongs to someone else: it is not removed.
    EXPECT_TRUE(fs::exists(fs::path(target + ".tmp") / "someone-elses"));

    // Missing parent folders are not made: without "no/such" the temporary has nowhere to go,
    // which is an open failure too.
    const FileReplaceResult missing = ReplaceFileDurably((dir / "no/such/folder.json").string(), "x");
    EXPECT_EQ(missing.failure, FileReplaceFailure::OpenTemporary);
}

TEST(WriteFileInPlaceNoFollowTest, WritesFilesButNeverThroughALink) {
    testsupport::TempDir dir;
    const std::string file = (dir / "a.bin").string();
    std::string error;
    ASSERT_TRUE(WriteFileInPlaceNoFollow(file, "first", error)) << error;
    // Shorter than the first text on purpose: a write that did not truncate would leave "2ndst".
    ASSERT_TRUE(WriteFileInPlaceNoFollow(file, "2nd", error)) << error;
    EXPECT_EQ(testsupport::ReadWholeFile(file), "2nd");
    const std::string target = (dir / "target").string();
    testsupport::WriteWholeFile(target, "untouched");
    std::filesystem::create_symlink(target, dir / "link");
    EXPECT_FALSE(WriteFileInPlaceNoFollow((dir / "link").string(), "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testsupport::ReadWholeFile(target), "untouched");
}

namespace {

TEST(CreateFileDurably, WritesANewFileAndNeverReplacesOneOrFollowsALink) {
    TempDir dir;
    const fs::path fresh = dir / "new.qjl";
    EXPECT_TRUE(CreateFileDurably(fresh.string(), "first").Succeeded());
    EXPECT_EQ(ReadWholeFile(fresh), "first");
    EXPECT_FALSE(fs::exists(dir / "new.qjl.tmp"));

    // A name already taken is reported as ReplaceTarget, the same value as a rename that fails.
    const FileReplaceResult again = CreateFileDurably(fresh.string(), "second");
    EXPECT_EQ(again.failure, FileReplaceFailure::ReplaceTarget);
    EXPECT_EQ(ReadWholeFile(fresh), "first") << "a file already there is kept";
    EXPECT_FALSE(fs::exists(dir / "new.qjl.tmp"));

    WriteWholeFile(dir / "target", "kept");
    fs::create_symlink(dir / "target", dir / "link.qjl");
    // The link's target exists and can be written, so the text read back below shows that nothing
    // went through the link.
    EXPECT_FALSE(CreateFileDurably((dir / "link.qjl").string(), "through").Succeeded());
    EXPECT_EQ(ReadWholeFile(dir / "target"), "kept");
}

}  // namespace
