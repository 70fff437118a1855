#include "media/cache/disk_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/fnv1a.h"
#include "foundation/paths.h"
#include "media/cache/spill_file_format.h"
#include "platform/folders.h"
#include "platform/main_thread.h"
#include "platform/private_folder.h"

namespace fs = std::filesystem;

namespace {

// The store's folder under the user's cache folder; empty without a home.
std::string UserStoreFolder() {
    const std::string base = UserCacheDir({});
    return base.empty() ? std::string() : base + "/DovraneReview/DovraneCache";
}

// Unique to this process: the steady clock's count when the store was made.
std::string MakeTemporaryName() {
    return "spill-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct StoreFile {
    fs::path path;
    fs::file_time_type modified;
    uint64_t size = 0;
};

// The finished spill files directly in the folder (regular files only, links
// are not followed). `complete` is false when the walk failed part-way.
std::vector<StoreFile> ListSpillFiles(const std::string& folder, bool& complete) {
    std::vector<StoreFile> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!IsSpillFileName(it->path().filename().string())) continue;
        std::error_code entry_error;
        if (!fs::is_regular_file(it->symlink_status(entry_error))) continue;
        const uint64_t size = it->file_size(entry_error);
        if (entry_error) continue;  // gone meanwhile: it no longer takes room
        fs::file_time_type modified = it->last_write_time(entry_error);
        if (entry_error) modified = fs::file_time_type::min();  // unknown age: first to go
        files.push_back(StoreFile{it->path(), modified, size});
    }
    complete = !error;
    return files;
}

// Removes the entries of the folder whose names `matches` accepts (never a
// folder, and a link only as itself). Returns how many were removed.
template <typename Matches>
int RemoveNamedEntries(const std::string& folder, Matches matches) {
    int removed = 0;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (!matches(it->path().filename().string())) continue;
        std::error_code entry_error;
        if (fs::is_directory(it->symlink_status(entry_error))) continue;
        if (fs::remove(it->path(), entry_error)) ++removed;
    }
    return removed;
}

}  // namespace

DiskCache::DiskCache(DiskSpaceReader read_disk_space) : DiskCache(UserStoreFolder(), std::move(read_disk_space)) {}

DiskCache::DiskCache(std::string folder, DiskSpaceReader read_disk_space)
    : folder_(std::move(folder)), read_disk_space_(std::move(read_disk_space)), temporary_name_(MakeTemporaryName()) {
    StartStore();
}

DiskCache::~DiskCache() {
    const DiskCacheStopResult stop = StopWriter(kShutdownDrainMs);
    if (stop.written_during_drain != 0 || stop.dropped != 0) {
        WriteInfoLog(DiskCacheStopLogLine("shutdown", stop));
    }
    ClearOnExitIfAsked();
}

void DiskCache::StartStore() {
    if (folder_.empty()) {
        WriteInfoLog("[DiskCache] off for this run: no user cache folder (set HOME or XDG_CACHE_HOME)");
        return;
    }
    const PrivateFolderCheck check = EnsurePrivateFolder(folder_);
    if (!check.usable) {
        WriteWarningLog("[DiskCache] off for this run: " + check.problem);
        return;
    }
    folder_usable_ = true;
    ScanStoreAtStart();
    writer_ = WorkerPool::StartLoops({.thread_name = "qj-disk-cache"},
                                     [this](const std::atomic<bool>&, size_t) { WriterThread(); });
    if (writer_) return;
    // Nothing would write the queue out: it takes no frame.
    WriteInfoLog("[DiskCache] frames are not spilled this run: no thread for the writer");
    std::lock_guard<std::mutex> lock(queue_mutex_);
    stop_requested_ = true;
}

void DiskCache::ScanStoreAtStart() {
    // A ".part" file is a spill that an earlier run did not finish.
    RemoveNamedEntries(folder_, [](const std::string& name) { return IsSpillTemporaryName(name); });
    bool complete = true;
    uint64_t sum = 0;
    for (const StoreFile& file : ListSpillFiles(folder_, complete)) sum += file.size;
    std::lock_guard<std::mutex> lock(store_mutex_);
    used_bytes_ = sum;
}

void DiskCache::SetEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(store_mutex_);
    enabled_ = enabled;
}

void DiskCache::SetClearOnExit(bool clear) {
    std::lock_guard<std::mutex> lock(store_mutex_);
    clear_on_exit_ = clear;
}

void DiskCache::SetLimit(uint64_t bytes) {
    std::lock_guard<std::mutex> lock(store_mutex_);
    limit_ = bytes;
    TrimToLimitLocked();
}

bool DiskCache::IsEnabled() const {
    std::lock_guard<std::mutex> lock(store_mutex_);
    return enabled_ && folder_usable_;
}

bool DiskCache::ClearsOnExit() const {
    std::lock_guard<std::mutex> lock(store_mutex_);
    return clear_on_exit_;
}

uint64_t DiskCache::Limit() const {
    std::lock_guard<std::mutex> lock(store_mutex_);
    return limit_;
}

uint64_t DiskCache::UsedBytes() const {
    std::lock_guard<std::mutex> lock(store_mutex_);
    return used_bytes_;
}

void DiskCache::TrimToLimitLocked() {
    if (!folder_usable_ || used_bytes_ <= limit_) return;
    bool complete = true;
    std::vector<StoreFile> files = ListSpillFiles(folder_, complete);
    // A whole listing is the truth: files replaced by newer spills, or removed
    // by another instance of the player, no longer count.
    if (complete) {
        used_bytes_ = 0;
        for (const StoreFile& file : files) used_bytes_ += file.size;
    }
    std::sort(files.begin(), files.end(),
              [](const StoreFile& a, const StoreFile& b) { return a.modified < b.modified; });
    for (const StoreFile& file : files) {
        if (used_bytes_ <= limit_) break;
        std::error_code ignored;
        fs::remove(file.path, ignored);
        used_bytes_ -= std::min(used_bytes_, file.size);
    }
}

void DiskCache::RemoveStoreFiles() {
    std::lock_guard<std::mutex> lock(store_mutex_);
    if (folder_usable_) RemoveNamedEntries(folder_, [](const std::string& name) { return IsSpillFileName(name); });
    used_bytes_ = 0;
}

void DiskCache::ClearOnExitIfAsked() {
    if (ClearsOnExit()) RemoveStoreFiles();
}

std::string DiskCache::SpillPathOf(const FrameID& key) const { return folder_ + "/" + SpillFileNameOf(key); }

std::string SpillFileNameOf(const FrameID& key) {
    uint64_t hash = Fnv1a64(key.path);
    hash = Fnv1aAppendUint64(hash, static_cast<uint32_t>(key.frame));
    hash = Fnv1aAppendUint64(hash, static_cast<uint32_t>(key.layer));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) name[static_cast<std::size_t>(i)] = kHex[hash & 0xF];
    return name + kSpillFileExtension;
}

DiskCache& ProcessDiskCache() {
    static DiskCache* const cache = new DiskCache();
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return *cache;
}

std::string DiskCacheFolderShown(const DiskCache& cache) {
    return PathWithHomeAsTilde(cache.Folder(), UserHomeFolder({}));
}
