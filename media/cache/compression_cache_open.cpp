/*
 * Opens the store on a folder private to the current user, runs its maintenance thread, and
 * provides the process-wide instance. Opening goes through fixed steps: check or create the root,
 * mark it, make the subfolders, sweep old temporaries, load the index, and only then enable the
 * store. A step that refuses goes through Disable, which leaves the store off with a reason
 * instead of throwing. The entry table, the flags and the root are shared with the maintenance
 * thread and guarded by one mutex, which Open holds throughout. The shared setting has to be
 * chosen before the instance is first requested.
 */
#include "media/cache/compression_cache.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarkerName = ".dovrane-compression-cache";
// Temporaries younger than this are left in place, since another process may still be writing
// them.
constexpr int64_t kLeftoverAgeSeconds = 3600;
constexpr int64_t kTicksPerSecond = 10000000;

// Read once, when CompressionCacheStore first builds the store; it is a plain bool without a lock.
bool g_compression_cache_shared = false;

std::string MessagePath(const fs::path& path) { return Utf8PathForMessage(path.string()); }

// Makes the folder and its missing parents, each new one private (0700).
bool MakePrivateFolders(const fs::path& path, std::error_code& code) {
    fs::path built;
    for (const fs::path& part : path) {
        built /= part;
        // Trying mkdir first and accepting EEXIST avoids a gap between a test and the creation.
        // EEXIST also comes back for a plain file, which is why the finished path is checked
        // below.
        if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
        code = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!fs::is_directory(path, code)) {
        // is_directory can answer false without an error when something else has that name. A code
        // is filled in so that the caller's message has a cause to show.
        if (!code) code = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

// "/" or a mount point: its device differs from its parent's.
bool IsVolumeRoot(const fs::path& canonical) {
    if (canonical == canonical.root_path()) return true;
    struct stat self {
    }, parent{};
    if (::stat(canonical.c_str(), &self) != 0 || ::stat(canonical.parent_path().c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev;
}

bool FolderIsEmpty(const fs::path& path) {
    std::error_code code;
    return fs::directory_iterator(path, code) == fs::directory_iterator();
}

}  // namespace

CompressionCache::CompressionCache(CompressionCachePolicy policy, CompressionCacheHooks hooks)
    : policy_(policy), hooks_(std::move(hooks)) {}

// The worker goes first, while mutex_ and wake_ still exist, because both its loop and its wake
// call use them.
CompressionCache::~CompressionCache() { worker_.reset(); }

// Always returns false, so a failing step can end with `return Disable(...)`. It clears the root
// but does not touch enabled_, which Open has set to false beforehand.
bool CompressionCache::Disable(const std::string& reason) {
    reason_ = reason;
    root_.clear();
    Log("cache off: " + reason);
    return false;
}

// Time in 100 ns ticks since the system clock's epoch: 1.5 s is 1500000000 ns, or 15000000 ticks.
// A clock hook has to return the same unit and epoch, as its value is passed on unchanged.
int64_t CompressionCache::NowTicks() const {
    if (hooks_.clock) return hooks_.clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
}

void CompressionCache::Log(const std::string& text) const {
    if (hooks_.log) hooks_.log("[CompressionCache] " + text);
}

// Meant for ordinary events; without a note hook the text goes to the log hook instead of being
// lost.
void CompressionCache::Note(const std::string& text) const {
    if (!hooks_.note) return Log(text);
    hooks_.note("[CompressionCache] " + text);
}

// Accepts or creates the root and sets root_ only after the last check. The given path is judged
// before anything is created, and the resolved one again afterwards, because a parent folder may
// be a link that leads elsewhere.
bool CompressionCache::PrepareRoot(const std::string& given) {
    if (given.empty()) return Disable("no cache location (the environment names no user profile)");
    if (IsSharedLocation(given, hooks_.file_system_type))
        return Disable("refused " + Utf8PathForMessage(given) +
                       ": a shared location (the copies are a double of client content)");
    std::error_code code;
    const fs::path absolute = fs::absolute(given, code);
    if (code) return Disable("cannot resolve " + Utf8PathForMessage(given) + ": " + code.message());
    struct stat info {};
    // lstat sees the root itself, so a link is refused here, before canonical would resolve it.
    // When nothing exists at the path, the block is skipped and the folder is created below.
    if (::lstat(absolute.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return Disable("refused " + MessagePath(absolute) + ": the root is a link");
        if (!S_ISDIR(info.st_mode)) return Disable("refused " + MessagePath(absolute) + ": not a folder");
        // An empty folder may be taken over, while one with content needs the marker. This keeps
        // the sweeps and deletions away from a folder that belongs to something else.
        if (!FolderIsEmpty(absolute) && !fs::exists(absolute / kMarkerName, code))
            return Disable("refused " + MessagePath(absolute) +
                           ": an existing folder that is not a compression cache (no marker file); the store "
                           "never adopts it");
    }
    if (!MakePrivateFolders(absolute, code))
        return Disable("cannot create " + MessagePath(absolute) + ": " + code.message());
    const fs::path canonical = fs::canonical(absolute, code);
    if (code) return Disable("cannot resolve " + MessagePath(absolute) + ": " + code.message());
    if (IsSharedLocation(canonical.string(), hooks_.file_system_type))
        return Disable("refused " + MessagePath(canonical) + ": resolves to a shared location");
    if (IsVolumeRoot(canonical)) return Disable("refused " + MessagePath(canonical) + ": a volume root");
    // Copies of client frames: only this user may see them.
    if (::stat(canonical.c_str(), &info) != 0 || info.st_uid != ::geteuid())
        return Disable("refused " + MessagePath(canonical) + ": owned by another user");
    // Write access for others is refused, not repaired; mere read or search access is taken away
    // by the next step. Mode 0755 becomes 0700, while 0775 ends here.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return Disable("refused " + MessagePath(canonical) + ": other users may write to it");
    if ((info.st_mode & 077) != 0) ::chmod(canonical.c_str(), 0700);
    root_ = canonical.string();
    return true;
}

// Makes one folder directly below the root. The link test comes before mkdir, which answers EEXIST
// for a link too, and the lstat afterwards confirms that a real folder has the name.
bool CompressionCache::MakeStoreFolder(const std::string& name) {
    const std::string path = root_ + "/" + name;
    if (IsLinkOrReparsePoint(path)) return Disable("refused " + Utf8PathForMessage(path) + ": a link inside the store");
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return Disable("cannot create " + Utf8PathForMessage(path) + ": " + std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Disable("cannot create " + Utf8PathForMessage(path) + ": " + std::strerror(ENOTDIR));
    if ((info.st_mode & 077) != 0) ::chmod(path.c_str(), 0700);
    return true;
}

void CompressionCache::SweepOldRootTemporaries() {
    std::error_code code;
    uint64_t refused = 0;
    for (const fs::directory_entry& item : fs::directory_iterator(root_, code)) {
        const std::string name = item.path().filename().string();
        // Needs at least one character before the suffix: "index.json.tmp" matches, while ".tmp"
        // and the folder "tmp" do not.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
        if (!item.is_regular_file(code) || !IsOlderThan(item.path().string(), kLeftoverAgeSeconds)) continue;
        DeleteFile(item.path().string(), refused);
    }
}

// Can be called again: the tables are emptied and the store is off until the new root has passed
// every step. A false return leaves the reason in reason_, where StatusJson reads it.
bool CompressionCache::Open(const std::string& root) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = false;
    entries_.clear();
    fingerprint_index_.clear();
    open_entries_.clear();
    pass_started_ = false;
    if (!PrepareRoot(root)) return false;
    const std::string marker = root_ + "/" + kMarkerName;
    // The marker is written before any subfolder exists. In the other order, an interruption in
    // between would leave a folder with content and no marker, which PrepareRoot refuses on the
    // next start. symlink_status makes even a dangling link count as present.
    if (!fs::exists(fs::symlink_status(marker))) {
        const nlohmann::json content = {
            {"created", NowSeconds()}, {"schema", "dovrane.compression-cache.root"}, {"version", 1}};
        std::string error;
        if (!WriteStoreFile(marker, JsonText(content, 2), error)) return Disable(error);
    }
    if (!MakeStoreFolder("entries") || !MakeStoreFolder("tmp")) return false;
    uint64_t refused = 0;
    SweepFolder(root_ + "/tmp", refused, kLeftoverAgeSeconds);
    SweepOldRootTemporaries();
    LoadIndex();
    // Set only after LoadIndex, so an exception during loading leaves the store off.
    enabled_ = true;
    reason_.clear();
    Note("opened " + Utf8PathForMessage(root_) + ": " + std::to_string(entries_.size()) + " entries, " +
         std::to_string(TotalBytes()) + " bytes");
    // A shared store runs no thread of its own, and a worker from an earlier Open is kept rather
    // than started twice.
    if (policy_.run_worker && !policy_.shared && !worker_) StartWorker();
    return true;
}

void CompressionCache::StartWorker() {
    // Notifying under the mutex means the signal cannot fall between the loop's test of the stop
    // flag and its wait. Whoever stops the pool must therefore not hold mutex_.
    const auto wake = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    };
    worker_ = WorkerPool::StartLoops({.thread_name = "qj-kvbx-cache", .stop_wake = wake},
                                     [this](const std::atomic<bool>& stop_asked, size_t) { WorkerLoop(stop_asked); });
    if (!worker_) Log("no maintenance thread: no thread could start");
}

// Runs a pass at once, then one after each wait. Exceptions are caught per pass, so a failing pass
// is logged and the thread carries on.
void CompressionCache::WorkerLoop(const std::atomic<bool>& stop_asked) {
    while (!stop_asked.load()) {
        try {
            RunMaintenanceIfDue();
        } catch (const std::exception& error) {
            Log(std::string("maintenance pass failed: ") + error.what());
        } catch (...) {
            Log("maintenance pass failed: unknown exception");
        }
        // Taken only after the pass, so RunMaintenanceIfDue is called without this lock.
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(policy_.worker_wake_ms);
        // The wait ends early only for a stop; other wakes go back to sleep until the deadline,
        // after which the next pass runs.
        if (wake_.wait_until(lock, deadline, [&] { return stop_asked.load(); })) return;
    }
}

// For callers that do not hold the mutex. Code already under the lock, such as Open and
// StatusJson, calls TotalBytes directly, since locking a std::mutex twice in one thread is
// undefined.
uint64_t CompressionCache::LockedTotalBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return TotalBytes();
}

uint64_t CompressionCache::LockedEntryCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

// Without a base folder the result is empty, not a relative path, and PrepareRoot turns that into
// its "no cache location" reason.
std::string CompressionCacheRootFor(const std::string& folder_name) {
    std::string base = GetEnvironmentValue({}, "LOCALAPPDATA");
    if (base.empty()) base = UserCacheDir({});
    if (base.empty()) return {};
    return base + "/" + folder_name + "/CompressionCache";
}

std::string DefaultCompressionCacheRoot() { return CompressionCacheRootFor("DovraneReview"); }
std::string LegacyCompressionCacheRoot() { return CompressionCacheRootFor("DovranePlayer"); }

void SetCompressionCacheShared(bool shared) { g_compression_cache_shared = shared; }

// The store is built in place by the returned temporary, so its address is final before Open hands
// `this` to the worker.
CompressionCache& CompressionCacheStore() {
    static CompressionCache store = [] {
        CompressionCachePolicy policy;
        policy.shared = g_compression_cache_shared;
        CompressionCacheHooks hooks;
        hooks.log = WarningLogSink();
        hooks.note = InfoLogSink();
        return CompressionCache(policy, hooks);
    }();
    static std::once_flag opened;
    // Concurrent first callers wait until Open returns. A refused root still counts as opened, so
    // later calls do not retry and get the disabled store; only an exception from Open lets the
    // next call try again.
    std::call_once(opened, [] { store.Open(DefaultCompressionCacheRoot()); });
    return store;
}
