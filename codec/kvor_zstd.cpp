/*
 * Wraps zstd's one-shot calls on whole buffers; the size query reads only the frame header, and
 * exact decompression uses it to turn a frame down before decoding.
 */
#include "codec/kvor_zstd.h"

#include <zstd.h>

#include <algorithm>

namespace kvor {

bool KvorZstdCompress(span<const uint8_t> input, int level, std::vector<uint8_t>& output) {
    // Room for zstd's worst case, so data that does not compress still fits; the buffer is cut to
    // the real length afterwards.
    output.resize(ZSTD_compressBound(input.size()));
    const std::size_t written =
        ZSTD_compress(output.data(), output.size(), input.data(), input.size(), std::clamp(level, 1, 19));
    if (ZSTD_isError(written)) {
        return false;
    }
    output.resize(written);
    return true;
}

int64_t KvorZstdContentSize(span<const uint8_t> frame) {
    if (frame.empty()) {
        return -1;
    }
    const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    // Sizes beyond INT64_MAX would turn negative in the return type.
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR || size > INT64_MAX) {
        return -1;
    }
    return static_cast<int64_t>(size);
}

bool KvorZstdDecompressExact(span<const uint8_t> frame, span<uint8_t> output) {
    if (KvorZstdContentSize(frame) != static_cast<int64_t>(output.size())) {
        return false;
    }
    const std::size_t decoded = ZSTD_decompress(output.data(), output.size(), frame.data(), frame.size());
    return !ZSTD_isError(decoded) && decoded == output.size();
}

}  // namespace kvor
