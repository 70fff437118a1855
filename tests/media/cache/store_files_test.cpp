/*
 * Checks the rules for the files of the on-disk cache, using real files, links and fifos in a
 * temporary folder. Writes go to a fresh temporary name first and replace the target whole; reads
 * accept only plain files up to a size limit. Path checks keep every access inside the cache root,
 * and the location check tells network storage from local. A refused call must leave existing
 * files and the caller's output as they were.
 */
#include "media/cache/store_files.h"

#include <filesystem>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// lstat does not follow a link, so a link in place of the file would show its own mode. The mask
// drops the file type and keeps the permission bits.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(StoreFileWrite, ReplacesWholeOwnerOnlyAndNeverThroughALink) {
    TempDir dir;
    const fs::path target = dir / "index.json";
    std::string error;
    ASSERT_TRUE(WriteStoreFile(target.string(), "first", error)) << error;
    ASSERT_TRUE(WriteStoreFile(target.string(), "second, longer", error)) << error;
    EXPECT_EQ(ReadWholeFile(target), "second, longer");
    EXPECT_EQ(ModeOf(target), 0600u);
    // Each call takes a new counter value, so two writes to one target never share a temporary
    // file.
    EXPECT_NE(StoreTempPath(target.string()), StoreTempPath(target.string()));

    // A link planted at the next temporary name is never written through.
    const std::string seen = StoreTempPath(target.string());
    // The counter is the last part of the name, and stoull stops at the ".tmp" after it.
    const std::string counter = seen.substr(seen.rfind('-') + 1);
    // Built by hand in the same form as StoreTempPath, with the counter one higher. No other
    // temporary name may be asked for between here and the write, or the write would miss the
    // planted link.
    const std::string next =
        target.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(std::stoull(counter) + 1) + ".tmp";
    WriteWholeFile(dir / "victim", "keep me");
    fs::create_symlink(dir / "victim", next);
    EXPECT_FALSE(WriteStoreFile(target.string(), "third", error));
    EXPECT_EQ(error, "cannot create " + next);
    EXPECT_EQ(ReadWholeFile(dir / "victim"), "keep me");
    // The failed write also leaves the previous content of the target in place.
    EXPECT_EQ(ReadWholeFile(target), "second, longer");
}

TEST(StoreFileRead, RefusesLinksFifosAndHugeFilesWithoutBlocking) {
    TempDir dir;
    std::string content = "left";
    WriteWholeFile(dir / "good", "{}");
    ASSERT_TRUE(ReadStoreFile((dir / "good").string(), content));
    EXPECT_EQ(content, "{}");
    WriteWholeFile(dir / "empty", "");
    // An empty file is a successful read, so the return value, not the content, tells it from a
    // failure.
    ASSERT_TRUE(ReadStoreFile((dir / "empty").string(), content));
    EXPECT_EQ(content, "");

    // The link leads to a file that reads well, so it is refused for being a link.
    fs::create_symlink(dir / "good", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    WriteWholeFile(dir / "huge", "");
    // One byte past the limit, the smallest size that must be refused.
    fs::resize_file(dir / "huge", kStoreFileReadLimit + 1);  // sparse: no disk taken
    // Opening the fifo would block for good: a writer comes and goes late,
    // so that such a read fails instead of hanging.
    testsupport::LateRescue rescue([fifo = dir / "fifo"] {
        // On Linux, opening a fifo for reading and writing does not wait for another end, so the
        // rescue itself cannot hang.
        const int fd = ::open(fifo.c_str(), O_RDWR);
        if (fd >= 0) ::close(fd);
    });
    for (const char* name : {"link", "fifo", "huge", "missing"}) {
        // Refilled for each name, so the check below shows that a failed read does not touch its
        // output.
        content = "left";
        EXPECT_FALSE(ReadStoreFile((dir / name).string(), content)) << name;
        EXPECT_EQ(content, "left") << name;
    }
    EXPECT_TRUE(rescue.CallOff()) << "the fifo was opened";
}

TEST(StorePathCheck, OnlyPathsStrictlyInsideTheRootAndWithoutLinksPass) {
    TempDir dir;
    const fs::path root = dir / "store";
    fs::create_directories(root / "entries" / "a");
    fs::create_directories(dir / "outside");
    fs::create_directory_symlink(dir / "outside", root / "entries" / "j");
    // This link stays inside the root, unlike "j", and is refused all the same: where a link leads
    // does not matter.
    fs::create_directory_symlink(root / "entries" / "a", root / "entries" / "back");
    const std::string r = root.string();
    struct Case {
        std::string path;
        bool passes;
        std::string reason;
    };
    // The root with "2" appended begins with the same text as the root, so a plain prefix
    // comparison would let it through; the match has to end at a path separator. The last case
    // shows that the final part of a path may not be a link either.
    const std::vector<Case> cases = {
        {r + "/entries/a/x", true, ""},
        {r + "/entries/new/deeper/x", true, ""},  // a tail that does not exist yet
        {r + "/./entries//a/x", true, ""},
        {dir.Path().string() + "/STORE/entries/a/x", false, "outside the cache root"},  // case is compared exactly
        {r, false, "is the cache root itself"},
        {r + "/", false, "is the cache root itself"},
        {r + "2/x", false, "outside the cache root"},
        {r + "/../x", false, "contains '..'"},
        {"store/entries/x", false, "not an absolute path"},
        {r + "/entries/j/f", false, "goes through a link or reparse point: " + r + "/entries/j"},
        {r + "/entries/back/f", false, "goes through a link or reparse point: " + r + "/entries/back"},
        {r + "/entries/j", false, "goes through a link or reparse point: " + r + "/entries/j"},
    };
    for (const Case& item : cases) {
        std::string reason;
        EXPECT_EQ(CheckPathInsideRoot(r, item.path, &reason), item.passes) << item.path;
        // The reason stays empty for a path that passes.
        EXPECT_EQ(reason, item.reason) << item.path;
    }
    std::string reason;
    // Without a root nothing can be inside it, so each path is refused.
    EXPECT_FALSE(CheckPathInsideRoot("", r + "/x", &reason));
    EXPECT_EQ(reason, "no canonical root");
}

TEST(StoreSharedLocation, NetworkPathsAndNetworkFileSystems) {
    // The reader is passed in, so network file systems can be tested without mounting one.
    const FileSystemTypeReader fuse = [](const std::string&, int64_t& type) {
        type = 0x65735546;
        return true;
    };
    const FileSystemTypeReader nfs = [](const std::string&, int64_t& type) {
        type = 0x6969;
        return true;
    };
    // A network prefix is enough by itself, in either slash style; the path does not have to
    // exist.
    EXPECT_TRUE(IsSharedLocation("//server/share/x"));
    EXPECT_TRUE(IsSharedLocation("\\\\server\\share"));
    EXPECT_TRUE(IsSharedLocation("/mnt/remote/cache", fuse));
    EXPECT_TRUE(IsSharedLocation("/mnt/remote/cache", nfs));
    EXPECT_FALSE(IsSharedLocation("relative/path"));
    TempDir dir;
    EXPECT_FALSE(IsSharedLocation((dir / "not" / "yet").string()));  // the local volume of its nearest folder
    // On Linux this is a link in the proc file system. A missing path, below, is not taken for a
    // link.
    EXPECT_TRUE(IsLinkOrReparsePoint("/proc/self/exe"));
    EXPECT_FALSE(IsLinkOrReparsePoint((dir / "missing").string()));
}

}  // namespace
