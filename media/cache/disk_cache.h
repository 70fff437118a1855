#pragma once
// The disk frame cache, the second level behind the RAM cache: decoded CPU
// frames that are dear to decode again are written, one spill file each, into
// the user's own private cache folder, and read back instead of decoding.
//
// Eviction never waits for the disk: the RAM cache only queues a frame (the
// item keeps a shared hold on its pixels) and one writer thread,
// "qj-disk-cache", writes the queue out. The store is bounded by a byte limit
// (50 GiB by default, trimmed least recently used first) and by the free
// space of its disk; it survives from one run to the next unless the user
// asks for it to be cleared on exit.
//
// Locks: the store mutex guards the flags, the limit, the used bytes and every
// decision on paths; the queue mutex guards the queue and the stop fields. No
// path holds both, and pixels are never read or written under either.
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "model/frame_data.h"
#include "model/frame_id.h"
#include "platform/disk_space.h"
#include "platform/worker_pool.h"

class MemoryPool;

// Reads the room left on the disk holding a folder. A test hands one in so
// that what it checks does not hang on how full the machine running it is.
using DiskSpaceReader = std::function<std::optional<DiskSpace>(const std::string& folder)>;

// One frame waiting in the write queue. The pixel buffer is shared with the
// evicted frame, so the bytes stay valid after the RAM cache let the frame go.
struct SpillItem {
    FrameID key;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = kGlUnsignedByte;
    float scale = 1.0f;
    uint64_t byte_count = 0;
    uint64_t source_stamp = 0;
    float decode_ms = 0.0f;
    PixelBuffer pixels;
};

// What stopping the writer did: items taken from the queue while draining,
// items dropped unwritten, and how long the stop took.
struct DiskCacheStopResult {
    uint64_t written_during_drain = 0;
    uint64_t dropped = 0;
    double elapsed_ms = 0.0;
};

class DiskCache {
public:
    static constexpr double kInitialReadRate = 2000000.0;             // bytes per millisecond (2 GB/s)
    static constexpr uint64_t kDefaultLimitBytes = 53687091200ull;    // 50 GiB
    static constexpr uint64_t kDefaultQueueCapBytes = 1073741824ull;  // 1 GiB
    static constexpr double kShutdownDrainMs = 2000.0;

    // The store in the user's cache folder: "DovraneReview/DovraneCache"
    // under UserCacheDir. Makes and checks the folder, counts what an earlier
    // run left, then starts the writer thread. When the folder cannot be made
    // private the store stays off for the whole run (one log line says why).
    explicit DiskCache(DiskSpaceReader read_disk_space = ReadDiskSpace);
    // The same, with the spill files directly in `folder` (tests, benches).
    explicit DiskCache(std::string folder, DiskSpaceReader read_disk_space = ReadDiskSpace);
    // Stops the writer with a drain of up to 2 s and clears the store when
    // asked to clear on exit.
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    const std::string& Folder() const { return folder_; }
    // False when the folder failed its checks at construction: nothing is
    // ever written or read then.
    bool FolderIsUsable() const { return folder_usable_; }

    // --- Writing (any thread that evicts from the RAM cache) ---

    // Queues one CPU frame for writing; never waits for the disk. Ignored for
    // a null frame, no pixels, a byte count of 0, a GPU kind, a store that is
    // off or a writer that was asked to stop; refused (and counted) when the
    // queued bytes would pass the queue cap.
    void QueueSpill(const FrameID& key, const FrameDataPtr& frame);

    // Writes one item now on the calling thread; true when the spill file is
    // in place. The writer thread's step, open to tests and benches.
    bool WriteSpillFile(const SpillItem& item);

    // --- Reading (film threads, decode workers) ---

    // True when the store is on and the key's spill file exists.
    bool Contains(const FrameID& key) const;

    // Without reading pixels: true when the key's spill file would serve a
    // frame at this proxy scale (within 0.01) and source stamp (0 = any).
    bool HasUsableSpill(const FrameID& key, float scale, uint64_t stamp) const;

    // Fills `frame` from the key's spill file; true when it now holds the
    // pixels. `scale` > 0 must match within 0.01; `stamp` not 0 must equal the
    // file's. A file that is torn, damaged, of another key or of another
    // stamp is removed; after a refusal the frame's fields are unspecified.
    // With a pool, buffers come from it. A read of 4 MiB or more teaches the
    // read rate; a file read counts as recently used for trimming.
    bool ReadSpillFile(const FrameID& key, const FrameDataPtr& frame, float scale, uint64_t stamp, MemoryPool* pool);

    // --- Settings ---

    void SetEnabled(bool enabled);
    void SetClearOnExit(bool clear);
    // Stores the byte limit and trims the store to it at once.
    void SetLimit(uint64_t bytes);
    bool IsEnabled() const;
    bool ClearsOnExit() const;
    uint64_t Limit() const;

    // --- Store upkeep ---

    // Removes every spill file of the folder (only files named as spill files)
    // and sets the used bytes to 0.
    void RemoveStoreFiles();
    // RemoveStoreFiles when the user chose to clear the store on exit; main
    // calls it on its way out.
    void ClearOnExitIfAsked();

    // Stops the writer thread. Frames still queued are written while the
    // drain budget lasts and dropped after it (a budget of 0 drops them all,
    // so closing never waits for the queue). Safe to call more than once.
    DiskCacheStopResult StopWriter(double drain_budget_ms);

    // --- Figures read by the memory budget, the status and the inspector ---

    uint64_t UsedBytes() const;
    double ReadRate() const { return read_rate_.load(std::memory_order_relaxed); }
    uint64_t WrittenCount() const { return written_.load(std::memory_order_relaxed); }
    uint64_t SkippedCheapCount() const { return skipped_cheap_.load(std::memory_order_relaxed); }
    // The RAM cache counts the evicted frames it judged cheap to decode again.
    void NoteSkippedCheap() { skipped_cheap_.fetch_add(1, std::memory_order_relaxed); }
    uint64_t QueuedBytes() const { return queued_bytes_.load(std::memory_order_relaxed); }
    uint64_t QueueCap() const { return queue_cap_.load(std::memory_order_relaxed); }
    // The memory budget replaces the cap each time it recomputes its ceiling.
    void SetQueueCap(uint64_t bytes) { queue_cap_.store(bytes, std::memory_order_relaxed); }
    uint64_t RefusedQueueFullCount() const { return refused_queue_full_.load(std::memory_order_relaxed); }

    // The spill file path of a key (pure text; nothing is looked at).
    std::string SpillPathOf(const FrameID& key) const;

private:
    void StartStore();
    void ScanStoreAtStart();
    void WriterThread();
    // Takes the next item to write; false when the writer must end.
    bool TakeNextItem(SpillItem& item);
    // Under the store mutex: removes the least recently used spill files
    // while the used bytes pass the limit.
    void TrimToLimitLocked();
    // Under the store mutex: the key's spill path when the store is on and the
    // file exists.
    std::optional<std::string> ExistingSpillPath(const FrameID& key) const;
    // Removes a spill file found unusable and forgets its bytes.
    void DiscardSpillFile(const std::string& path, uint64_t size);
    void LearnReadRate(uint64_t bytes, std::chrono::steady_clock::time_point start);

    const std::string folder_;
    const DiskSpaceReader read_disk_space_;
    bool folder_usable_ = false;
    const std::string temporary_name_;

    mutable std::mutex store_mutex_;
    bool enabled_ = true;
    bool clear_on_exit_ = false;
    uint64_t limit_ = kDefaultLimitBytes;
    uint64_t used_bytes_ = 0;

    std::mutex queue_mutex_;
    std::condition_variable queue_wake_;
    std::deque<SpillItem> queue_;
    bool stop_requested_ = false;
    double drain_budget_ms_ = 0.0;
    std::chrono::steady_clock::time_point stop_start_;
    uint64_t written_during_drain_ = 0;
    uint64_t dropped_at_stop_ = 0;
    std::unique_ptr<WorkerPool> writer_;  // the one writer loop, joined at the stop after its drain

    std::atomic<uint64_t> queued_bytes_{0};
    std::atomic<uint64_t> queue_cap_{kDefaultQueueCapBytes};
    std::atomic<uint64_t> refused_queue_full_{0};
    std::atomic<double> read_rate_{kInitialReadRate};
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> skipped_cheap_{0};
};

// The file name of a key's spill file: the 64-bit FNV-1a hash of the path,
// the frame and the layer as 16 lower-case hex digits, then ".bin". The name
// says nothing of the media and never holds a separator; the full key is in
// the file's header and compared on every read.
std::string SpillFileNameOf(const FrameID& key);

// Applies the "disk_cache_enabled", "disk_cache_keep_across_sessions" and
// "disk_cache_max_gb" preferences to the store (read at start-up and whenever
// the preferences change). A limit of 0 GiB or less is ignored.
void ApplyDiskCachePreferences(DiskCache& cache);

// The close step: stops the writer without draining its queue and logs what
// it wrote and dropped when either is not 0.
DiskCacheStopResult CloseDiskCacheWithoutDraining(DiskCache& cache);

// "[DiskCache] <step>: wrote N, dropped M frames in X ms".
std::string DiskCacheStopLogLine(const std::string& step, const DiskCacheStopResult& stop);

// The figures the automation state publishes: "disk_cache_bytes",
// "disk_spills_written", "disk_spills_skipped_cheap", "disk_read_gbps".
struct DiskCacheFigures {
    uint64_t used_bytes = 0;
    uint64_t spills_written = 0;
    uint64_t spills_skipped_cheap = 0;
    uint64_t spills_skipped_queue_full = 0;
    double read_gbps = 0.0;
};
DiskCacheFigures ReadDiskCacheFigures(const DiskCache& cache);

// The process's disk cache in the user's cache folder. Made on first use and
// never destroyed: threads may still look frames up while the process ends.
DiskCache& ProcessDiskCache();

// The cache's folder as a person reads it: inside the home folder, that part
// written "~", as the menus write the folders they name.
std::string DiskCacheFolderShown(const DiskCache& cache);
