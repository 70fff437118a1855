// Source stamps are remembered for 10 s per path: a missing file's 0 too, and
// a file changed on disk shows its new stamp once the 10 s have passed.
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/file_stamps/clip_file_stamp.h"
#include "media/decode/file_stamps/source_stamp.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int64_t kSecond = 1'000'000'000;

class SourceStamps : public testing::Test {
protected:
    void SetUp() override { detail::ForgetSourceStampsForTest(); }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    testsupport::TempDir folder;
};

TEST_F(SourceStamps, AMissingFileHasStampZeroRememberedForTenSeconds) {
    const std::string path = PathOf("late.mov");
    EXPECT_EQ(detail::SourceStampOfAt(path, 100 * kSecond), 0u);
    testsupport::WriteWholeFile(path, "frames");
    EXPECT_EQ(detail::SourceStampOfAt(path, 109 * kSecond), 0u);
    const uint64_t stamp = detail::SourceStampOfAt(path, 110 * kSecond);
    EXPECT_NE(stamp, 0u);
    EXPECT_EQ(stamp, ClipFileStamp(path));
}

TEST_F(SourceStamps, AChangedFileGetsItsNewStampAtTheLatestTenSecondsLater) {
    const std::string path = PathOf("shot.mov");
    testsupport::WriteWholeFile(path, "version one");
    const uint64_t before = detail::SourceStampOfAt(path, 5 * kSecond);
    ASSERT_NE(before, 0u);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(3));
    EXPECT_EQ(detail::SourceStampOfAt(path, 14 * kSecond), before);
    const uint64_t after = detail::SourceStampOfAt(path, 15 * kSecond);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, ClipFileStamp(path));
}

TEST_F(SourceStamps, PathsAreStampedApartAndKeepTheirCase) {
    testsupport::WriteWholeFile(PathOf("Shot.mov"), "upper");
    EXPECT_NE(SourceStampOf(PathOf("Shot.mov")), 0u);
    EXPECT_EQ(SourceStampOf(PathOf("shot.mov")), 0u);
}

TEST_F(SourceStamps, ManyThreadsMayAskAtOnce) {
    const std::string path = PathOf("busy.mov");
    testsupport::WriteWholeFile(path, "frames");
    const uint64_t expected = ClipFileStamp(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&path, expected, t] {
            for (int i = 0; i < 200; ++i)
                EXPECT_EQ(detail::SourceStampOfAt(path, (t * 200 + i) * kSecond / 10), expected);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
