/*
 * Takes a stamp of a small file, changes the file behind the stamp's back and expects the
 * comparison to notice, both for a rename over the path and for a rewrite in place. The stamp read
 * after the rename becomes the baseline for the rewrite, so the order of the steps matters.
 */
#include "media/readers/file_stamp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FileStamp, ChangesWhenTheFileIsReplacedOrRewritten) {
    testsupport::TempDir dir;
    const std::string path = (dir / "frame.exr").string();
    picture_test::WriteBytes(path, "first version");
    const std::optional<FileStamp> before = ReadFileStamp(path);
    ASSERT_TRUE(before);
    EXPECT_TRUE(FileStampUnchanged(path, before));

    // Same size, put in place by a rename: only the file's identity tells.
    picture_test::WriteBytes(dir / "next.tmp", "other version");
    std::filesystem::rename(dir / "next.tmp", path);
    EXPECT_FALSE(FileStampUnchanged(path, before));

    const std::optional<FileStamp> replaced = ReadFileStamp(path);
    picture_test::WriteBytes(path, "other version, longer");
    EXPECT_FALSE(FileStampUnchanged(path, replaced));
}

TEST(FileStamp, OnlyRegularFilesHaveOne) {
    testsupport::TempDir dir;
    EXPECT_FALSE(ReadFileStamp((dir / "missing").string()));
    EXPECT_FALSE(ReadFileStamp(dir.Path().string()));
    // Having no stamp on either side does not count as unchanged.
    EXPECT_FALSE(FileStampUnchanged((dir / "missing").string(), std::nullopt));
}

}  // namespace
