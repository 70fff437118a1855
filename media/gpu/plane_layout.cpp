#include "media/gpu/plane_layout.h"

namespace {

// A chroma plane's side: the picture's side divided by 2 to the shift, rounded up.
uint64_t PlaneSide(uint32_t side, int plane, uint8_t chroma_shift) {
    if (plane == 0 || chroma_shift == 0) return side;
    const uint64_t step = uint64_t{1} << chroma_shift;
    return (side + step - 1) / step;
}

}  // namespace

uint32_t PlaneLayout::ComputeOffsets() {
    for (int i = 0; i < 3; ++i) {
        offsets[i] = 0;
        strides[i] = 0;
    }
    uint64_t running = kPlaneLayoutHeaderBytes;
    const int planes = plane_count < 3 ? plane_count : 3;
    for (int i = 0; i < planes; ++i) {
        const uint64_t plane_width = PlaneSide(width, i, chroma_shift_x);
        const uint64_t plane_height = PlaneSide(height, i, chroma_shift_y);
        // Cb and Cr share plane 1 of a two-plane layout, interleaved.
        const uint64_t interleave = (plane_count == 2 && i == 1) ? 2 : 1;
        const uint64_t stride = plane_width * bytes_per_sample * interleave;
        offsets[i] = static_cast<uint32_t>(running);
        strides[i] = static_cast<uint32_t>(stride);
        running += stride * plane_height;
    }
    // The size itself must fit, tail included, or callers would allocate a
    // wrapped-around buffer smaller than the planes.
    const uint64_t total = running + kPlaneLayoutTailBytes;
    if (running > 0xFFFFFFFFull || total > 0xFFFFFFFFull) return 0;
    return static_cast<uint32_t>(total);
}
