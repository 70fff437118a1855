// The store as a whole: a private folder or none at all, a byte limit kept
// by removing the least recently used spills, and upkeep that touches only
// the store's own files.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "media/cache/disk_cache.h"
#include "settings/preference_store.h"
#include "tests/media/cache/disk_cache_fixture.h"

namespace {

namespace fs = std::filesystem;

// Holds no cache of its own, because several tests must prepare or damage the store folder before
// a DiskCache opens it.
class DiskCacheStore : public testing::Test, protected disktest::DiskCacheFixture {
protected:
    // Writes a 4x2 frame for `frame_number` and ages its file by `hours_ago`.
    static std::string Spill(DiskCache& cache, int32_t frame_number, int hours_ago) {
        const FrameID key{"/shots/a.mov", frame_number, 0};
        EXPECT_TRUE(cache.WriteSpillFile(ItemOf(MakeFrame(key, 4, 2, 1))));
        const std::string path = cache.SpillPathOf(key);
        // The spills of a test are written moments apart; setting the file times gives them
        // clearly different ages without waiting.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours_ago));
        return path;
    }

    void MakeStoreFolder(fs::perms mode) {
        // The mode of a newly created folder depends on the process umask, so the wanted
        // permissions are set explicitly afterwards.
        fs::create_directories(StoreFolder());
        fs::permissions(StoreFolder(), mode);
    }
};

TEST_F(DiskCacheStore, TheLimitRemovesTheLeastRecentlyUsedFirst) {
    DiskCache cache{disktest::PlentyOfRoom};
    const std::string oldest = Spill(cache, 1, 40);
    const std::string older = Spill(cache, 2, 30);
    const std::string old = Spill(cache, 3, 20);
    const std::string newest = Spill(cache, 4, 10);
    // The four frames have the same size and path, so one file's length serves as the unit for the
    // limits below.
    const uint64_t one = fs::file_size(oldest);
    EXPECT_EQ(cache.UsedBytes(), 4 * one);

    // Reading the oldest makes it the most recently used.
    ASSERT_TRUE(cache.ReadSpillFile(FrameID("/shots/a.mov", 1, 0), MakeFrameData(), 0.0f, 0, nullptr));

    // After the read the order from least to most recently used is 2, 3, 4, 1. Room for two files
    // therefore drops 2 and 3, and it does so at once, without waiting for the next write.
    cache.SetLimit(2 * one);
    EXPECT_EQ(cache.UsedBytes(), 2 * one);
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(newest));

    // Each new spill keeps the store within the limit.
    Spill(cache, 5, 0);
    EXPECT_EQ(cache.UsedBytes(), 2 * one);
    EXPECT_FALSE(fs::exists(newest));
}

TEST_F(DiskCacheStore, PreferencesSwitchTheStoreAndSetItsLimitInGiB) {
    DiskCache cache{disktest::PlentyOfRoom};
    PreferenceValues& preferences = Preferences();
    // A copy, not a reference: the preferences are shared by the whole process and must be put
    // back at the end for other tests.
    const PreferenceValues saved = preferences;
    preferences.disk_cache_enabled = false;
    preferences.disk_cache_clear_on_exit = true;
    preferences.disk_cache_max_gb = 3;
    ApplyDiskCachePreferences(cache);
    EXPECT_FALSE(cache.IsEnabled());
    EXPECT_TRUE(cache.ClearsOnExit());
    EXPECT_EQ(cache.Limit(), 3ull << 30);

    // A limit of 0 keeps the earlier 3 GiB instead of emptying the store or lifting the limit.
    preferences.disk_cache_max_gb = 0;  // ignored
    ApplyDiskCachePreferences(cache);
    EXPECT_EQ(cache.Limit(), 3ull << 30);
    preferences = saved;
}

TEST_F(DiskCacheStore, AFolderOthersCouldReachKeepsTheStoreOff) {
    const struct {
        const char* what;
        // Each preparation is a function so that it runs inside the loop, after the folders of the
        // previous case are cleared away.
        std::function<void()> prepare;
    } cases[] = {
        {"readable by others", [this] { MakeStoreFolder(fs::perms(0755)); }},
        {"enterable by the group", [this] { MakeStoreFolder(fs::perms(0710)); }},
        {"a link to a private folder",
         [this] {
             fs::create_directories(dir / "elsewhere");
             // The target itself has the right permissions, so the link is the sole reason for the
             // refusal.
             fs::permissions(dir / "elsewhere", fs::perms(0700));
             fs::create_directories(StoreFolder().parent_path());
             fs::create_directory_symlink(dir / "elsewhere", StoreFolder());
         }},
        {"a file in its place",
         [this] {
             fs::create_directories(StoreFolder().parent_path());
             testsupport::WriteWholeFile(StoreFolder(), "x");
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "cache");
        // remove_all deletes a link but not what it points to, so the target folder needs a
        // removal of its own.
        fs::remove_all(dir / "elsewhere");
        c.prepare();
        DiskCache cache{disktest::PlentyOfRoom};
        EXPECT_FALSE(cache.FolderIsUsable()) << c.what;
        EXPECT_FALSE(cache.IsEnabled()) << c.what;
        // Switching the store on by hand must not override the verdict on the folder.
        cache.SetEnabled(true);
        EXPECT_FALSE(cache.IsEnabled()) << c.what;
        const FrameID key{"/shots/a.mov", 1, 0};
        EXPECT_FALSE(cache.WriteSpillFile(ItemOf(MakeFrame(key, 4, 2, 1)))) << c.what;
        cache.QueueSpill(key, MakeFrame(key, 4, 2, 1));
        EXPECT_EQ(cache.QueuedBytes(), 0u) << c.what;
        // This folder exists in the link case alone; a file inside it would mean that a write had
        // followed the link.
        if (fs::exists(dir / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "nothing went through the link";
        }
    }
}

// Places an old spill, an unfinished one and five foreign files in the folder before the cache
// starts, then checks what start-up and clearing leave behind.
TEST_F(DiskCacheStore, UpkeepTouchesOnlyTheStoresOwnFiles) {
    MakeStoreFolder(fs::perms(0700));
    const fs::path folder = StoreFolder();
    testsupport::WriteWholeFile(folder / "0123456789abcdef.bin", std::string(100, 'x'));  // an earlier run's spill
    testsupport::WriteWholeFile(folder / "spill-123-4.part", "unfinished");
    // Near misses of the store's own names: upper-case digits, too few digits, a missing prefix,
    // and letters where the number belongs.
    const char* foreign[] = {"notes.txt", "0123456789ABCDEF.bin", "0123.bin", "x.part", "spill-abc.part"};
    for (const char* name : foreign) testsupport::WriteWholeFile(folder / name, "keep me");

    {
        DiskCache cache{disktest::PlentyOfRoom};
        EXPECT_EQ(cache.UsedBytes(), 100u) << "spills left by an earlier run count";
        EXPECT_FALSE(fs::exists(folder / "spill-123-4.part")) << "an unfinished spill is removed at start";
        Spill(cache, 1, 0);

        cache.ClearOnExitIfAsked();
        // The two extra files are the 100-byte spill of the earlier run and the one just written;
        // the unfinished file is already gone.
        EXPECT_EQ(StoreNames().size(), 2u + std::size(foreign)) << "kept across sessions unless asked";

        cache.SetClearOnExit(true);
        cache.ClearOnExitIfAsked();
        EXPECT_EQ(cache.UsedBytes(), 0u);
    }
    std::vector<std::string> expected(std::begin(foreign), std::end(foreign));
    // StoreNames returns sorted names, so the expected list needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(StoreNames(), expected);
    for (const char* name : foreign) EXPECT_EQ(testsupport::ReadWholeFile(folder / name), "keep me");
}

// No clearing call is made here, so it is the end of the cache's scope that has to empty the store
// when the flag is set. The second cache also removes the spill that the first one left, not just
// its own.
TEST_F(DiskCacheStore, TheStoreIsClearedOnExitWhenItEndsAndKeptOtherwise) {
    {
        DiskCache cache{disktest::PlentyOfRoom};
        Spill(cache, 1, 0);
    }
    EXPECT_EQ(StoreNames().size(), 1u);
    {
        DiskCache cache{disktest::PlentyOfRoom};
        cache.SetClearOnExit(true);
        Spill(cache, 2, 0);
    }
    EXPECT_TRUE(StoreNames().empty());
}

}  // namespace
