/*
 * Checks a raw pixel buffer, walks it on a coarse grid and counts the values the curves would
 * receive. Each grid pixel is read as RGB, graded by ApplyColorGradingToPixel and put on the
 * ACEScct axis, and each channel is then counted in its own row and in the shared first row. The
 * result is rebuilt from scratch on each call, so nothing carries over.
 */
#include "colour/curves_histogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "colour/grade_cpu.h"
#include "foundation/pixel_helpers.h"
#include "model/frame_data.h"

namespace {

constexpr int32_t kGlRgba16Type = 32859;
constexpr int kLastStageBeforeCurves = 6;

}  // namespace

int32_t CurvesSampleBytes(int32_t gl_type) {
    if (gl_type == kGlFloat) return 4;
    if (gl_type == kGlHalfFloat || gl_type == kGlUnsignedShort || gl_type == kGlRgba16Type) return 2;
    return 1;
}

namespace {

GradeRgb ReadSample(const uint8_t* pixels, size_t index, int32_t gl_type, int32_t channels) {
    if (gl_type == kGlUnsignedShort || gl_type == kGlRgba16Type) {
        GradeRgb rgb{};
        for (size_t c = 0; c < 3; ++c) {
            uint16_t v = 0;
            // Copied bytewise because the buffer need not be aligned for 16-bit reads.
            std::memcpy(&v, pixels + (index * static_cast<size_t>(channels) + c) * 2, 2);
            rgb[c] = static_cast<float>(v) / 65535.0f;
        }
        return rgb;
    }
    const std::array<float, 4> rgba = ReadPixelRgba(pixels, index, static_cast<uint32_t>(gl_type), channels);
    return {rgba[0], rgba[1], rgba[2]};
}

// The published ACEScct encoding, with its straight toe below 2^-7.
float AcesCctOf(float linear) {
    if (linear < 0.0078125f) return linear * 10.5402377f + 0.0729055f;
    return (std::log2(linear) + 9.72f) / 17.52f;
}

}  // namespace

bool BuildCurvesHistogram(const uint8_t* pixels, size_t bytes, int32_t width, int32_t height, int32_t gl_type,
                          int32_t channels, const GradingParams& grade, int32_t bins, CurvesHistogram& out) {
    out = CurvesHistogram{};
    if (pixels == nullptr || width <= 0 || height <= 0 || bins <= 1 || (channels != 3 && channels != 4)) return false;
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels) *
                          static_cast<size_t>(CurvesSampleBytes(gl_type));
    if (bytes < needed) return false;
    for (std::vector<uint32_t>& counts : out.counts) counts.assign(static_cast<size_t>(bins), 0);
    const double area = static_cast<double>(width) * static_cast<double>(height);
    // 1920 x 1080 gives sqrt(2073600 / 14400) = 12, so the loops start at 6 and visit 160 x 90 =
    // 14400 pixels.
    const int32_t step = std::max(1, static_cast<int32_t>(std::ceil(std::sqrt(area / 14400.0))));
    for (int32_t y = step / 2; y < height; y += step) {
        for (int32_t x = step / 2; x < width; x += step) {
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const GradeRgb raw = ReadSample(pixels, index, gl_type, channels);
            // The grade replaces a non-finite pixel with black, so without this skip it would be
            // counted as a graded black.
            if (!std::isfinite(raw[0]) || !std::isfinite(raw[1]) || !std::isfinite(raw[2])) continue;
            const GradeRgb graded = ApplyColorGradingToPixel(raw, grade, kFirstGradeStage, kLastStageBeforeCurves);
            for (size_t c = 0; c < 3; ++c) {
                const float v = AcesCctOf(graded[c]);
                // The negated test also drops a NaN. Codes of 1 and more, linear light from about
                // 223 up, are left out rather than piled into the last bin.
                if (!(v >= 0.0f && v < 1.0f)) continue;
                const size_t bin =
                    std::min(static_cast<size_t>(static_cast<float>(bins) * v), static_cast<size_t>(bins - 1));
                ++out.counts[0][bin];
                ++out.counts[c + 1][bin];
            }
            // Counts pixels, even one whose three codes all fell off the axis.
            ++out.samples;
        }
    }
    return out.samples > 0;
}
