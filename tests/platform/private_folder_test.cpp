/*
 * Checks the two ways to ask for a folder that only its owner can use. EnsurePrivateFolder refuses
 * an open folder and leaves its mode alone, while TightenPrivateFolder sets 0700 and creates what
 * is missing. Neither result may be had through a link.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

// Gives 0 when the entry is missing, which differs from the modes expected below.
unsigned FolderModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(PrivateFolder, AnOpenFolderIsRefusedByTheCheckAndTightenedOnlyWhenAsked) {
    testsupport::TempDir dir;
    const std::filesystem::path open = dir / "crashes";
    std::filesystem::create_directory(open);
    // Set outright because create_directory obeys the umask: under 077 the folder would start as
    // 0700 and there would be nothing to refuse.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);

    EXPECT_FALSE(EnsurePrivateFolder(open.string()).usable);
    EXPECT_EQ(FolderModeOf(open), 0755u) << "the check alone changes nothing";
    const PrivateFolderCheck tightened = TightenPrivateFolder(open.string());
    EXPECT_TRUE(tightened.usable) << tightened.problem;
    EXPECT_EQ(FolderModeOf(open), 0700u);

    // Neither "new" nor "crashes" exists yet, so the parent has to be made as well.
    const std::filesystem::path made = dir / "new" / "crashes";
    EXPECT_TRUE(TightenPrivateFolder(made.string()).usable);
    EXPECT_EQ(FolderModeOf(made), 0700u);
}

TEST(PrivateFolder, ALinkIsRefusedAndWhatItLeadsToIsLeftAlone) {
    testsupport::TempDir dir;
    const std::filesystem::path target = dir / "shared";
    std::filesystem::create_directory(target);
    ASSERT_EQ(::chmod(target.c_str(), 0755), 0);
    std::filesystem::create_directory_symlink(target, dir / "crashes");

    const PrivateFolderCheck check = TightenPrivateFolder((dir / "crashes").string());
    EXPECT_FALSE(check.usable);
    EXPECT_NE(check.problem.find("symbolic link"), std::string::npos) << check.problem;
    // A chmod that followed the link would have left 0700 here.
    EXPECT_EQ(FolderModeOf(target), 0755u);
}

}  // namespace
