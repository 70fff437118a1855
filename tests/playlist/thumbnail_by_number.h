#pragma once
// A movie's frame read by its number with a decoder of its own, at the
// thumbnails' scale: the reference the strip cells and the row cards must
// equal byte for byte. Empty when the read fails or lands on another frame.
#include <cstdint>
#include <string>
#include <vector>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "playlist/row_thumbnail_worker.h"

inline FloatThumbnail ReadThumbnailByNumber(const std::string& path, int32_t frame) {
    FFmpegDecoder decoder;
    decoder.noAudio = true;
    if (!decoder.Open(path, 1, kMovieThumbnailScale, false)) return {};
    std::vector<uint8_t> bytes;
    int32_t width = 0, height = 0, number = -1;
    if (!decoder.ReadFrameAt(frame, bytes, width, height, number, {}) || number != frame) return {};
    const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    return ThumbnailFromDecodedBytes(bytes, width, height, bytes.size() >= area * 4 ? 4 : 3);
}
