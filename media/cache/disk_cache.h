#pragma once
// The disk frame cache as its readers see it: one folder of spill files, one
// file per decoded frame, switched on or off by the "disk_cache_enabled"
// preference, and the read rate learned from large reads. Decoders look a
// frame up here before decoding it again: reading raw pixels back is much
// cheaper than decoding.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "model/frame_id.h"

class DiskCache {
public:
    static constexpr double kInitialReadRate = 2000000.0;  // bytes per millisecond (2 GB/s)

    // A cache whose spill files lie directly in `folder`. The folder is not
    // created here; a cache whose folder is missing simply holds nothing.
    explicit DiskCache(std::string folder);
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    const std::string& Folder() const { return folder_; }

    bool IsEnabled() const;
    void SetEnabled(bool enabled);

    // The spill file path of a frame (pure text; nothing is looked at).
    std::string SpillPathOf(const FrameID& key) const;

    // Under the cache's mutex: true when the cache is on and the frame's spill
    // file exists (its status can be read).
    bool Contains(const FrameID& key) const;

    // Under the cache's mutex: the frame's spill path when the cache is on and
    // the file exists; nothing otherwise. The mutex is released on return, so
    // the caller reads the file outside it.
    std::optional<std::string> ExistingSpillPath(const FrameID& key) const;

    // The smoothed read rate in bytes per millisecond (atomic; updates may
    // overwrite one another, the figure is an estimate).
    double ReadRate() const { return read_rate_.load(std::memory_order_relaxed); }
    void StoreReadRate(double bytesPerMs) { read_rate_.store(bytesPerMs, std::memory_order_relaxed); }

private:
    const std::string folder_;
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::atomic<double> read_rate_{kInitialReadRate};
};

// The file name of a frame's spill file: the key's path with every "/", "\"
// and ":" turned into "_", then "_" and the frame number, then "_l" and the
// layer when the layer is 1 or more, then ".bin". The name never holds a
// separator, so a key cannot point outside the folder.
std::string SpillFileNameOf(const FrameID& key);

// The process's disk cache: "DovraneReview/DovraneCache" in the user's cache
// folder (UserCacheDir). Made on first use, never destroyed.
DiskCache& ProcessDiskCache();
