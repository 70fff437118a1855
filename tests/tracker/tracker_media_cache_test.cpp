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
