#include "media/readers/spill_read.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

#include "media/cache/spill_file_format.h"
#include "platform/regular_file_reader.h"

static_assert(std::endian::native == std::endian::little, "spill headers are read as little-endian values");

namespace {

constexpr uint64_t kRateMinimumBytes = 4194304;  // 4 MiB
constexpr double kRateMinimumMs = 0.05;
constexpr double kRateLowest = 100000.0;      // bytes per millisecond
constexpr double kRateHighest = 20000000.0;
constexpr float kScaleTolerance = 0.01f;

enum class SpillForm { Current, Older, Oldest };

struct SpillHeader {
    SpillForm form = SpillForm::Oldest;
    uint64_t header_bytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = 0;
    float scale = 1.0f;
    uint64_t byte_count = 0;
    uint64_t stamp = 0;
    float decode_ms = 0.0f;
    bool four_channels = true;
};

template <typename T>
T ValueAt(const unsigned char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

int32_t BytesPerSample(int32_t gl_type) {
    switch (gl_type) {
        case kGlUnsignedByte: return 1;
        case kGlUnsignedShort:
        case kGlHalfFloat: return 2;
        case kGlFloat: return 4;
        default: return 0;
    }
}

SpillForm FormOf(const unsigned char* first_four) {
    if (std::memcmp(first_four, kSpillMagicCurrent.data(), 4) == 0) return SpillForm::Current;
    if (std::memcmp(first_four, kSpillMagicOlder.data(), 4) == 0) return SpillForm::Older;
    return SpillForm::Oldest;
}

uint64_t HeaderBytesOf(SpillForm form) {
    switch (form) {
        case SpillForm::Current: return kSpillHeaderCurrentBytes;
        case SpillForm::Older: return kSpillHeaderOlderBytes;
        case SpillForm::Oldest: return kSpillHeaderOldestBytes;
    }
    return kSpillHeaderCurrentBytes;
}

// The sides, type, scale and byte count must describe exactly the pixels the
// file holds; also decides between three and four samples per pixel.
bool HeaderDescribesFile(SpillHeader& header, uint64_t file_size) {
    if (header.width <= 0 || header.height <= 0) return false;
    if (header.width > kMaxSpillSide || header.height > kMaxSpillSide) return false;
    const int32_t sample_bytes = BytesPerSample(header.gl_type);
    if (sample_bytes == 0) return false;
    if (!std::isfinite(header.scale) || header.scale <= 0.0f || header.scale > 1.0f) return false;
    if (header.byte_count == 0 || header.byte_count > kMaxSpillBytes) return false;
    // Sides of at most 2^16 and 4-byte samples keep this below 2^38: no overflow.
    const uint64_t samples_per_channel =
        static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height) * sample_bytes;
    if (header.byte_count == samples_per_channel * 4) {
        header.four_channels = true;
    } else if (header.byte_count == samples_per_channel * 3) {
        header.four_channels = false;
    } else {
        return false;
    }
    return file_size >= header.header_bytes && file_size - header.header_bytes == header.byte_count;
}

std::optional<SpillHeader> ReadSpillHeader(const RegularFileReader& file) {
    const uint64_t file_size = file.Size();
    unsigned char bytes[kSpillHeaderCurrentBytes] = {};
    if (file_size < kSpillHeaderOldestBytes || !file.ReadExactAt(0, bytes, 4)) return std::nullopt;
    SpillHeader header;
    header.form = FormOf(bytes);
    header.header_bytes = HeaderBytesOf(header.form);
    if (file_size < header.header_bytes || !file.ReadExactAt(0, bytes, header.header_bytes)) return std::nullopt;
    const std::size_t fields = header.form == SpillForm::Oldest ? 0 : 4;
    header.width = ValueAt<int32_t>(bytes, fields);
    header.height = ValueAt<int32_t>(bytes, fields + 4);
    header.gl_type = ValueAt<int32_t>(bytes, fields + 8);
    if (header.form == SpillForm::Oldest) {
        header.byte_count = file_size - kSpillHeaderOldestBytes;
    } else {
        header.scale = ValueAt<float>(bytes, 16);
        header.byte_count = ValueAt<uint64_t>(bytes, 20);
    }
    if (header.form == SpillForm::Current) {
        header.stamp = ValueAt<uint64_t>(bytes, 28);
        const float decode_ms = ValueAt<float>(bytes, 36);
        header.decode_ms = std::isfinite(decode_ms) && decode_ms > 0.0f ? decode_ms : 0.0f;
    }
    if (!HeaderDescribesFile(header, file_size)) return std::nullopt;
    return header;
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

void UpdateReadRate(DiskCache& cache, uint64_t bytes, std::chrono::steady_clock::time_point start) {
    if (bytes < kRateMinimumBytes) return;
    const double elapsed_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (elapsed_ms <= kRateMinimumMs) return;
    const double rate = 0.2 * (static_cast<double>(bytes) / elapsed_ms) + 0.8 * cache.ReadRate();
    cache.StoreReadRate(std::clamp(rate, kRateLowest, kRateHighest));
}

}  // namespace

bool ReadSpillInto(DiskCache& cache, const FrameID& key, const FrameDataPtr& frame, float scale,
                   uint64_t expectedStamp, MemoryPool* pool) {
    if (!frame) return false;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> path = cache.ExistingSpillPath(key);
    if (!path) return false;

    RegularFileReader file;
    if (!file.Open(*path)) return false;
    const std::optional<SpillHeader> header = ReadSpillHeader(file);
    if (!header) return false;
    if (scale > 0.0f && std::fabs(header->scale - scale) > kScaleTolerance) return false;
    if (expectedStamp != 0 && (header->form != SpillForm::Current || header->stamp != expectedStamp)) return false;

    PixelBuffer buffer = BufferFor(*frame, header->byte_count, pool);
    frame->width = header->width;
    frame->height = header->height;
    frame->gl_type = header->gl_type;
    frame->kind = kFrameKindCpuPixels;
    frame->scale = header->scale;
    frame->byte_size = static_cast<int64_t>(header->byte_count);
    frame->source_signature = header->stamp;
    frame->decode_ms = header->decode_ms;
    frame->has_alpha = header->four_channels;
    frame->pixels = buffer;
    if (!file.ReadExactAt(header->header_bytes, buffer->data(), header->byte_count)) return false;

    (void)file.TouchModifiedTime();
    UpdateReadRate(cache, header->byte_count, start);
    return true;
}
