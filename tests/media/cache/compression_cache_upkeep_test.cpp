/*
 * Checks how the compression cache shrinks: by maintenance passes, by purges asked for in code,
 * and by the JSON commands built on top of them. Entries are written straight into the store's
 * folder, behind the store's back, so each test opens the store again to load them before it acts.
 * Times are set as days before a fixed clock, which makes the outcome of every limit exact. The
 * purge tests also put links in the way and check that the files they point at survive.
 */
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/media/cache/compression_cache_fixture.h"

namespace {

namespace fs = std::filesystem;
using cachetest::Fp;
using cachetest::kDay;
using cachetest::kNow;
using cachetest::SourcePathJson;
using cachetest::StoreUnderTest;
using cachetest::WriteEntry;
using nlohmann::json;
using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

// Builds an entry with a single copy, last read the given number of days before the fixed clock.
// Its recorded source lies under /shots, which the tests never create, so a stale purge finds the
// source gone unless the caller replaces "paths".
json Entry(const std::string& id, int64_t days_ago, uint64_t bytes, bool pinned = false) {
    return {{"id", id},
            {"last_read", kNow - days_ago * kDay},
            {"created", 0},
            {"pinned", pinned},
            {"copies", {{{"fp", Fp(1)}, {"file", "f.kvbx"}, {"bytes", bytes}}}},
            {"paths", {SourcePathJson("/shots/" + id, "plate.####.exr", {{"plate.0001.exr", Fp(1)}})}}};
}

PurgeRequest Scope(PurgeScope scope) {
    PurgeRequest request;
    request.scope = scope;
    return request;
}

std::vector<std::string> Ids(const json& status) {
    std::vector<std::string> ids;
    for (const json& entry : status["entries"]) ids.push_back(entry["id"]);
    return ids;
}

// Joins id and reason in the order of removal, so one comparison checks which entries went, why,
// and in what sequence.
std::vector<std::string> RemovedReasons(const MaintenanceReport& report) {
    std::vector<std::string> reasons;
    for (const RemovedEntry& item : report.removed) reasons.push_back(item.id + ":" + item.reason);
    return reasons;
}

// The entries hold 530 bytes. Age takes b, at 40 days over the limit of 30, and leaves 430. Size
// takes the longest unread first, c and then d, until 230 fits into 250. The pinned 100 bytes
// count towards that total: without them c alone would have been enough. The disk then has 650 +
// 300 = 950 free and needs 1,000, so e goes as well and f can stay.
TEST(CompressionCacheEviction, ByAgeThenSizeThenFreeSpaceKeepingPinned) {
    CompressionCachePolicy policy = StoreUnderTest::Quiet();
    policy.max_bytes = 250;
    StoreUnderTest cache(policy, {10000, 650});  // 10% of 10,000 must stay free: 50 more than the first stages free
    ASSERT_TRUE(cache.Open());
    WriteEntry(cache.root, Entry("000000000000000a", 100, 100, true));
    WriteEntry(cache.root, Entry("000000000000000b", 40, 100));
    WriteEntry(cache.root, Entry("000000000000000c", 20, 100));
    WriteEntry(cache.root, Entry("000000000000000d", 10, 100));
    WriteEntry(cache.root, Entry("000000000000000e", 1, 100));
    WriteEntry(cache.root, Entry("000000000000000f", 0, 30));
    // Opening again is what brings the entries written above into the store's list.
    ASSERT_TRUE(cache.Open());

    // No pass is recorded yet, so the first check is due at once. An empty result would mean that
    // nothing ran.
    const std::optional<MaintenanceReport> report = cache.store->RunMaintenanceIfDue();
    ASSERT_TRUE(report);
    EXPECT_EQ(RemovedReasons(*report),
              (std::vector<std::string>{"000000000000000b:age", "000000000000000c:size", "000000000000000d:size",
                                        "000000000000000e:free-space"}));
    EXPECT_EQ(report->kept, 1u);  // the pinned one, counted once over the stages
    EXPECT_EQ(Ids(cache.Status()), (std::vector<std::string>{"000000000000000a", "000000000000000f"}));
    EXPECT_FALSE(fs::exists(cache.root / "entries" / "000000000000000b"));
    EXPECT_TRUE(cache.Logged("eviction: 4 entries removed, 400 bytes freed; 1 pinned or open entries kept"))
        << cache.Log();
    EXPECT_TRUE(cache.Logged(
        "removed entry 000000000000000b (/shots/000000000000000b/plate.####.exr, 1 copies, 100 bytes): age"));
    EXPECT_EQ(json::parse(ReadWholeFile(cache.root / "index.json"))["last_maintenance"], kNow);

    // The next check waits out the interval, measured from start to start.
    EXPECT_FALSE(cache.store->RunMaintenanceIfDue());
    // The fixture's clock counts seconds, so this is one hour later.
    cache.now += 3600;
    EXPECT_TRUE(cache.store->RunMaintenanceIfDue());
}

TEST(CompressionCacheEviction, TheAgeLimitIsInclusiveAndSharedStoresNeverEvict) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open());
    // The limit is 30 x 86,400 = 2,592,000 seconds. An entry of exactly that age stays, and one
    // second more makes it go.
    WriteEntry(cache.root, {{"id", "0000000000000001"}, {"last_read", kNow - 2592000}});
    WriteEntry(cache.root, {{"id", "0000000000000002"}, {"last_read", kNow - 2592001}});
    CompressionCachePolicy shared_policy = StoreUnderTest::Quiet();
    shared_policy.shared = true;
    StoreUnderTest shared(shared_policy);
    shared.root = cache.root;
    // The shared store opens the same folder while one entry is already overdue, so an empty
    // result here comes from the shared policy and not from a lack of work.
    ASSERT_TRUE(shared.Open());
    EXPECT_FALSE(shared.store->RunMaintenanceIfDue());
    EXPECT_EQ(shared.store->Purge(Scope(PurgeScope::kAll)).error,
              "this player shares the cache of the user's player (a single shot): purge it from that player");
    // The first store was opened before the entries existed and has to load them now.
    ASSERT_TRUE(cache.Open());
    const MaintenanceReport report = cache.store->RunMaintenancePass();
    EXPECT_EQ(RemovedReasons(report), (std::vector<std::string>{"0000000000000002:age"}));
    EXPECT_TRUE(cache.Logged("(no path, 0 copies, 0 bytes): age")) << cache.Log();
}

// The policy is a plain one and not Quiet(), which would switch the worker off. The short wake
// time keeps the test quick.
TEST(CompressionCacheEviction, AWorkerPassRunsAtOpeningAndTheStoreWaitsForIt) {
    CompressionCachePolicy policy;
    policy.worker_wake_ms = 10;
    StoreUnderTest cache(policy);
    fs::create_directories(cache.root);
    // A temporary store sets the folder up and is destroyed at the end of this statement. The
    // entry can then be written before the store with the worker opens, so that its first pass
    // already finds it.
    ASSERT_TRUE(StoreUnderTest().store->Open(cache.root.string()));
    WriteEntry(cache.root, Entry("00000000000000a1", 90, 10));
    ASSERT_TRUE(cache.Open());
    // Polls until no entry is locked, for at most 500 x 10 ms = 5 seconds, so a stuck pass fails
    // the test instead of hanging it here.
    for (int i = 0; i < 500 && cache.store->LockedEntryCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(cache.store->LockedEntryCount(), 0u);
    // The hooks point into the fixture, so the worker must have ended before the clock and the log
    // it uses are destroyed.
    cache.store.reset();  // joins the worker
}

// The scopes run one after another on the same store, so each step counts on what the earlier ones
// left: the second entry goes by age, the third by path, and the pinned first one only with kAll.
TEST(CompressionCachePurge, ScopesKeepWhatTheyMustAndNeverFollowLinks) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open());
    const fs::path outside = cache.folder / "client";
    fs::create_directories(outside);
    WriteWholeFile(outside / "plate.0001.exr", "frame");
    WriteEntry(cache.root, Entry("0000000000000001", 50, 10, true));
    WriteEntry(cache.root, Entry("0000000000000002", 50, 10));
    json live = Entry("0000000000000003", 1, 10);
    // This entry's source really exists on disk, which is what keeps it out of the stale purge.
    live["paths"] = {SourcePathJson(outside.string(), "plate.####.exr", {{"plate.0001.exr", Fp(1)}})};
    WriteEntry(cache.root, live);
    ASSERT_TRUE(cache.Open());

    PurgeRequest older = Scope(PurgeScope::kOlderThan);
    // The request takes ticks of 100 ns, hence the factor of 10,000,000. Both entries of 50 days
    // lie before the limit. The one read a day ago doesn't match and so isn't listed as kept
    // either.
    older.before = (kNow - 10 * kDay) * 10000000;
    PurgeResult result = cache.store->Purge(older);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.removed.size(), 1u);
    EXPECT_EQ(result.removed[0].id, "0000000000000002");
    ASSERT_EQ(result.kept.size(), 1u);
    EXPECT_EQ(result.kept[0].reason, "pinned");

    // Stale: its source is gone; the pinned one stays; the live one is untouched.
    result = cache.store->Purge(Scope(PurgeScope::kStale));
    ASSERT_TRUE(result.ok);
    // The unpinned entry without a source went in the step before, so only the pinned one still
    // matches. A purge that removes nothing is still a success.
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(result.kept.size(), 1u);

    // By a frame's path, with the folder's case compared exactly.
    PurgeRequest other_case = Scope(PurgeScope::kSequence);
    fs::path upper = outside.parent_path() / "CLIENT" / "plate.0007.exr";
    other_case.path = upper.string();
    EXPECT_EQ(cache.store->Purge(other_case).error, "no entry was seen under " + upper.string());
    PurgeRequest by_path = Scope(PurgeScope::kSequence);
    // Frame 0007 was never recorded, only 0001. The purge finds the entry through the pattern
    // plate.####.exr, so any frame of the sequence will do.
    by_path.path = (outside / "plate.0007.exr").string();
    result = cache.store->Purge(by_path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.removed[0].id, "0000000000000003");
    EXPECT_EQ(ReadWholeFile(outside / "plate.0001.exr"), "frame");

    // All: the pinned one goes too; a link put inside an entry and one among
    // the entries are refused, and what they point at survives.
    fs::create_directory_symlink(outside, cache.root / "entries" / "0000000000000001" / "frames" / "escape");
    fs::create_directory_symlink(outside, cache.root / "entries" / "00000000000000ff");
    WriteWholeFile(cache.root / "tmp" / "scratch", "x");
    // One entry is removed and three refusals are counted: two for the link inside the entry and
    // one for the link standing among the entries.
    result = cache.store->Purge(Scope(PurgeScope::kAll));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.removed.size(), 1u);
    // The link in the entry is refused twice: with its entry, then with the
    // folder it kept, met again as a leftover.
    EXPECT_EQ(result.refused, 3u) << cache.Log();
    EXPECT_EQ(ReadWholeFile(outside / "plate.0001.exr"), "frame");
    EXPECT_FALSE(fs::exists(cache.root / "tmp" / "scratch"));
    EXPECT_TRUE(cache.Logged("removed entry 0000000000000001")) << cache.Log();
    EXPECT_TRUE(cache.Logged(", some items refused (see above)")) << cache.Log();
    // A refused item must not leave its entry locked, or later work could never touch it.
    EXPECT_EQ(cache.store->LockedEntryCount(), 0u);
}

// The link appears only after loading, so the checks made at opening can't have seen it. The purge
// has to look again at the moment it deletes.
TEST(CompressionCachePurge, AFolderSwappedForALinkIsNotFollowed) {
    StoreUnderTest cache;
    ASSERT_TRUE(cache.Open());
    WriteEntry(cache.root, Entry("0000000000000001", 50, 10));
    ASSERT_TRUE(cache.Open());
    // After loading, "frames" is replaced by a link to the client's folder.
    const fs::path client = cache.folder / "client";
    fs::create_directories(client);
    // The client's file has the same name as the copy in the manifest. A purge that joined the
    // path and deleted it through the link would destroy this file.
    WriteWholeFile(client / "f.kvbx", "client data");
    const fs::path frames = cache.root / "entries" / "0000000000000001" / "frames";
    fs::remove_all(frames);
    fs::create_directory_symlink(client, frames);
    const PurgeResult result = cache.store->Purge(Scope(PurgeScope::kAll));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.refused, 2u) << cache.Log();  // with its entry, then as a leftover folder
    EXPECT_EQ(ReadWholeFile(client / "f.kvbx"), "client data");
}

// A request's members as the entry hands them over.
CacheCommandMembers EntryRequest(std::string id) {
    CacheCommandMembers members;
    members.entry = std::move(id);
    return members;
}

CacheCommandMembers Scoped(std::string scope) {
    CacheCommandMembers members;
    members.scope = std::move(scope);
    return members;
}

// A date and a number of seconds are separate members. With neither given, the request is the one
// refused for lacking 'before'.
CacheCommandMembers OlderThan(std::optional<std::string> date, std::optional<int64_t> seconds) {
    CacheCommandMembers members = Scoped("older-than");
    members.before_date = std::move(date);
    members.before_seconds = seconds;
    return members;
}

TEST(CompressionCacheCommands, AnswersAndRefusals) {
    StoreUnderTest cache;
    CompressionCache& store = *cache.store;
    // Before the store is open an unknown id is no error: the answer is ok and says the cache is
    // off. Once open, an unknown id is refused, as the first case below shows.
    const json off = json::parse(CacheInfoCommand(store, EntryRequest("0000000000000001")));
    EXPECT_EQ(off["status"], "ok");
    EXPECT_EQ(off["enabled"], false);
    ASSERT_TRUE(cache.Open());
    WriteEntry(cache.root, Entry("0000000000000001", 1, 10));
    WriteEntry(cache.root, Entry("0000000000000002", 1, 20));
    ASSERT_TRUE(cache.Open());
    const json one = json::parse(CacheInfoCommand(store, EntryRequest("0000000000000002")));
    EXPECT_EQ(one["entries"].size(), 1u);
    // The filter narrows the list of entries but not the totals, which cover the whole store: 10 +
    // 20 = 30.
    EXPECT_EQ(one["entry_count"], 2);
    EXPECT_EQ(one["total_bytes"], 30);
    EXPECT_EQ(one["entries"][0]["state"], "complete");
    const std::string before = "'before' must be YYYY-MM-DD[THH:MM[:SS]][Z] (UTC) or unix seconds";
    CacheCommandMembers empty_entry = Scoped("sequence");
    empty_entry.entry = "";
    struct Case {
        bool info;
        CacheCommandMembers request;
        std::string reason;
    };
    // The two extreme numbers of seconds fit into 64 bits, but not once multiplied by 10,000,000
    // to make ticks. They must be refused before that product overflows, in either direction, with
    // the same answer as a date that doesn't exist.
    const std::vector<Case> refusals = {
        {true, EntryRequest("00000000000000ff"), "unknown entry 00000000000000ff"},
        {false, CacheCommandMembers{}, "missing string 'scope' (all, sequence, stale, older-than)"},
        {false, Scoped("All"), "unknown scope 'All' (all, sequence, stale, older-than)"},
        {false, Scoped("sequence"), "scope 'sequence' needs a string 'entry' or 'path'"},
        {false, empty_entry, "a sequence purge needs an entry or a path"},
        {false, Scoped("older-than"), "scope 'older-than' needs 'before' (a UTC date or unix seconds)"},
        {false, OlderThan({}, std::numeric_limits<int64_t>::max()), before},
        {false, OlderThan({}, -std::numeric_limits<int64_t>::max()), before},
        {false, OlderThan("2023-02-29", {}), before},
    };
    for (const Case& item : refusals) {
        const json answer =
            json::parse(item.info ? CacheInfoCommand(store, item.request) : CachePurgeCommand(store, item.request));
        EXPECT_EQ(answer["status"], "error") << item.reason;
        EXPECT_EQ(answer["reason"], item.reason);
    }
    // Given both an entry and a path, the entry decides. No entry was seen under /x, so going by
    // the path would have failed.
    CacheCommandMembers both = EntryRequest("0000000000000001");
    both.scope = "sequence";
    both.path = "/x";
    const json purged = json::parse(CachePurgeCommand(store, both));
    EXPECT_EQ(purged["status"], "ok");
    EXPECT_EQ(purged["removed"], json::parse(R"([{"bytes":10,"id":"0000000000000001","reason":"purge-sequence"}])"));
    EXPECT_EQ(purged["removed_frames"], 1);
    EXPECT_EQ(purged["entry_count"], 1);
    EXPECT_EQ(purged["total_bytes"], 20);
}

// A date is accepted only if it exists in the calendar and the whole text is used up. 2024-01-01
// is 1,704,067,200 seconds, and 10:30 adds 37,800 to give 1,704,105,000.
TEST(CompressionCacheCommands, UtcDatesParseStrictly) {
    const std::vector<std::pair<std::string, int64_t>> good = {
        {"1970-01-01", 0},
        {"2024-02-29", 1709164800},
        {"2024-01-01 10:30", 1704105000},
        {"2024-01-01T10:30:15Z", 1704105015},
    };
    for (const auto& [text, seconds] : good) {
        int64_t ticks = 0;
        EXPECT_TRUE(ParseUtcDateTime(text, ticks)) << text;
        EXPECT_EQ(ticks, seconds * 10000000) << text;
    }
    // Refused are days and months that don't exist, hour 24, an hour without minutes, seconds of
    // one digit, a leading space, a Z without a time, and text after the Z.
    for (const char* text : {"2023-02-29", "2024-13-01", "2024-01-01T24:00", "2024-01-01T10", "2024-01-01T10:30:1",
                             " 2024-01-01", "2024-01-01Z", "2024-04-31", "2024-01-01T10:30Zx"}) {
        int64_t ticks = 0;
        EXPECT_FALSE(ParseUtcDateTime(text, ticks)) << text;
    }
    EXPECT_EQ(FormatUtcTime(0), "1970-01-01T00:00:00Z");
    // Formatting takes seconds, where parsing gives ticks. A time before 1970 has to round down to
    // the previous day: plain division would leave day 0 and a negative second.
    EXPECT_EQ(FormatUtcTime(-1), "1969-12-31T23:59:59Z");
}

}  // namespace
