// Keeping the store within its limits (maintenance passes) and purges.
#include "media/cache/compression_cache.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "platform/disk_space.h"

namespace {

namespace fs = std::filesystem;
// One store tick is 100 ns, so an interval of 60 s compares as 600,000,000 ticks.
constexpr int64_t kTicksPerSecondInStore = 10000000;

}  // namespace

// Summed afresh from the entry table on each call, so it needs no running counter to keep in step
// with removals.
uint64_t CompressionCache::TotalBytes() const {
    uint64_t total = 0;
    for (const auto& [id, entry] : entries_) total += EntryBytes(entry);
    return total;
}

// A reported capacity of 0 counts as a failed read, and figures is then left as the caller passed
// it.
bool ReadCacheDiskFigures(const std::string& root, CacheDiskFigures& figures) {
    const std::optional<::DiskSpace> space = ReadDiskSpace(root);
    if (!space || space->total_bytes == 0) return false;
    figures = {space->total_bytes, space->available_bytes};
    return true;
}

// The reading goes through a hook, so its source can be swapped. On failure neither output is
// written.
bool CompressionCache::DiskSpace(uint64_t& capacity, uint64_t& available) const {
    CacheDiskFigures figures;
    if (!hooks_.disk_space(root_, figures)) return false;
    capacity = figures.capacity;
    available = figures.available;
    return true;
}

// A fixed byte limit wins over the disk fraction and needs no disk reading. Otherwise a capacity
// of 1,000,000 with a fraction of 0.1 gives 100,000. A result of 0 means no limit, and the size
// stage is then skipped.
uint64_t CompressionCache::ByteLimit(bool disk_known, uint64_t capacity) const {
    if (policy_.max_bytes != 0) return policy_.max_bytes;
    if (!disk_known) return 0;
    return static_cast<uint64_t>(static_cast<double>(capacity) * policy_.max_fraction_of_disk);
}

bool CompressionCache::IsPinnedOrOpen(const CacheEntry& entry) const {
    return entry.pinned || open_entries_.count(entry.id) > 0;
}

// Gives the eviction order, least recently read first. Ids are returned instead of pointers
// because callers erase entries while walking the list.
std::vector<std::string> CompressionCache::EntriesByLastRead() const {
    std::vector<const CacheEntry*> order;
    for (const auto& [id, entry] : entries_) order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const CacheEntry* a, const CacheEntry* b) {
        // Ties fall to the older creation time, then to the id, so the order is the same on each
        // run. With last_read 100 for both, the entry created at 30 goes before the one created at
        // 40.
        if (a->last_read != b->last_read) return a->last_read < b->last_read;
        if (a->created != b->created) return a->created < b->created;
        return a->id < b->id;
    });
    std::vector<std::string> ids;
    for (const CacheEntry* entry : order) ids.push_back(entry->id);
    return ids;
}

// Takes the entry out of the fingerprint index and the table, then deletes its folder. An unknown
// id returns 0 and changes nothing. The id must not refer to the string inside the entry, because
// it is still used after the erase.
uint64_t CompressionCache::RemoveEntry(const std::string& id, const std::string& reason, uint64_t& refused,
                                       uint64_t* copies) {
    const auto found = entries_.find(id);
    if (found == entries_.end()) return 0;
    const CacheEntry& entry = found->second;
    // The size, copy count and description are taken now because the erase below leaves the entry
    // reference dangling.
    const uint64_t bytes = EntryBytes(entry);
    const uint64_t copies_n = entry.copies.size();
    const std::string description =
        entry.paths.empty() ? "no path" : entry.paths.front().dir + "/" + entry.paths.front().pattern;
    // Must come before the erase, while the entry's fingerprints can still be read.
    IndexFingerprints(entry, false);
    entries_.erase(found);
    // The refusal counter runs across many removals, so only its growth tells whether this folder
    // had refusals.
    const uint64_t refused_before = refused;
    DeleteTree(EntryFolder(id), refused, nullptr);
    if (copies) *copies += copies_n;
    Note("removed entry " + id + " (" + description + ", " + std::to_string(copies_n) + " copies, " +
         std::to_string(bytes) + " bytes): " + reason +
         (refused > refused_before ? ", some items refused (see above)" : ""));
    return bytes;
}

// The lock covers only the due check and is released before the pass, which takes the same
// non-recursive mutex itself.
std::optional<MaintenanceReport> CompressionCache::RunMaintenanceIfDue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!enabled_ || policy_.shared) return std::nullopt;
        // The flag lets the first call through whatever the clock reads. Later calls wait until a
        // full interval has gone by since the last start.
        if (pass_started_ && NowTicks() - last_pass_ticks_ < policy_.maintenance_interval_s * kTicksPerSecondInStore)
            return std::nullopt;
        // Stamped before the pass runs, so a second caller arriving meanwhile finds it not due.
        pass_started_ = true;
        last_pass_ticks_ = NowTicks();
    }
    return RunMaintenancePass();
}

// Runs three stages in order: age, total size, then free disk space. The caller holds the mutex
// and has filled the report's starting figures. Kept is a set, so a pinned or open entry passed
// over in several stages counts once.
void CompressionCache::RunEvictionStages(MaintenanceReport& report, std::set<std::string>& kept) {
    const int64_t now = NowSeconds();
    auto evict = [&](const std::string& id, const char* reason) {
        const uint64_t bytes = RemoveEntry(id, reason, report.refused, nullptr);
        report.removed.push_back({id, reason, bytes});
        return bytes;
    };
    for (const std::string& id : EntriesByLastRead()) {
        const CacheEntry& entry = entries_.at(id);
        // The age must be exceeded: with a maximum of 3600 s, an entry read 3600 s ago stays and
        // one read 3601 s ago goes.
        if (now - entry.last_read <= policy_.max_age_s) continue;
        if (IsPinnedOrOpen(entry)) kept.insert(id);
        else
            evict(id, "age");
    }
    if (report.byte_limit != 0) {
        uint64_t total = TotalBytes();
        for (const std::string& id : EntriesByLastRead()) {
            if (total <= report.byte_limit) break;
            // Protected entries still count towards the total, so the walk moves on to newer ones
            // and may end above the limit. The subtraction is clamped so the unsigned total cannot
            // wrap.
            if (IsPinnedOrOpen(entries_.at(id))) kept.insert(id);
            else
                total -= std::min(total, evict(id, "size"));
        }
    }
    if (report.disk_known && report.disk_capacity != 0) {
        const uint64_t need =
            static_cast<uint64_t>(static_cast<double>(report.disk_capacity) * policy_.min_free_fraction);
        // Free space was read before any eviction, so what the earlier stages released is added to
        // it. With a need of 100, 60 available and 25 freed, the sum is 85 and eviction goes on;
        // an entry of 20 brings it to 105 and ends it.
        uint64_t freed = report.bytes_before - TotalBytes();
        for (const std::string& id : EntriesByLastRead()) {
            if (freed + report.disk_available >= need) break;
            if (IsPinnedOrOpen(entries_.at(id))) kept.insert(id);
            else
                freed += evict(id, "free-space");
        }
    }
}

// Returns an empty report when the cache is off or shared. The starting bytes must be measured
// before the stages, which work out the space already freed from them.
MaintenanceReport CompressionCache::RunMaintenancePass() {
    std::lock_guard<std::mutex> lock(mutex_);
    MaintenanceReport report;
    if (!enabled_ || policy_.shared) return report;
    report.bytes_before = TotalBytes();
    report.disk_known = DiskSpace(report.disk_capacity, report.disk_available);
    report.byte_limit = ByteLimit(report.disk_known, report.disk_capacity);
    const int64_t now = NowSeconds();
    std::set<std::string> kept;
    RunEvictionStages(report, kept);
    report.kept = kept.size();
    report.bytes_after = TotalBytes();
    last_maintenance_ = now;
    // Written even when nothing was evicted, and after the stages so that the removals are in
    // effect.
    WriteIndex();
    if (!report.removed.empty())
        Note("eviction: " + std::to_string(report.removed.size()) + " entries removed, " +
             std::to_string(report.bytes_before - report.bytes_after) + " bytes freed; " + std::to_string(report.kept) +
             " pinned or open entries kept");
    return report;
}

void CompressionCache::RemoveForPurge(const std::string& id, const char* reason, PurgeResult& result) {
    const uint64_t bytes = RemoveEntry(id, reason, result.refused, &result.removed_frames);
    result.removed_bytes += bytes;
    result.removed.push_back({id, reason, bytes});
}

// Only open entries are spared; a pin does not hold back a full purge.
void CompressionCache::PurgeAll(PurgeResult& result) {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (const std::string& id : ids) {
        if (open_entries_.count(id)) result.kept.push_back({id, "open"});
        else
            RemoveForPurge(id, "purge-all", result);
    }
    std::error_code code;
    // What remains under the entries folder without a table entry is gathered first, so the folder
    // is not changed while it is being walked. Open entries are still in the table, so their
    // folders are not listed.
    std::vector<std::string> leftovers;
    for (const fs::directory_entry& item : fs::directory_iterator(root_ + "/entries", code))
        if (!entries_.count(item.path().filename().string())) leftovers.push_back(item.path().string());
    for (const std::string& path : leftovers) {
        if (IsLinkOrReparsePoint(path)) {
            ++result.refused;
            Log("refused to delete " + Utf8PathForMessage(path) +
                ": a link inside the store is never followed nor removed");
        } else {
            DeleteTree(path, result.refused, &result.removed_frames);
        }
    }
    SweepFolder(root_ + "/tmp", result.refused, 0);
    SweepFolder(root_ + "/quarantine", result.refused, 0);
    Note("purge all under " + Utf8PathForMessage(root_) + ": " + std::to_string(result.removed.size()) + " entries, " +
         std::to_string(result.removed_frames) + " copy files, " + std::to_string(result.removed_bytes) +
         " bytes deleted; " + std::to_string(result.kept.size()) + " open entries kept; " +
         std::to_string(result.refused) + " refused");
}

// An entry id takes precedence over a path. Returning false means nothing was removed. Pins are
// not consulted here.
bool CompressionCache::PurgeSequence(const PurgeRequest& request, PurgeResult& result) {
    std::vector<std::string> candidates;
    if (!request.entry.empty()) {
        if (!entries_.count(request.entry)) {
            result.error = "unknown entry " + request.entry;
            return false;
        }
        candidates.push_back(request.entry);
    } else if (!request.path.empty()) {
        const fs::path path(request.path);
        const std::string dir = Utf8PathForMessage(path.parent_path().string());
        const std::string name = path.filename().string();
        // The given name may be a stored pattern or a single frame's file name, so both forms are
        // compared.
        const std::string pattern = MakeFramePattern(name);
        // Folders compare exactly: on Linux two names that differ in case are two folders.
        for (const auto& [id, entry] : entries_)
            for (const SourcePath& source : entry.paths)
                if (source.dir == dir && (source.pattern == name || source.pattern == pattern)) {
                    candidates.push_back(id);
                    // One match is enough; without the break an entry with two matching paths
                    // would be listed and removed twice.
                    break;
                }
        if (candidates.empty()) {
            result.error = "no entry was seen under " + Utf8PathForMessage(request.path);
            return false;
        }
    } else {
        result.error = "a sequence purge needs an entry or a path";
        return false;
    }
    // Checked for the whole list before the first removal, so one open entry stops the purge with
    // all of them intact.
    for (const std::string& id : candidates)
        if (open_entries_.count(id)) {
            result.error = "entry " + id + " is open on screen";
            return false;
        }
    for (const std::string& id : candidates) RemoveForPurge(id, "purge-sequence", result);
    return true;
}

// Works out the result on a copy first, so an open or pinned entry can be reported as kept without
// having been altered.
void CompressionCache::CleanStaleEntry(const std::string& id, PurgeResult& result) {
    CacheEntry& stored = entries_.at(id);
    CacheEntry copy = stored;
    bool dropped = false;
    for (SourcePath& source : copy.paths)
        for (auto frame = source.frames.begin(); frame != source.frames.end();) {
            struct stat info {};
            if (::stat((source.dir + "/" + frame->second.file).c_str(), &info) == 0) {
                ++frame;
                continue;
            }
            frame = source.frames.erase(frame);
            dropped = true;
        }
    std::erase_if(copy.paths, [](const SourcePath& source) { return source.frames.empty(); });
    // A copy is stale only when no remaining frame refers to its fingerprint, so one shared with a
    // surviving frame stays.
    const std::set<std::string> referenced = ReferencedFingerprints(copy);
    std::vector<std::string> stale;
    for (const auto& [key, item] : copy.copies)
        if (!referenced.count(key)) stale.push_back(key);
    if (!dropped && stale.empty()) return;
    if (open_entries_.count(id)) return result.kept.push_back({id, "open"});
    if (stored.pinned) return result.kept.push_back({id, "pinned"});
    // With no source frame left, the whole entry goes.
    if (copy.paths.empty()) return RemoveForPurge(id, "purge-stale", result);
    // The index is cleared using the old contents and rebuilt after the changes, so no fingerprint
    // of a dropped copy lingers.
    IndexFingerprints(stored, false);
    stored.paths = copy.paths;
    for (const std::string& key : stale) {
        const CacheCopy& item = stored.copies.at(key);
        const std::string file = EntryFolder(id) + "/frames/" + item.file;
        DeleteFile(file, result.refused);
        struct stat info {};
        // If the file is still there, its record stays too, and its bytes go on counting towards
        // the total.
        if (::lstat(file.c_str(), &info) == 0) continue;
        ++result.removed_frames;
        result.removed_bytes += item.bytes;
        stored.copies.erase(key);
    }
    IndexFingerprints(stored, true);
    WriteManifest(stored);
    Note("entry " + id + ": " + std::to_string(stale.size()) + " stale copies removed");
}

void CompressionCache::PurgeStale(PurgeResult& result) {
    // Ids are copied out because cleaning may erase the entry being visited.
    std::vector<std::string> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (const std::string& id : ids) CleanStaleEntry(id, result);
}

void CompressionCache::PurgeOlderThan(int64_t before_ticks, PurgeResult& result) {
    // Entries store their last read in seconds, so the tick limit is converted once. An entry read
    // exactly at the limit is kept.
    const int64_t limit = SecondsFromTicks(before_ticks);
    std::vector<std::string> ids;
    for (const auto& [id, entry] : entries_) ids.push_back(id);
    for (const std::string& id : ids) {
        const CacheEntry& entry = entries_.at(id);
        if (entry.last_read >= limit) continue;
        if (open_entries_.count(id)) result.kept.push_back({id, "open"});
        else if (entry.pinned)
            result.kept.push_back({id, "pinned"});
        else
            RemoveForPurge(id, "purge-older-than", result);
    }
}

// Holds the mutex for the whole purge, and the scope helpers rely on that. Success means the
// request was carried out; kept entries and refusals are listed in the result without clearing it.
PurgeResult CompressionCache::Purge(const PurgeRequest& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    PurgeResult result;
    if (!enabled_) {
        result.error = "the cache is off: " + reason_;
        return result;
    }
    if (policy_.shared) {
        result.error = "this player shares the cache of the user's player (a single shot): purge it from that player";
        return result;
    }
    switch (request.scope) {
        case PurgeScope::kAll: PurgeAll(result); break;
        case PurgeScope::kSequence:
            // A rejected request leaves before the index is written, since nothing has changed.
            if (!PurgeSequence(request, result)) return result;
            break;
        case PurgeScope::kStale: PurgeStale(result); break;
        case PurgeScope::kOlderThan: PurgeOlderThan(request.before, result); break;
    }
    WriteIndex();
    result.ok = true;
    return result;
}
