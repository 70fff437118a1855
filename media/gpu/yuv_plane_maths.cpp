// The CPU side of the planes buffer's arithmetic: the coefficients and chroma
// sizes the converter uploads by, and the reference RGB of one pixel that the
// self-test and the tests hold the card's output to.
#include "media/gpu/yuv_plane_maths.h"

#include <algorithm>
#include <cmath>

#include "media/gpu/chroma_row_plan.h"
#include "media/gpu/gpu_yuv_converter.h"

// Builds the transform rgb = m * (Y, U, V) + off that takes raw integer codes straight to 0..1. At
// 8 bits in limited range, black is 16 and luma 219, so code 16 gives 0 and code 235 gives 1 when
// the chroma is neutral.
YuvCoefficients CoefficientsOf(const PlaneLayout& header) {
    // The BT.601 weights stay in force for any colour_matrix other than 1 (BT.709) or 2 (BT.2020).
    double kr = 0.299, kb = 0.114;
    if (header.colour_matrix == 1) kr = 0.2126, kb = 0.0722;
    if (header.colour_matrix == 2) kr = 0.2627, kb = 0.0593;
    const double kg = 1.0 - kr - kb;
    const int d = header.bit_depth;
    // Scales the 8-bit levels to the depth: at 10 bits step is 4, so black is 64, luma spans 876
    // codes, chroma 896, and mid is 512.
    const double step = std::ldexp(1.0, d - 8);
    const double black = header.full_range ? 0.0 : 16.0 * step;
    const double luma = header.full_range ? std::ldexp(1.0, d) - 1.0 : 219.0 * step;
    const double chroma = header.full_range ? std::ldexp(1.0, d) - 1.0 : 224.0 * step;
    const double mid = std::ldexp(1.0, d - 1);
    YuvCoefficients c{};
    c.m[0] = c.m[1] = c.m[2] = 1.0 / luma;
    c.m[3] = 0.0;
    // Green is what remains of luma once red and blue are taken out, hence the division by kg and
    // the minus signs here and in m[7].
    c.m[4] = -2.0 * kb * (1.0 - kb) / (kg * chroma);
    c.m[5] = 2.0 * (1.0 - kb) / chroma;
    c.m[6] = 2.0 * (1.0 - kr) / chroma;
    c.m[7] = -2.0 * kr * (1.0 - kr) / (kg * chroma);
    c.m[8] = 0.0;
    // Folds the black level and the chroma midpoint into one constant for the channel, so codes
    // need no bias removed first: with U and V at mid, their terms cancel and grey stays grey.
    for (int ch = 0; ch < 3; ++ch) c.off[ch] = -(black / luma + mid * (c.m[3 + ch] + c.m[6 + ch]));
    return c;
}

// Rounds up so that an odd last row still has chroma: 1081 picture rows need 541 chroma rows.
uint32_t ChromaRows(const PlaneLayout& h) { return h.chroma_shift_y ? (h.height + 1) / 2 : h.height; }
uint32_t ChromaWidth(const PlaneLayout& h) { return h.chroma_shift_x ? (h.width + 1) / 2 : h.width; }

namespace {

// Reads one code; two-byte samples are little-endian. The shift drops unused low bits: bytes 00 80
// make 0x8000, which a shift of 6 turns into 512. Row and index are not checked and must lie
// inside the plane.
uint32_t SampleAt(const PlaneLayout& h, const uint8_t* buffer, int plane, uint32_t row, uint32_t index) {
    const uint8_t* at = buffer + h.offsets[plane] + static_cast<size_t>(row) * h.strides[plane] +
                        static_cast<size_t>(index) * h.bytes_per_sample;
    uint32_t value = at[0];
    if (h.bytes_per_sample == 2) value |= static_cast<uint32_t>(at[1]) << 8;
    return value >> h.shift;
}

// With two planes, U and V alternate in plane 1, so cx 3 reads samples 6 and 7; otherwise they
// come from planes 1 and 2.
void ChromaAt(const PlaneLayout& h, const uint8_t* buffer, uint32_t cx, uint32_t row, double uv[2]) {
    if (h.plane_count == 2) {
        uv[0] = SampleAt(h, buffer, 1, row, cx * 2);
        uv[1] = SampleAt(h, buffer, 1, row, cx * 2 + 1);
    } else {
        uv[0] = SampleAt(h, buffer, 1, row, cx);
        uv[1] = SampleAt(h, buffer, 2, row, cx);
    }
}

}  // namespace

// x and y must lie inside the picture: they index the planes and the row plan unchecked.
void ReferenceYuvToRgb(const PlaneLayout& h, const uint8_t* buffer, uint32_t x, uint32_t y, double rgb[3]) {
    const YuvCoefficients c = CoefficientsOf(h);
    const double luma = SampleAt(h, buffer, 0, y, x);
    // Chroma is repeated across, not interpolated: with a shift of 1, columns 6 and 7 both use
    // chroma sample 3.
    const uint32_t cx = x >> h.chroma_shift_x;
    double uv[2];
    const ChromaRowPlan* plan = h.chroma_shift_y == 0 ? nullptr : ChromaRowPlanFor(static_cast<int32_t>(h.height));
    if (h.chroma_shift_y == 0) {
        ChromaAt(h, buffer, cx, y, uv);
    } else if (plan != nullptr) {
        // The rows the processor's converter gives each picture row (chroma_row_plan.h).
        const ChromaRowStep& step = plan->rows[y];
        const uint32_t first = static_cast<uint32_t>(step.first);
        double near[2], far[2];
        ChromaAt(h, buffer, cx, first, near);
        // The next row is read whatever the step's kind, so it is held to the last chroma row to
        // stay inside the plane.
        ChromaAt(h, buffer, cx, std::min(first + 1, ChromaRows(h) - 1), far);
        for (int i = 0; i < 2; ++i) {
            // The weights count in 4096ths: 3072 and 1024 would mean 3/4 and 1/4.
            if (step.kind == ChromaRowKind::kFirst) uv[i] = near[i];
            else if (step.kind == ChromaRowKind::kMean)
                uv[i] = 0.5 * (near[i] + far[i]);
            else
                uv[i] = (step.firstWeight * near[i] + step.nextWeight * far[i]) / 4096.0;
        }
    } else {
        // Each luma row sits between two chroma rows: 3/4 of the nearer and
        // 1/4 of the other, the picture's edge rows taking their own alone.
        const uint32_t k = y / 2;
        const uint32_t last = ChromaRows(h) - 1;
        // With 8 picture rows and 4 chroma rows, row 3 takes k 1 and n 2, row 4 takes k 2 and n 1.
        // Rows 0 and 7 get n equal to k, so the two weights add up to that row alone.
        const uint32_t n = (y % 2 == 0) ? (k == 0 ? 0 : k - 1) : std::min(k + 1, last);
        double near[2], far[2];
        ChromaAt(h, buffer, cx, k, near);
        ChromaAt(h, buffer, cx, n, far);
        uv[0] = 0.75 * near[0] + 0.25 * far[0];
        uv[1] = 0.75 * near[1] + 0.25 * far[1];
    }
    for (int ch = 0; ch < 3; ++ch) {
        const double value = c.m[ch] * luma + c.m[3 + ch] * uv[0] + c.m[6 + ch] * uv[1] + c.off[ch];
        rgb[ch] = std::clamp(value, 0.0, 1.0);
    }
}
