#pragma once
// The compression cache store: a private folder in the user's local cache
// that holds compressed copies of client sequences, one entry folder each.
// This player never makes entries; the store inspects, repairs, keeps within
// its limits (by age, size and the volume's free space) and purges what it
// finds there. One mutex guards it; a worker thread ("qj-kvbx-cache") runs the
// maintenance passes.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "media/cache/cache_manifest.h"
#include "media/cache/store_files.h"
#include "platform/worker_pool.h"

struct CompressionCachePolicy {
    int64_t max_age_s = 2592000;
    double max_fraction_of_disk = 0.2;
    uint64_t max_bytes = 0;  // 0: max_fraction_of_disk of the volume
    double min_free_fraction = 0.1;
    int64_t maintenance_interval_s = 3600;
    int64_t stability_window_s = 10;
    bool run_worker = true;
    int64_t worker_wake_ms = 60000;
    bool shared = false;  // a single-shot child: no worker, no pass, no purge
};

struct CacheDiskFigures {
    uint64_t capacity = 0;
    uint64_t available = 0;
};

// The size and free space of the file system holding `root` (statvfs);
// false when it cannot be read or reports no size.
bool ReadCacheDiskFigures(const std::string& root, CacheDiskFigures& figures);

struct CompressionCacheHooks {
    std::function<int64_t()> clock;  // 100-ns ticks since 1970; empty: the system clock
    std::function<bool(const std::string& root, CacheDiskFigures& figures)> disk_space = ReadCacheDiskFigures;
    // Something off the cache worked around (a refused delete, an unreadable index).
    std::function<void(const std::string& line)> log;
    // What the cache did as it should (opened, evicted, purged); empty: told to `log`.
    std::function<void(const std::string& line)> note;
    FileSystemTypeReader file_system_type;  // empty: statfs
};

struct RemovedEntry {
    std::string id;
    std::string reason;
    uint64_t bytes = 0;
};

struct KeptEntry {
    std::string id;
    std::string reason;  // "open" or "pinned"
};

struct MaintenanceReport {
    std::vector<RemovedEntry> removed;
    uint64_t bytes_before = 0;
    uint64_t bytes_after = 0;
    uint64_t byte_limit = 0;
    bool disk_known = false;
    uint64_t disk_capacity = 0;
    uint64_t disk_available = 0;
    uint64_t kept = 0;
    uint64_t refused = 0;
};

enum class PurgeScope : int32_t { kAll = 0, kSequence = 1, kStale = 2, kOlderThan = 3 };

struct PurgeRequest {
    PurgeScope scope = PurgeScope::kAll;
    std::string entry;
    std::string path;
    int64_t before = 0;  // 100-ns ticks since 1970
};

struct PurgeResult {
    bool ok = false;
    std::string error;
    std::vector<RemovedEntry> removed;
    uint64_t removed_frames = 0;
    uint64_t removed_bytes = 0;
    std::vector<KeptEntry> kept;
    uint64_t refused = 0;
};

class CompressionCache {
public:
    CompressionCache(CompressionCachePolicy policy, CompressionCacheHooks hooks);
    ~CompressionCache();  // stops the worker (a pass under way ends first)
    CompressionCache(const CompressionCache&) = delete;
    CompressionCache& operator=(const CompressionCache&) = delete;

    bool Open(const std::string& root);

    // The status object as compact JSON text; `filter` empty = every entry.
    std::string StatusJson(const std::string& filter);
    PurgeResult Purge(const PurgeRequest& request);
    std::optional<MaintenanceReport> RunMaintenanceIfDue();
    MaintenanceReport RunMaintenancePass();

    // Read under the mutex, for answers and tests.
    uint64_t LockedTotalBytes();
    uint64_t LockedEntryCount();
    const CompressionCachePolicy& Policy() const { return policy_; }

private:
    bool Disable(const std::string& reason);
    int64_t NowTicks() const;
    int64_t NowSeconds() const { return SecondsFromTicks(NowTicks()); }
    void Log(const std::string& text) const;
    void Note(const std::string& text) const;
    bool PrepareRoot(const std::string& root);
    bool MakeStoreFolder(const std::string& name);
    void SweepOldRootTemporaries();
    void StartWorker();
    void WorkerLoop(const std::atomic<bool>& stop_asked);

    std::string IndexPath() const { return root_ + "/index.json"; }
    std::string EntryFolder(const std::string& id) const { return root_ + "/entries/" + id; }
    void LoadIndex();
    void LoadEntryFolders(const nlohmann::json* index, bool& dirty);
    void LoadOneEntry(const std::string& name, const nlohmann::json* index, bool& dirty);
    void QuarantineIndex(const std::string& problem);
    bool WriteIndex();
    bool WriteManifest(const CacheEntry& entry);
    void IndexFingerprints(const CacheEntry& entry, bool add);

    bool DeleteFile(const std::string& path, uint64_t& refused);
    bool DeleteTree(const std::string& path, uint64_t& refused, uint64_t* deleted);
    void SweepFolder(const std::string& folder, uint64_t& refused, int64_t min_age);

    std::vector<std::string> EntriesByLastRead() const;
    uint64_t RemoveEntry(const std::string& id, const std::string& reason, uint64_t& refused, uint64_t* copies);
    uint64_t TotalBytes() const;
    bool DiskSpace(uint64_t& capacity, uint64_t& available) const;
    bool IsPinnedOrOpen(const CacheEntry& entry) const;
    uint64_t ByteLimit(bool disk_known, uint64_t capacity) const;

    void RunEvictionStages(MaintenanceReport& report, std::set<std::string>& kept);
    void RemoveForPurge(const std::string& id, const char* reason, PurgeResult& result);
    void PurgeAll(PurgeResult& result);
    bool PurgeSequence(const PurgeRequest& request, PurgeResult& result);
    void PurgeStale(PurgeResult& result);
    void PurgeOlderThan(int64_t before_ticks, PurgeResult& result);
    void CleanStaleEntry(const std::string& id, PurgeResult& result);

    const CompressionCachePolicy policy_;
    const CompressionCacheHooks hooks_;
    std::mutex mutex_;
    bool enabled_ = false;
    std::string reason_;
    std::string root_;
    std::map<std::string, CacheEntry> entries_;
    std::unordered_map<std::string, std::set<std::string>> fingerprint_index_;
    std::set<std::string> open_entries_;
    bool pass_started_ = false;
    int64_t last_pass_ticks_ = 0;
    int64_t last_maintenance_ = 0;
    uint64_t quarantine_seq_ = 0;
    std::condition_variable wake_;  // the maintenance loop's wait, ended by its pool's stop
    std::unique_ptr<WorkerPool> worker_;
};

// <base>/<folder>/CompressionCache, the base being LOCALAPPDATA when set, else
// the user's cache folder; empty when neither names a folder.
std::string CompressionCacheRootFor(const std::string& folder_name);
std::string DefaultCompressionCacheRoot();  // "DovraneReview"
std::string LegacyCompressionCacheRoot();   // "DovranePlayer", the player's older name

// The player is a single-shot child sharing the user's cache; set at start-up
// before the first cache command.
void SetCompressionCacheShared(bool shared);

// The player's one store, built and opened at its first call (thread-safe).
CompressionCache& CompressionCacheStore();

// The members of a "cache-info" or "cache-purge" request, each of the kind
// it was checked to be; an absent one is unset.
struct CacheCommandMembers {
    std::optional<std::string> entry;
    std::optional<std::string> path;
    std::optional<std::string> scope;
    std::optional<std::string> before_date;  // "before" given as a UTC date text
    std::optional<int64_t> before_seconds;   // "before" given as Unix seconds, held to 64 bits
};

// The automation commands: the request's members in, one answer line out.
std::string CacheInfoCommand(CompressionCache& store, const CacheCommandMembers& request);
std::string CachePurgeCommand(CompressionCache& store, const CacheCommandMembers& request);

// "YYYY-MM-DD[( |T)HH:MM[:SS]][Z]" (UTC) to 100-ns ticks since 1970.
bool ParseUtcDateTime(const std::string& text, int64_t& ticks);
