/*
 * Computes where the planes of a picture buffer lie and checks received buffers against that
 * computation. A producer fills the size fields and calls `ComputeOffsets`; a reader recomputes
 * the same layout and accepts the buffer when the stored offsets, strides and length agree.
 */
#include "media/gpu/plane_layout.h"

#include <cstring>

namespace {

// A chroma plane's side: the picture's side divided by 2 to the shift, rounded up.
uint64_t PlaneSide(uint32_t side, int plane, uint8_t chroma_shift) {
    if (plane == 0 || chroma_shift == 0) return side;
    const uint64_t step = uint64_t{1} << chroma_shift;
    return (side + step - 1) / step;
}

}  // namespace

// Sums in 64 bits and narrows at the end; after a return of 0 the offsets may be truncated and
// must not be used. For 1920x1080, two planes, 8 bits and shifts (1,1), plane 1 starts at 64 +
// 2073600 = 2073664 with stride 960 * 2 = 1920, and the total is 3110528.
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

bool PlaneLayout::Validate() const {
    if (tag != kPlaneLayoutTag || version != kPlaneLayoutVersion || header_size != kPlaneLayoutHeaderBytes)
        return false;
    if (width < 1 || width > 16384 || height < 1 || height > 16384) return false;
    if (plane_count != 2 && plane_count != 3) return false;
    if (flag > 1 || (flag == 1 && plane_count != 3)) return false;
    // Without a horizontal shift no vertical one is allowed; with a horizontal shift of 1 the
    // vertical may be 0 or 1.
    if (chroma_shift_x == 0 ? chroma_shift_y != 0 : (chroma_shift_x != 1 || chroma_shift_y > 1)) return false;
    if (bit_depth < 8 || bit_depth > 16) return false;
    if (bytes_per_sample != (bit_depth == 8 ? 1 : 2)) return false;
    // Ten bits shifted by 6 just fill a 16-bit word; twelve bits leave room for a shift of 4.
    if (bit_depth + shift > 8 * bytes_per_sample) return false;
    if (colour_matrix > 2 || full_range > 1) return false;
    // Subsampled chroma covers pixel pairs: an odd side has no whole pair.
    return !(chroma_shift_x == 1 && width % 2 != 0) && !(chroma_shift_y == 1 && height % 2 != 0);
}

bool ParsePlanesBuffer(const uint8_t* buffer, uint64_t length, PlaneLayout& layout) {
    if (buffer == nullptr || length < kPlaneLayoutHeaderBytes) return false;
    std::memcpy(&layout, buffer, sizeof(PlaneLayout));
    if (!layout.Validate() || layout.flag != 0) return false;
    // Recomputing in a copy keeps the stored offsets in `layout` for the comparison. Unused plane
    // slots are compared too, so a two-plane buffer must hold zeros in the third.
    PlaneLayout computed = layout;
    const uint32_t total = computed.ComputeOffsets();
    if (total == 0 || total != length) return false;
    for (int i = 0; i < 3; ++i) {
        if (computed.offsets[i] != layout.offsets[i] || computed.strides[i] != layout.strides[i]) return false;
    }
    return true;
}

uint64_t GpuYuvBufferSize(const uint8_t* buffer, uint64_t length) {
    if (buffer == nullptr || length < kPlaneLayoutHeaderBytes) return 0;
    PlaneLayout layout;
    std::memcpy(&layout, buffer, sizeof(PlaneLayout));
    if (!layout.Validate()) return 0;
    const uint32_t total = layout.ComputeOffsets();
    if (total == 0 || total > length) return 0;
    // `ComputeOffsets` has overwritten the stored offsets in `layout`, so the parse reads the
    // header afresh and checks it against the exact size rather than the longer `length`.
    return ParsePlanesBuffer(buffer, total, layout) ? total : 0;
}
