// The read side of the disk cache: film threads and decode workers look a
// frame up here before decoding it. A spill file is trusted for nothing: its
// header must be whole and sound, its key must be the asked key and its
// length must match; a file that fails is removed and the frame decoded.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "media/cache/spill_file_format.h"
#include "platform/file_identity.h"
#include "platform/regular_file_reader.h"

namespace {

constexpr uint64_t kRateMinimumBytes = 4194304;  // 4 MiB
constexpr double kRateMinimumMs = 0.05;
constexpr double kRateLowest = 100000.0;  // bytes per millisecond (0.1 GB/s)
constexpr double kRateHighest = 20000000.0;
constexpr float kScaleTolerance = 0.01f;

bool HoldsKey(const SpillHeader& header, const FrameID& key) {
    return header.key_path == key.path && header.key_frame == key.frame && header.key_layer == key.layer;
}

// A buffer of exactly `size` bytes for the frame. The frame's own buffer is
// written into only when nobody else holds it: it may still be shown.
PixelBuffer BufferFor(FrameData& frame, uint64_t size, MemoryPool* pool) {
    if (frame.pixels && frame.pixels.use_count() == 1 && (pool == nullptr || frame.pixels->capacity() >= size)) {
        PixelBuffer own = std::move(frame.pixels);
        own->resize(size);
        return own;
    }
    if (pool == nullptr) return std::make_shared<std::vector<uint8_t>>(size);
    if (frame.pixels) pool->GiveBackBuffer(std::move(frame.pixels));
    frame.pixels.reset();
    PixelBuffer buffer = pool->AcquireOrNew(size);
    buffer->resize(size);
    return buffer;
}

void FillFrameFields(FrameData& frame, const SpillHeader& header) {
    frame.width = header.width;
    frame.height = header.height;
    frame.gl_type = header.gl_type;
    frame.kind = kFrameKindCpuPixels;
    frame.scale = header.scale;
    frame.byte_size = static_cast<int64_t>(header.byte_count);
    frame.source_signature = header.stamp;
    frame.decode_ms = header.decode_ms;
    frame.has_alpha = header.four_channels;
}

}  // namespace

std::optional<std::string> DiskCache::ExistingSpillPath(const FrameID& key) const {
    std::lock_guard<std::mutex> lock(store_mutex_);
    if (!enabled_ || !folder_usable_) return std::nullopt;
    std::string path = SpillPathOf(key);
    if (ReadFileIdentity(path).type == FileEntryType::Missing) return std::nullopt;
    return path;
}

bool DiskCache::Contains(const FrameID& key) const { return ExistingSpillPath(key).has_value(); }

bool DiskCache::HasUsableSpill(const FrameID& key, float scale, uint64_t stamp) const {
    const std::optional<std::string> path = ExistingSpillPath(key);
    if (!path) return false;
    RegularFileReader file;
    if (!file.Open(*path)) return false;
    const std::optional<SpillHeader> header = ReadSpillHeader(file);
    if (!header || !HoldsKey(*header, key)) return false;
    if (std::fabs(header->scale - scale) > kScaleTolerance) return false;
    return stamp == 0 || header->stamp == stamp;
}

bool DiskCache::ReadSpillFile(const FrameID& key, const FrameDataPtr& frame, float scale, uint64_t stamp,
                              MemoryPool* pool) {
    if (!frame) return false;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> path = ExistingSpillPath(key);
    if (!path) return false;

    RegularFileReader file;
    if (!file.Open(*path)) return false;
    const std::optional<SpillHeader> header = ReadSpillHeader(file);
    // Torn, damaged, of an older form or of another key (a planted file or a
    // hash collision): it can never serve this frame.
    if (!header || !HoldsKey(*header, key)) {
        DiscardSpillFile(*path, file.Size());
        return false;
    }
    if (scale > 0.0f && std::fabs(header->scale - scale) > kScaleTolerance) return false;  // still good for its scale
    if (stamp != 0 && header->stamp != stamp) {
        DiscardSpillFile(*path, file.Size());  // the media file changed since
        return false;
    }

    PixelBuffer buffer = BufferFor(*frame, header->byte_count, pool);
    FillFrameFields(*frame, *header);
    frame->pixels = buffer;
    if (!file.ReadExactAt(header->header_bytes, buffer->data(), header->byte_count)) {
        DiscardSpillFile(*path, file.Size());
        return false;
    }
    (void)file.TouchModifiedTime();  // trimming removes the least recently used first
    LearnReadRate(header->byte_count, start);
    return true;
}

void DiskCache::DiscardSpillFile(const std::string& path, uint64_t size) {
    std::lock_guard<std::mutex> lock(store_mutex_);
    std::error_code error;
    if (std::filesystem::remove(path, error)) used_bytes_ -= std::min(used_bytes_, size);
}

void DiskCache::LearnReadRate(uint64_t bytes, std::chrono::steady_clock::time_point start) {
    if (bytes < kRateMinimumBytes) return;
    const double elapsed_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (elapsed_ms <= kRateMinimumMs) return;
    const double rate = 0.2 * (static_cast<double>(bytes) / elapsed_ms) + 0.8 * ReadRate();
    read_rate_.store(std::clamp(rate, kRateLowest, kRateHighest), std::memory_order_relaxed);
}
