/*
 * Turns a decoded frame into one contiguous buffer: header, planes, then a zeroed tail.
 * BuildGpuYuvFrameHeader decides whether the format and size fit and supplies the offsets and
 * strides the copying loop follows. The checks come before the buffer is touched, so a refused
 * frame leaves the caller's bytes as they were.
 */
#include "media/decode/picture_conversion/gpu_yuv_pack.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/decode/picture_conversion/gpu_yuv_layout.h"

namespace {

// Rows of plane `plane` of the header's layout.
uint32_t PlaneRows(const PlaneLayout& header, int plane) {
    if (plane == 0 || header.chroma_shift_y == 0) return header.height;
    // Rounded up: a height of 5 has 3 chroma rows.
    return (header.height + 1) >> 1;
}

}  // namespace

bool PackYuvPlanes(const AVFrame* source, uint64_t token, bool fullRange, std::vector<uint8_t>& out) {
    PlaneLayout header;
    uint64_t total = 0;
    if (!BuildGpuYuvFrameHeader(source->format, source->width, source->height, token, fullRange, header, total))
        return false;
    for (int p = 0; p < header.plane_count; ++p) {
        // A negative linesize (rows stored bottom up) fails here too.
        if (!source->data[p] || source->linesize[p] < static_cast<int>(header.strides[p])) return false;
    }
    out.resize(total);
    std::memcpy(out.data(), &header, sizeof(header));
    for (int p = 0; p < header.plane_count; ++p) {
        uint8_t* target = out.data() + header.offsets[p];
        const uint8_t* plane = source->data[p];
        const std::size_t rowBytes = header.strides[p];
        const uint32_t rows = PlaneRows(header, p);
        if (static_cast<std::size_t>(source->linesize[p]) == rowBytes) {
            std::memcpy(target, plane, rowBytes * rows);
            continue;
        }
        for (uint32_t row = 0; row < rows; ++row) {
            std::memcpy(target + row * rowBytes, plane + static_cast<std::size_t>(row) * source->linesize[p], rowBytes);
        }
    }
    // A reused vector keeps its old bytes through resize, so the tail is cleared explicitly.
    std::memset(out.data() + total - kPlaneLayoutTailBytes, 0, kPlaneLayoutTailBytes);
    return true;
}
