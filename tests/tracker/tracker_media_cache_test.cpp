#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tracker/tracker_media_cache.h"

namespace {

TEST(TrackerMediaCache, StaleCopiesGoAndFreshOnesStay) {
    testsupport::TempDir folder;
    const auto stale = folder / "old.mp4";
    const auto fresh = folder / "new.mp4";
    testsupport::WriteWholeFile(stale, "old");
    testsupport::WriteWholeFile(fresh, "new");
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3 + 1));
    std::filesystem::last_write_time(fresh, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3 - 1));
    CleanStaleTrackerMedia(folder.Path().string(), 3);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    CleanStaleTrackerMedia((folder / "missing").string(), 3);  // no folder yet: nothing to do
}

// Over the total, the oldest previews of any site go first; the one just
// fetched stays, and nothing outside the site folders is looked at.
TEST(TrackerMediaCache, TheTotalStaysUnderItsCapOldestOutFirst) {
    testsupport::TempDir folder;
    const auto root = folder / "tracker-media";
    std::filesystem::create_directories(root / "a");
    std::filesystem::create_directories(root / "b");
    std::filesystem::create_directories(folder / "outside");
    const auto now = std::filesystem::file_time_type::clock::now();
    const auto put = [&](const std::filesystem::path& path, int hours_old) {
        testsupport::WriteWholeFile(path, std::string(100, 'x'));
        std::filesystem::last_write_time(path, now - std::chrono::hours(hours_old));
    };
    put(root / "a" / "oldest.mp4", 5);
    put(root / "b" / "older.mp4", 4);
    put(root / "a" / "newer.mp4", 2);
    put(root / "b" / "just-fetched.mp4", 9);  // an old date, but it is the one being kept
    put(root / "loose.mp4", 10);
    put(folder / "outside" / "other.mp4", 10);
    std::filesystem::create_directory_symlink(folder / "outside", root / "linked");
    TrimTrackerMedia(root.string(), 250, (root / "b" / "just-fetched.mp4").string());
    EXPECT_FALSE(std::filesystem::exists(root / "a" / "oldest.mp4"));
    EXPECT_FALSE(std::filesystem::exists(root / "b" / "older.mp4"));
    EXPECT_TRUE(std::filesystem::exists(root / "a" / "newer.mp4"));
    EXPECT_TRUE(std::filesystem::exists(root / "b" / "just-fetched.mp4"));
    EXPECT_TRUE(std::filesystem::exists(root / "loose.mp4"));
    EXPECT_TRUE(std::filesystem::exists(folder / "outside" / "other.mp4"));
}

TEST(TrackerMediaCache, NamesAndBounds) {
    EXPECT_EQ(TrackerSiteFolderName("Host-1:8443"), "host-1_8443");
    EXPECT_EQ(TrackerSiteFolderName(".."), "_");
    EXPECT_EQ(TrackerSiteFolderName(""), "_");
    const std::string path = TrackerMediaPath("/p", "k.example", "https://k.example/api/movies/originals/preview-files/x.MP4?a=1");
    EXPECT_EQ(path.rfind("/p/tracker-media/k.example/", 0), 0u);
    EXPECT_EQ(path.substr(path.size() - 4), ".mp4");
    EXPECT_EQ(TrackerMediaPath("/p", "k", "https://k/x/download").find('.'), std::string::npos);
    EXPECT_EQ(ClampTrackerCacheDays(0), 1);
    EXPECT_EQ(ClampTrackerCacheDays(500), 365);
    EXPECT_EQ(ClampTrackerCacheDays(7), 7);
}

}  // namespace
