// The write side of the disk cache: the queue the RAM cache feeds on
// eviction and the one writer thread that empties it.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "foundation/debug_log.h"
#include "media/cache/disk_cache.h"
#include "media/cache/spill_file_format.h"
#include "platform/owner_only_file.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMinimumFreeBytes = 1073741824ull;  // 1 GiB
constexpr uint64_t kFreeShareDivisor = 20;             // 5 % of the file system

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

SpillHeader HeaderOf(const SpillItem& item) {
    SpillHeader header;
    header.width = item.width;
    header.height = item.height;
    header.gl_type = item.gl_type;
    header.scale = item.scale;
    header.byte_count = item.byte_count;
    header.stamp = item.source_stamp;
    header.decode_ms = item.decode_ms;
    header.key_path = item.key.path;
    header.key_frame = item.key.frame;
    header.key_layer = item.key.layer;
    return header;
}

SpillItem ItemOf(const FrameID& key, const FrameData& frame) {
    SpillItem item;
    item.key = key;
    item.width = frame.width;
    item.height = frame.height;
    item.gl_type = frame.gl_type != 0 ? frame.gl_type : kGlUnsignedByte;
    item.scale = frame.scale > 0.0f ? frame.scale : 1.0f;
    item.byte_count = static_cast<uint64_t>(frame.byte_size);
    item.source_stamp = frame.source_signature;
    item.decode_ms = frame.decode_ms;
    item.pixels = frame.pixels;
    return item;
}

// A spill never takes the disk below the larger of 1 GiB and 5 % of its file
// system: the cache must not fill the user's disk. When the figures cannot be
// read the write goes ahead and fails on its own if the disk is full.
bool DiskHasRoomFor(const std::optional<DiskSpace>& space, uint64_t bytes) {
    if (!space) return true;
    const uint64_t margin = std::max(kMinimumFreeBytes, space->total_bytes / kFreeShareDivisor);
    return space->available_bytes >= margin && space->available_bytes - margin >= bytes;
}

// Size of the regular file at `path` (not followed), 0 when there is none.
uint64_t RegularFileSize(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return 0;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : static_cast<uint64_t>(size);
}

std::atomic<uint64_t> gTemporarySequence{0};
std::atomic<bool> gLowSpaceLogged{false};

}  // namespace

void DiskCache::QueueSpill(const FrameID& key, const FrameDataPtr& frame) {
    if (!frame || !frame->pixels || frame->byte_size <= 0 || frame->kind != kFrameKindCpuPixels) return;
    if (!IsEnabled()) return;  // also off when the folder failed its checks: no writer then
    SpillItem item = ItemOf(key, *frame);
    {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        if (stop_requested_) return;
        const uint64_t queued = queued_bytes_.load(std::memory_order_relaxed);
        if (queued + item.byte_count > queue_cap_.load(std::memory_order_relaxed)) {
            refused_queue_full_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        queued_bytes_.store(queued + item.byte_count, std::memory_order_relaxed);
        queue_.push_back(std::move(item));
    }
    queue_wake_.notify_one();
}

bool DiskCache::TakeNextItem(SpillItem& item) {
    std::deque<SpillItem> dropped;  // released after the unlock: freeing pixels takes time
    {
        std::unique_lock<std::mutex> lock(queue_mutex_);
        for (;;) {
            if (stop_requested_) {
                if (!queue_.empty() && drain_budget_ms_ > MillisecondsSince(stop_start_)) {
                    ++written_during_drain_;
                    break;
                }
                dropped_at_stop_ += queue_.size();
                dropped.swap(queue_);
                queued_bytes_.store(0, std::memory_order_relaxed);
                return false;
            }
            if (!queue_.empty()) break;
            queue_wake_.wait(lock);
        }
        item = std::move(queue_.front());
        queue_.pop_front();
    }
    return true;
}

void DiskCache::WriterThread() {
    SpillItem item;
    while (TakeNextItem(item)) {
        WriteSpillFile(item);
        {
            std::lock_guard<std::mutex> lock(queue_mutex_);
            const uint64_t queued = queued_bytes_.load(std::memory_order_relaxed);
            queued_bytes_.store(queued - std::min(queued, item.byte_count), std::memory_order_relaxed);
        }
        item = SpillItem{};  // lets the pixels go before waiting again
    }
}

bool DiskCache::WriteSpillFile(const SpillItem& item) {
    if (!item.pixels || item.byte_count == 0 || item.pixels->size() < item.byte_count) return false;
    SpillHeader header = HeaderOf(item);
    // A picture the reader would refuse is not worth the disk time.
    if (!SpillShapeIsSound(header) || header.key_path.empty() || header.key_path.size() > kMaxSpillKeyPathBytes) {
        return false;
    }
    std::string final_path;
    std::string temporary_path;
    {
        std::lock_guard<std::mutex> lock(store_mutex_);
        if (!enabled_ || !folder_usable_) return false;
        final_path = SpillPathOf(item.key);
        temporary_path = folder_ + "/" + temporary_name_ + "-" +
                         std::to_string(gTemporarySequence.fetch_add(1, std::memory_order_relaxed)) + ".part";
    }

    const std::string head = EncodeSpillHeader(header);
    const uint64_t file_bytes = head.size() + item.byte_count;
    if (!DiskHasRoomFor(read_disk_space_(folder_), file_bytes)) {
        if (!gLowSpaceLogged.exchange(true)) {
            WriteWarningLog("[DiskCache] frames are no longer spilled: the disk holding " + folder_ +
                            " is nearly full (at least 1 GiB and 5 % of it are kept free)");
        }
        return false;
    }
    const std::string_view body(reinterpret_cast<const char*>(item.pixels->data()), item.byte_count);
    std::string error;
    if (!WriteNewOwnerOnlyFile(temporary_path, head, body, error)) return false;

    // Renaming over an existing file costs this file system far more than
    // renaming into a free name (9 ms against 0.06 ms), so the old file goes
    // first; only now, with the new one complete, so that a crash between the
    // two loses this frame's spill and never leaves a torn one.
    const uint64_t replaced_bytes = RegularFileSize(final_path);
    std::error_code ignored;
    if (replaced_bytes > 0) fs::remove(final_path, ignored);
    std::error_code rename_error;
    fs::rename(temporary_path, final_path, rename_error);
    if (rename_error) {
        fs::remove(temporary_path, ignored);
        std::lock_guard<std::mutex> lock(store_mutex_);
        used_bytes_ -= std::min(used_bytes_, replaced_bytes);
        return false;
    }
    written_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(store_mutex_);
    // A frame spilled again replaces its earlier file: count the new size only.
    used_bytes_ = used_bytes_ - std::min(used_bytes_, replaced_bytes) + file_bytes;
    TrimToLimitLocked();
    return true;
}

DiskCacheStopResult DiskCache::StopWriter(double drain_budget_ms) {
    {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        stop_start_ = std::chrono::steady_clock::now();
        drain_budget_ms_ = drain_budget_ms;
        stop_requested_ = true;
    }
    queue_wake_.notify_all();
    JoinAndRelease(writer_);  // the drain the stop allows runs first
    std::lock_guard<std::mutex> lock(queue_mutex_);
    DiskCacheStopResult result{written_during_drain_, dropped_at_stop_, MillisecondsSince(stop_start_)};
    written_during_drain_ = 0;
    dropped_at_stop_ = 0;
    return result;
}
