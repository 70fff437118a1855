// The scopes of known pictures: clip counts, vectorscope cells, waveform rows,
// float pictures with NaN and values above 1, the sampling step and the reuse
// of the results' buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "colour/scopes/scope_compute.h"

namespace {

constexpr uint32_t kAllScopes = kScopeHistogramBit | kScopeWaveformBit | kScopeParadeBit | kScopeVectorscopeBit;

// Results of a picture of `count` copies of one 8-bit pixel in a row.
void ComputeOfPixel(uint8_t r, uint8_t g, uint8_t b, ScopeResults& out, int count = 1) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < count; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    ComputeScopes({pixels.data(), count, 1, 0, kScopeRgba8}, WorkerScopeParams(kAllScopes), out);
}

// The vectorscope cell that holds the picture's one pixel.
std::pair<int, int> VectorCell(const ScopeResults& out) {
    const ScopeGrid& v = out.vectorscope;
    for (int row = 0; row < v.rows; ++row)
        for (int column = 0; column < v.columns; ++column)
            if (v.counts[static_cast<size_t>(v.columns * row + column)] > 0) return {column, row};
    return {-1, -1};
}

TEST(ScopeCompute, ClipCountsOfEightBitPixels) {
    ScopeResults out;
    ComputeOfPixel(0, 0, 0, out);
    EXPECT_EQ(out.clip.black, 1u);
    EXPECT_EQ(out.clip.black_red + out.clip.black_green + out.clip.black_blue, 3u);
    ComputeOfPixel(0, 0, 1, out);
    EXPECT_EQ(out.clip.black, 0u);
    EXPECT_EQ(out.clip.black_red, 1u);
    EXPECT_EQ(out.clip.black_green, 1u);
    EXPECT_EQ(out.clip.black_blue, 0u);
    ComputeOfPixel(255, 0, 0, out);
    EXPECT_EQ(out.clip.white, 1u);
    EXPECT_EQ(out.clip.white_red, 1u);
    EXPECT_EQ(out.clip.black_green, 1u);
    EXPECT_EQ(out.clip.black_blue, 1u);
    EXPECT_EQ(out.clip.total, out.samples);
}

TEST(ScopeCompute, PrimariesLandInTheirVectorscopeCells) {
    struct Case {
        uint8_t r, g, b;
        int column, row;
    };
    const Case cases[] = {{128, 128, 128, 64, 64}, {255, 0, 0, 49, 128}, {0, 0, 255, 128, 58}, {0, 255, 0, 15, 6},
                          {255, 255, 0, 0, 70},    {0, 255, 255, 79, 0}, {255, 0, 255, 113, 122}};
    for (const Case& c : cases) {
        ScopeResults out;
        ComputeOfPixel(c.r, c.g, c.b, out);
        EXPECT_EQ(VectorCell(out), std::make_pair(c.column, c.row)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(out.vectorscope_outside, 0u);
    }
}

TEST(ScopeCompute, FloatPicturesReadNaNAsZeroAndClampToTheTopRow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pixels[] = {nan, 0.0f, 0.0f, 1.0f, 4.0f, 4.0f, 4.0f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 2.0f, -2.0f, 0.0f, 1.0f};
    ScopeResults out;
    ComputeScopes({reinterpret_cast<const uint8_t*>(pixels), 4, 1, 0, kScopeRgbaF32}, WorkerScopeParams(kAllScopes),
                  out);
    EXPECT_EQ(out.samples, 4u);
    EXPECT_EQ(out.clip.black, 1u);  // the NaN pixel counts as black
    EXPECT_EQ(out.histogram.luma[255], 1u);
    const ScopeGrid& w = out.waveform;
    uint32_t top = 0;
    for (int c = 0; c < w.columns; ++c) top += w.counts[static_cast<size_t>(w.columns * (w.rows - 1) + c)];
    EXPECT_GE(top, 1u);
    EXPECT_EQ(out.vectorscope_outside, 1u);  // the far red-green pixel is beyond the limit
}

TEST(ScopeCompute, WaveformRowsOfLumaLevels) {
    const struct {
        float luma;
        int row;
    } cases[] = {{0.5f, 64}, {1.0f, 127}, {0.1f, 13}};
    for (const auto& c : cases) {
        const float pixel[] = {c.luma, c.luma, c.luma};
        ScopeResults out;
        ComputeScopes({reinterpret_cast<const uint8_t*>(pixel), 1, 1, 0, kScopeRgbF32},
                      WorkerScopeParams(kScopeWaveformBit), out);
        EXPECT_EQ(out.waveform.counts[static_cast<size_t>(out.waveform.columns * c.row)], 1u) << c.luma;
    }
}

TEST(ScopeCompute, StepKeepsWithinTheBudgetAndEmptyPicturesZeroTheScopes) {
    std::vector<uint8_t> pixels(512 * 288 * 4, 100);
    ScopeComputeParams params = WorkerScopeParams(kAllScopes);
    params.sample_budget = 10000;
    ScopeResults out;
    ComputeScopes({pixels.data(), 512, 288, 0, kScopeRgba8}, params, out);
    EXPECT_EQ(out.step, 4);
    EXPECT_EQ(out.samples, 9216u);

    params.white_level = -1.0f;
    ComputeScopes({nullptr, 0, 0, 0, kScopeRgba8}, params, out);
    EXPECT_EQ(out.samples, 0u);
    EXPECT_FLOAT_EQ(out.white_level, 1.0f);
    EXPECT_EQ(out.histogram.max, 0u);
    for (const uint32_t c : out.histogram.luma) EXPECT_EQ(c, 0u);
}

TEST(ScopeCompute, SteadySizesReuseTheBuffers) {
    std::vector<uint8_t> pixels(64 * 64 * 4, 200);
    ScopeResults out;
    const ScopeImage image{pixels.data(), 64, 64, 0, kScopeRgba8};
    ComputeScopes(image, WorkerScopeParams(kAllScopes), out);
    const uint32_t* counts = out.vectorscope.counts.data();
    ComputeScopes(image, WorkerScopeParams(kAllScopes), out);
    EXPECT_EQ(out.vectorscope.counts.data(), counts);
    EXPECT_EQ(out.histogram.red[200], 64u * 64u);
}

}  // namespace
