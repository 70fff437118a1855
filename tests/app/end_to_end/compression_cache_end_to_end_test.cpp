// The compression cache in the running player: a store another player left
// (an unreadable index, an old entry, a link planted inside an entry) is
// opened, repaired and kept within its age limit off the main loop, answers
// "cache-info" from a private root, and "cache-purge" removes what it may
// without following the link.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "tests/app/end_to_end/player_process.h"
#include "tests/media/cache/cache_entry_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

json CacheEntryOfAge(const std::string& id, int64_t days_ago) {
    return {
        {"id", id},
        {"last_read", static_cast<int64_t>(std::time(nullptr)) - days_ago * cachetest::kDay},
        {"copies", {{{"fp", cachetest::Fp(1)}, {"file", "f.kvbx"}, {"bytes", 64}}}},
        {"paths", {cachetest::SourcePathJson("/shots/a", "plate.####.exr", {{"plate.0001.exr", cachetest::Fp(1)}})}}};
}

mode_t CacheModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(CompressionCacheEndToEnd, InfoAndPurgeAnswerFromAPrivateRepairedStore) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const fs::path root = dir / "local" / "DovraneReview" / "CompressionCache";
    cachetest::WriteStoreMarker(root);
    cachetest::WriteEntry(root, CacheEntryOfAge("00000000000000a0", 45));
    cachetest::WriteEntry(root, CacheEntryOfAge("00000000000000b0", 1));
    fs::create_directories(dir / "client");
    testsupport::WriteWholeFile(dir / "client" / "plate.0001.exr", "client frame");
    fs::create_directory_symlink(dir / "client", root / "entries" / "00000000000000b0" / "frames" / "planted");
    ASSERT_EQ(::mkfifo((root / "index.json").c_str(), 0600), 0);

    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    // The first maintenance pass runs as the store opens and takes the old
    // entry. The store also frees entries while its volume has less than a
    // tenth free, so on a machine whose disk is that full the young entry goes
    // too, and the log says it went for that reason.
    json info;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            info = testsupport::AskOk(player, {{"cmd", "cache-info"}});
            const int count = info.value("entry_count", -1);
            return (count == 0 || count == 1) && info["last_maintenance"].is_string();
        },
        30s))
        << info.dump() << player.Log();
    const int kept = info["entry_count"].get<int>();
    EXPECT_EQ(info["enabled"], true);
    EXPECT_EQ(info["root"], fs::canonical(root).string());
    if (kept == 0)
        EXPECT_NE(player.Log().find(
                      "00000000000000b0 (/shots/a/plate.####.exr, 1 copies, 64 bytes): free-space, some items refused"),
                  std::string::npos)
            << player.Log();
    else
        EXPECT_EQ(info["entries"][0]["id"], "00000000000000b0");
    EXPECT_EQ(CacheModeOf(root), 0700u);
    EXPECT_EQ(CacheModeOf(root / "index.json"), 0600u);
    EXPECT_TRUE(fs::is_regular_file(root / "index.json"));
    EXPECT_FALSE(fs::is_empty(root / "quarantine"));
    EXPECT_FALSE(fs::exists(root / "entries" / "00000000000000a0"));

    const std::optional<json> overflow =
        player.Ask({{"cmd", "cache-purge"}, {"scope", "older-than"}, {"before", 9223372036854775807LL}}, 20s);
    ASSERT_TRUE(overflow);
    EXPECT_EQ((*overflow)["reason"], "'before' must be YYYY-MM-DD[THH:MM[:SS]][Z] (UTC) or unix seconds");

    const json purged = testsupport::AskOk(player, {{"cmd", "cache-purge"}, {"scope", "all"}});
    EXPECT_EQ(purged["removed_entries"], kept);
    EXPECT_GE(purged["refused"].get<int>(), kept);
    EXPECT_EQ(purged["entry_count"], 0);
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "client" / "plate.0001.exr"), "client frame");
    EXPECT_TRUE(fs::is_symlink(root / "entries" / "00000000000000b0" / "frames" / "planted"));

    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

TEST(CompressionCacheEndToEnd, ANewUsersStoreIsMadePrivate) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const fs::path root = dir / "local" / "DovraneReview" / "CompressionCache";
    EXPECT_FALSE(fs::exists(root)) << "made only when a cache command first asks";
    const json info = testsupport::AskOk(player, {{"cmd", "cache-info"}});
    EXPECT_EQ(info["enabled"], true) << info.dump();
    EXPECT_EQ(info["entry_count"], 0);
    for (const fs::path& folder : {root.parent_path(), root, root / "entries", root / "tmp"})
        EXPECT_EQ(CacheModeOf(folder), 0700u) << folder;
    EXPECT_EQ(CacheModeOf(root / ".dovrane-compression-cache"), 0600u);
    // The store's maintenance worker is the one thread under its name; it
    // names itself as its first step, which may come after the answer.
    const auto count_workers = [&] {
        int workers = 0;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(player.Pid()) + "/task"))
            if (testsupport::ReadWholeFile(task.path() / "comm") == "qj-kvbx-cache\n") ++workers;
        return workers;
    };
    EXPECT_TRUE(testsupport::WaitFor([&] { return count_workers() > 0; }, 30s));
    EXPECT_EQ(count_workers(), 1);
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

}  // namespace
