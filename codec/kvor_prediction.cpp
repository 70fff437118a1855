/*
 * Predicts a frame from a reference frame, by plain copy or by reprojection through depth and two
 * cameras. kvorPredictFrame picks the mode, sizes the output and mask, and runs reprojectRow over
 * the rows in parallel. Each row works backwards: a current pixel is lifted to world space,
 * projected into the reference, checked against the depth there and sampled. Rows write separate
 * ranges of buffers sized beforehand, so they need no lock. A pixel that fails a test stays zero
 * in both.
 */
#include "codec/kvor_prediction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codec/kvor_format.h"
#include "codec/kvor_half.h"
#include "codec/kvor_pool.h"

namespace kvor {

namespace {

// `index` counts samples, not bytes; type 1 is a 2-byte half, and the other type kvorPredictFrame
// admits is a 4-byte float.
float sampleAsFloat(const uint8_t* buffer, size_t index, uint16_t data_type) {
    return data_type == 1 ? kvorHalfToFloat(LoadLe<uint16_t>(buffer + index * 2)) : LoadFloatLe(buffer + index * 4);
}

// NaN fails the comparison too, so it also gives the fallback.
float PositiveOr(float value, float fallback) { return value > 0.0f ? value : fallback; }

void reprojectRow(const KvorTemporalRef& ref, uint32_t a, uint8_t* out, uint8_t* mask) {
    const uint32_t W = ref.width;
    const uint32_t H = ref.height;
    const KvorCamera& C = *ref.current_camera;
    const KvorCamera& R = *ref.reference_camera;
    const float tolerance = ref.depth_tolerance > 0.0001f ? ref.depth_tolerance : 0.0001f;
    const auto& m = C.matrix;
    const auto& r = R.matrix;
    const size_t n = bytesPerSample(ref.data_type);
    for (uint32_t i = 0; i < W; ++i) {
        const float z = ref.current_depth[size_t{a} * W + i];
        // Written as a negated test so that NaN depth is skipped along with zero and negative
        // depth.
        if (!(z > 0.0f) || !std::isfinite(z)) continue;
        const float d_c = PositiveOr(C.horizontal_aperture, 1.0f);
        const float f_c = PositiveOr(C.focal_length, d_c);
        const float g_c = PositiveOr(C.vertical_aperture, d_c);
        const float u = (i + 0.5f) / W;
        const float v = (a + 0.5f) / H;
        // Lifts the pixel centre to camera space, with the view along -z. For W = 4, i = 0, equal
        // aperture and focal length and no offset, u is 0.125 and xc is -0.375 * z. With identical
        // cameras the projection below undoes this: (-0.375 + 0.5) * 4 - 0.5 = 0.
        const float xc = ((u - 0.5f) * d_c / f_c - C.horizontal_offset / f_c) * z;
        const float yc = ((0.5f - v) * g_c / f_c - C.vertical_offset / f_c) * z;
        const float zc = -z;
        // Inverts world-to-camera by removing the translation and multiplying by the transposed 3
        // x 3 part. That is the inverse only for a pure rotation, so the matrix must carry no
        // scale or shear.
        const float dx = xc - m[12], dy = yc - m[13], dz = zc - m[14];
        const float wx = dx * m[0] + dy * m[1] + dz * m[2];
        const float wy = dx * m[4] + dy * m[5] + dz * m[6];
        const float wz = dx * m[8] + dy * m[9] + dz * m[10];
        const float t = -(wx * r[2] + wy * r[6] + wz * r[10] + r[14]);
        if (!(t > 0.000001f)) continue;
        const float xr = wx * r[0] + wy * r[4] + wz * r[8] + r[12];
        const float yr = wx * r[1] + wy * r[5] + wz * r[9] + r[13];
        const float a_r = PositiveOr(R.horizontal_aperture, 1.0f);
        const float f_r = PositiveOr(R.focal_length, a_r);
        const float g_r = PositiveOr(R.vertical_aperture, a_r);
        const float px = ((R.horizontal_offset / f_r + xr / t) * f_r / a_r + 0.5f) * W - 0.5f;
        const float py = (0.5f - (R.vertical_offset / f_r + yr / t) * f_r / g_r) * H - 0.5f;
        // Keeps the position between the outermost pixel centres, and rejects NaN, before it is
        // cast and used as an index.
        if (!(px >= 0.0f && px <= W - 1.0f && py >= 0.0f && py <= H - 1.0f)) continue;
        const uint32_t nx = static_cast<uint32_t>(std::lround(px));
        const uint32_t ny = static_cast<uint32_t>(std::lround(py));
        // Depth comes from the nearest pixel, since a blend across an edge would match neither
        // surface.
        const float e = ref.reference_depth[size_t{ny} * W + nx];
        // The tolerance is relative: at 0.01, a stored depth of 10 accepts t = 10.05 (0.05 against
        // 0.1005) but not 10.2, where another surface was seen.
        if (!(e > 0.0f) || !(std::fabs(e - t) <= std::max(t, e) * tolerance)) continue;
        const uint32_t x0 = static_cast<uint32_t>(px), y0 = static_cast<uint32_t>(py);
        // At the last column or row the neighbour is clamped to the pixel itself, which keeps the
        // read inside the image; its weight is 0 there.
        const uint32_t x1 = std::min(x0 + 1, W - 1), y1 = std::min(y0 + 1, H - 1);
        const float fx = px - x0, fy = py - y0;
        for (uint32_t c = 0; c < ref.channels; ++c) {
            const auto s = [&](uint32_t x, uint32_t y) {
                return sampleAsFloat(ref.pixels, (size_t{y} * W + x) * ref.channels + c, ref.data_type);
            };
            float value = s(x0, y0) * (1 - fx) * (1 - fy) + s(x1, y0) * fx * (1 - fy) + s(x0, y1) * (1 - fx) * fy +
                          s(x1, y1) * fx * fy;
            // Even a zero-weight infinite neighbour makes the sum NaN. Such a sample is stored as
            // 0, and the pixel still counts as predicted.
            if (!std::isfinite(value)) value = 0.0f;
            uint8_t* at = out + ((size_t{a} * W + i) * ref.channels + c) * n;
            if (ref.data_type == 1) StoreLe(at, kvorFloatToHalf(value));
            else
                StoreFloatLe(at, value);
        }
        if (mask != nullptr) mask[size_t{a} * W + i] = 1;
    }
}

}  // namespace

KvorTemporalMode kvorPredictFrame(const KvorTemporalRef& ref, std::vector<uint8_t>& out, std::vector<uint8_t>* mask) {
    out.clear();
    if (ref.pixels == nullptr || ref.width == 0 || ref.height == 0 || ref.channels < 1 || ref.channels > 4 ||
        (ref.data_type != 1 && ref.data_type != 2)) {
        // Unusable input also returns Copy; the empty output tells it apart from a real copy.
        if (mask != nullptr) mask->clear();
        return KvorTemporalMode::Copy;
    }
    const size_t pixels = size_t{ref.width} * ref.height;
    const size_t bytes = pixels * ref.channels * bytesPerSample(ref.data_type);
    const bool reproject = ref.reference_depth != nullptr && ref.current_depth != nullptr &&
                           ref.reference_camera != nullptr && ref.current_camera != nullptr &&
                           ref.reference_camera->valid != 0 && ref.current_camera->valid != 0;
    if (!reproject) {
        // `ref.pixels` must not point into `out`, which was cleared above and is overwritten here.
        out.assign(ref.pixels, ref.pixels + bytes);
        if (mask != nullptr) mask->assign(pixels, 1);
        return KvorTemporalMode::Copy;
    }
    out.assign(bytes, 0);
    if (mask != nullptr) mask->assign(pixels, 0);
    uint8_t* mask_bytes = mask != nullptr ? mask->data() : nullptr;
    kvorParallelFor(ref.height,
                    [&](size_t row) { reprojectRow(ref, static_cast<uint32_t>(row), out.data(), mask_bytes); });
    return KvorTemporalMode::Reprojection;
}

float predictedFraction(const std::vector<uint8_t>& mask) {
    // Avoids dividing 0 by 0. Otherwise a mask with 3 of 4 bytes set gives 0.75.
    if (mask.empty()) return 0.0f;
    const size_t set = static_cast<size_t>(std::count_if(mask.begin(), mask.end(), [](uint8_t b) { return b != 0; }));
    return static_cast<float>(set) / static_cast<float>(mask.size());
}

}  // namespace kvor
