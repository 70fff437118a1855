/*
 * Opens the compression cache on folders posed in advance and checks what opening creates,
 * refuses, repairs and clears away. The fixture's quiet policy turns the worker off, so the
 * effects are there as soon as Open returns and no test has to wait. Repairs are tested by
 * damaging the folder of one store and then opening it again, often through a second fixture whose
 * root is pointed at the first one's folder before its Open. The results are read back from the
 * status JSON, the log lines and the files themselves.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/media/cache/compression_cache_fixture.h"

namespace {

namespace fs = std::filesystem;
using cachetest::Age;
using cachetest::Fp;
using cachetest::StoreUnderTest;
using cachetest::WriteEntry;
using nlohmann::json;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// lstat describes a link itself and not its target, so a link standing in for a folder can't pass
// with the target's mode. The mask 07777 keeps the set-id and sticky bits, so an exact match also
// proves them unset. If lstat fails, the zeroed struct gives mode 0 and the caller's comparison
// fails as well.
mode_t StoreModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(CompressionCacheOpen, ANewStoreIsPrivateAndReportsItself) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open()) << cache.Log();
    for (const char* folder : {"", "entries", "tmp"}) EXPECT_EQ(StoreModeOf(cache.root / folder), 0700u) << folder;
    EXPECT_EQ(StoreModeOf(cache.root.parent_path()), 0700u);
    EXPECT_EQ(StoreModeOf(cache.root / ".dovrane-compression-cache"), 0600u);
    EXPECT_EQ(StoreModeOf(cache.root / "index.json"), 0600u);
    const json marker = json::parse(ReadWholeFile(cache.root / ".dovrane-compression-cache"));
    EXPECT_EQ(marker["schema"], "dovrane.compression-cache.root");
    EXPECT_EQ(marker["created"], cachetest::kNow);
    const json index = json::parse(ReadWholeFile(cache.root / "index.json"));
    // The whole object is compared, so an extra or a missing key in a new index fails the test,
    // not just a wrong value.
    EXPECT_EQ(index, json({{"schema", "dovrane.compression-cache.index"},
                           {"version", 1},
                           {"last_maintenance", 0},
                           {"entries", json::object()}}));
    // The line names the resolved path, hence canonical(): the temporary folder may itself be
    // reached through a link.
    EXPECT_TRUE(
        cache.Logged("[CompressionCache] opened " + fs::canonical(cache.root).string() + ": 0 entries, 0 bytes"))
        << cache.Log();
    const json status = cache.Status();
    EXPECT_EQ(status["enabled"], true);
    EXPECT_EQ(status["max_bytes"], 200000000u);  // a fifth of the posed disk
    EXPECT_EQ(status["disk"]["available"], 500000000u);
    EXPECT_EQ(status["policy"]["max_age_days"], 30.0);
    // The index stores 0 for a pass that has never run. The status turns that into null, so a
    // reader doesn't take it for a date in 1970.
    EXPECT_TRUE(status["last_maintenance"].is_null());
}

// The console shows the cache's routine work as information and only what it
// had to work around as a warning.
TEST(CompressionCacheOpen, RoutineLinesAndProblemsGoToTheirOwnSinks) {
    // The third argument installs the note hook. Without it routine lines go to the log hook,
    // which is why the other tests can look for "opened" and "removed" in the log.
    StoreUnderTest first(StoreUnderTest::Quiet(), {1000000000, 500000000}, true);
    ASSERT_TRUE(first.Open());
    WriteWholeFile(first.root / "entries" / "stray.txt", "x");
    WriteWholeFile(first.root / "index.json", "{not json");
    // The second fixture has a temporary folder of its own but works in the first one's, so the
    // first must stay alive to the end. The root is read only in Open, so it has to be set before
    // that call.
    StoreUnderTest again(StoreUnderTest::Quiet(), {1000000000, 500000000}, true);
    again.root = first.root;
    ASSERT_TRUE(again.Open());
    auto has = [](const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    for (const StoreUnderTest* cache : {&first, &again}) {
        EXPECT_TRUE(has(cache->notes, "[CompressionCache] opened ")) << cache->Log();
        EXPECT_FALSE(has(cache->log, "opened ")) << cache->Log();
    }
    EXPECT_TRUE(has(again.notes, "stray file entries/stray.txt removed"));
    EXPECT_TRUE(has(again.log, "index.json unreadable")) << again.Log();
}

// Each case poses the root before Open, then expects three things: Open returns false, the status
// says disabled with a reason, and the log says the cache is off.
TEST(CompressionCacheOpen, UnsafeRootsAreRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(StoreUnderTest&)> pose;
        // Only the end of the reason is compared, because what comes before it varies with the
        // temporary folder.
        std::string reason_end;
    };
    const std::vector<Case> cases = {
        {"link",
         [](StoreUnderTest& c) {
             fs::create_directories(c.folder / "elsewhere");
             fs::create_directory_symlink(c.folder / "elsewhere", c.root);
         },
         ": the root is a link"},
        {"file", [](StoreUnderTest& c) { WriteWholeFile(c.root, "x"); }, ": not a folder"},
        {"foreign folder",
         [](StoreUnderTest& c) {
             fs::create_directories(c.root);
             WriteWholeFile(c.root / "thesis.doc", "mine");
         },
         ": an existing folder that is not a compression cache (no marker file); the store never adopts it"},
        {"others may write",
         [](StoreUnderTest& c) {
             // The folder is left empty, so the missing marker is not what refuses it: an existing
             // empty folder is otherwise accepted as a new store. Mode 0777 alone decides.
             fs::create_directories(c.root);
             fs::permissions(c.root, fs::perms::all);
         },
         ": other users may write to it"},
        {"network mount", [](StoreUnderTest& c) { c.shared_prefix = c.folder.Path().string(); },
         ": a shared location (the copies are a double of client content)"},
    };
    for (const Case& item : cases) {
        StoreUnderTest cache;
        item.pose(cache);
        EXPECT_FALSE(cache.Open()) << item.name;
        const json status = cache.Status();
        EXPECT_EQ(status["enabled"], false) << item.name;
        const std::string reason = status.value("reason", "");
        // The size is asserted first because the subtraction below is unsigned: a shorter reason
        // would wrap to a huge offset and substr would throw.
        ASSERT_GE(reason.size(), item.reason_end.size()) << item.name;
        EXPECT_EQ(reason.substr(reason.size() - item.reason_end.size()), item.reason_end)
            << item.name << ": " << reason;
        EXPECT_TRUE(cache.Logged("[CompressionCache] cache off: refused ")) << item.name;
    }
    // A refusal must leave no trace. The user's document is unchanged and no marker was written,
    // since a marker would make the next Open take the folder for a store.
    StoreUnderTest foreign;
    fs::create_directories(foreign.root);
    WriteWholeFile(foreign.root / "thesis.doc", "mine");
    foreign.Open();
    EXPECT_EQ(ReadWholeFile(foreign.root / "thesis.doc"), "mine");
    EXPECT_FALSE(fs::exists(foreign.root / ".dovrane-compression-cache"));

    CompressionCache volume_root(StoreUnderTest::Quiet(), {});
    EXPECT_FALSE(volume_root.Open("/"));  // refused before it could be tested as a volume root: it is not empty
    CompressionCache nowhere(StoreUnderTest::Quiet(), {});
    EXPECT_FALSE(nowhere.Open(""));
    EXPECT_EQ(json::parse(nowhere.StatusJson(""))["reason"],
              "no cache location (the environment names no user profile)");
}

TEST(CompressionCacheOpen, RootFollowsLocalAppDataThenTheUserCache) {
    {
        // LOCALAPPDATA decides while it is set, whatever XDG_CACHE_HOME holds in the environment
        // running the tests. The block ends this setting before the second half makes its own.
        testsupport::ScopedEnv local("LOCALAPPDATA", "/data/local");
        EXPECT_EQ(DefaultCompressionCacheRoot(), "/data/local/DovraneReview/CompressionCache");
        EXPECT_EQ(LegacyCompressionCacheRoot(), "/data/local/DovranePlayer/CompressionCache");
    }
    testsupport::ScopedEnv local("LOCALAPPDATA", "");
    testsupport::ScopedEnv cache("XDG_CACHE_HOME", "/home/u/.cache");
    EXPECT_EQ(DefaultCompressionCacheRoot(), "/home/u/.cache/DovraneReview/CompressionCache");
}

// One damaged store holds every kind of entry that loading must tell apart, and a single reopening
// has to deal with them all. The index is unusable on purpose, so the list of entries can only
// come from the folders and their manifests.
TEST(CompressionCacheIndex, LoadingRepairsTheStoreAndNeverFollowsALink) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open());
    const fs::path entries = cache.root / "entries";
    // The manifest lists copies of 10 and 20 bytes and the second file is then deleted. Loading
    // forgets that copy alone and keeps the entry, so its size becomes 10.
    WriteEntry(
        cache.root,
        {{"id", "00000000000000aa"},
         {"last_read", 100},
         {"copies",
          {{{"fp", Fp(1)}, {"file", "a.kvbx"}, {"bytes", 10}}, {{"fp", Fp(2)}, {"file", "b.kvbx"}, {"bytes", 20}}}}});
    fs::remove(entries / "00000000000000aa" / "frames" / "b.kvbx");
    WriteEntry(cache.root, {{"id", "00000000000000bb"}, {"override", {{"version", 1.0}}}});
    // Sixteen hex digits, but in upper case: that is not an entry name, and the folder is dropped
    // without regard to its content.
    fs::create_directories(entries / "ABCDEF0123456789");
    fs::create_directories(entries / "00000000000000cc");  // being made: young and without a manifest
    fs::create_directories(entries / "00000000000000dd");
    // The same empty folder as the one above, except for its age. Age alone separates an entry
    // still being written from an abandoned one, so a young folder must survive loading.
    Age(entries / "00000000000000dd", "2 hours ago");
    WriteWholeFile(entries / "stray.txt", "x");
    fs::create_directories(cache.folder / "outside");
    WriteWholeFile(cache.folder / "outside" / "client.exr", "frame");
    // The link carries a valid entry name, so its name doesn't give it away. It has to be
    // recognised as a link before anything reads or deletes through it.
    fs::create_directory_symlink(cache.folder / "outside", entries / "00000000000000ee");
    fs::remove(cache.root / "index.json");
    ASSERT_EQ(::mkfifo((cache.root / "index.json").c_str(), 0600), 0);  // would block a plain read

    StoreUnderTest reopened;
    reopened.root = cache.root;
    ASSERT_TRUE(reopened.Open()) << reopened.Log();
    const std::string log = reopened.Log();
    EXPECT_TRUE(reopened.Logged("index.json unreadable (cannot be read): set aside as quarantine/index-")) << log;
    EXPECT_TRUE(reopened.Logged("entry 00000000000000aa: 1 copy file(s) missing, forgotten")) << log;
    EXPECT_TRUE(reopened.Logged("entries/00000000000000bb dropped: unknown version")) << log;
    EXPECT_TRUE(reopened.Logged("entries/ABCDEF0123456789 dropped: not an entry folder name")) << log;
    EXPECT_TRUE(reopened.Logged("entries/00000000000000dd dropped: missing or unreadable")) << log;
    EXPECT_TRUE(reopened.Logged("stray file entries/stray.txt removed")) << log;
    EXPECT_TRUE(reopened.Logged("entries/00000000000000ee is a link: left alone, not followed")) << log;
    EXPECT_TRUE(fs::exists(entries / "00000000000000cc"));
    EXPECT_FALSE(fs::exists(entries / "00000000000000dd"));
    EXPECT_EQ(ReadWholeFile(cache.folder / "outside" / "client.exr"), "frame");
    EXPECT_TRUE(fs::is_symlink(entries / "00000000000000ee"));

    // Only the entry with a usable manifest is indexed. The young folder and the link stay on disk
    // but are not counted.
    const json index = json::parse(ReadWholeFile(cache.root / "index.json"));
    EXPECT_EQ(index["entries"].size(), 1u);
    EXPECT_EQ(index["entries"]["00000000000000aa"]["bytes"], 10);
    // The manifest is rewritten as well, so the next opening doesn't find the same copy missing
    // again.
    const json manifest = json::parse(ReadWholeFile(entries / "00000000000000aa" / "manifest.json"));
    EXPECT_EQ(manifest["copies"].size(), 1u);

    // The index's "last_read" moves an entry forward and its "pinned" wins; a
    // name the folders no longer hold is forgotten.
    json edited = index;
    // The entry was written with last_read 100, so 5000 is the later of the two and wins.
    edited["entries"]["00000000000000aa"]["last_read"] = 5000;
    edited["entries"]["00000000000000aa"]["pinned"] = true;
    edited["entries"]["00000000000000ff"] = {{"last_read", 1}};
    WriteWholeFile(cache.root / "index.json", edited.dump());
    StoreUnderTest third;
    third.root = cache.root;
    ASSERT_TRUE(third.Open());
    const json entry = third.Status()["entries"][0];
    EXPECT_EQ(entry["last_read"], FormatUtcTime(5000));
    EXPECT_EQ(entry["pinned"], true);
    EXPECT_TRUE(third.Logged("index names entry 00000000000000ff but its folder is gone: forgotten")) << third.Log();
}

TEST(CompressionCacheIndex, QuarantineKeepsTheFiveNewest) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open());
    for (int i = 1; i <= 7; ++i) {
        // This is valid JSON, but version 2 is unknown, and that is treated like an unreadable
        // index: it is set aside and the store still opens.
        WriteWholeFile(cache.root / "index.json", R"({"schema":"dovrane.compression-cache.index","version":2})");
        ASSERT_TRUE(cache.Open());
    }
    EXPECT_TRUE(cache.Logged("index.json unreadable (unknown index version): set aside as quarantine/index-" +
                             std::to_string(cachetest::kNow) + "-7.json"))
        << cache.Log();
    std::set<std::string> kept;
    for (const fs::directory_entry& item : fs::directory_iterator(cache.root / "quarantine"))
        kept.insert(item.path().filename().string());
    std::set<std::string> newest;
    // The clock is fixed, so the seven names differ only in their last number. Keeping five of
    // seven drops 1 and 2.
    for (int i = 3; i <= 7; ++i)
        newest.insert("index-" + std::to_string(cachetest::kNow) + "-" + std::to_string(i) + ".json");
    EXPECT_EQ(kept, newest);
}

TEST(CompressionCacheIndex, OldLeftoversOfWritesGoYoungOnesStay) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open());
    WriteWholeFile(cache.root / "index.json.old.tmp", "x");
    WriteWholeFile(cache.root / "index.json.new.tmp", "x");
    WriteWholeFile(cache.root / "tmp" / "scratch", "x");
    // Two files of the same kind differ only in age: the old one must go, and the young one may
    // belong to a write still under way.
    Age(cache.root / "index.json.old.tmp", "2 hours ago");
    Age(cache.root / "tmp" / "scratch", "2 hours ago");
    // The link is old, what it points at is young: the link's own age counts.
    const fs::path outside = cache.root.parent_path() / "young_outside";
    WriteWholeFile(outside, "x");
    fs::create_symlink(outside, cache.root / "tmp" / "planted");
    Age(cache.root / "tmp" / "planted", "2 hours ago");
    StoreUnderTest reopened;
    reopened.root = cache.root;
    ASSERT_TRUE(reopened.Open());
    EXPECT_FALSE(fs::exists(cache.root / "index.json.old.tmp"));
    EXPECT_TRUE(fs::exists(cache.root / "index.json.new.tmp"));
    EXPECT_FALSE(fs::exists(cache.root / "tmp" / "scratch"));
    // Although old enough to be cleared, the link stays: clearing skips links and reports them in
    // the log instead.
    EXPECT_TRUE(fs::is_symlink(cache.root / "tmp" / "planted"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(reopened.Logged("a link inside the store is never followed nor removed")) << reopened.Log();
}

}  // namespace
