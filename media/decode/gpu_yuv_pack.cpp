/*
 * Copies a decoded frame's planes into one buffer behind the packed header. Every check runs
 * before the buffer is touched, so on a false return `out` keeps its former contents.
 */
#include "media/decode/gpu_yuv_pack.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/decode/gpu_yuv_layout.h"

bool PackYuvPlanes(const AVFrame* source, uint64_t layoutId, bool fullRange, std::vector<uint8_t>& out) {
    GpuYuvHeader header;
    GpuYuvLayout layout;
    if (!MakeYuvLayout(source->format, source->width, source->height, layoutId, fullRange, header, layout)) {
        return false;
    }
    for (uint32_t p = 0; p < layout.planeCount; ++p) {
        // A negative line size, FFmpeg's mark of a bottom-up picture, fails here too.
        if (!source->data[p] || source->linesize[p] < static_cast<int>(layout.rowBytes[p])) return false;
    }
    out.resize(layout.totalBytes);
    WriteGpuYuvHeader(header, out.data());
    for (uint32_t p = 0; p < layout.planeCount; ++p) {
        uint8_t* target = out.data() + layout.offsets[p];
        const uint8_t* plane = source->data[p];
        const std::size_t rowBytes = layout.rowBytes[p];
        // Unpadded planes go in one copy. Otherwise each row is copied alone: with rows of 1920
        // bytes and a line size of 1984, 64 bytes are skipped each time.
        if (static_cast<std::size_t>(source->linesize[p]) == rowBytes) {
            std::memcpy(target, plane, rowBytes * layout.rows[p]);
            continue;
        }
        for (uint32_t row = 0; row < layout.rows[p]; ++row) {
            std::memcpy(target + row * rowBytes, plane + static_cast<std::size_t>(row) * source->linesize[p], rowBytes);
        }
    }
    return true;
}
