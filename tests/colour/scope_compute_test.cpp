// The scopes of known pictures: clip counts, vectorscope cells, waveform rows,
// float pictures with NaN and values above 1, the sampling step and the reuse
// of the results' buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "colour/scopes/scope_compute.h"

namespace {

// Asks for the four scopes together; tests that need fewer pass their own bits.
constexpr uint32_t kAllScopes = kScopeHistogramBit | kScopeWaveformBit | kScopeParadeBit | kScopeVectorscopeBit;

// Results of a picture of `count` copies of one 8-bit pixel in a row.
void ComputeOfPixel(uint8_t r, uint8_t g, uint8_t b, ScopeResults& out, int count = 1) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < count; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    // The pixels form a single row, count wide and 1 high.
    ComputeScopes({pixels.data(), count, 1, 0, kScopeRgba8}, WorkerScopeParams(kAllScopes), out);
}

// The vectorscope cell that holds the picture's one pixel.
std::pair<int, int> VectorCell(const ScopeResults& out) {
    // Cells are stored row by row, so a cell's index is columns * row + column.
    const ScopeGrid& v = out.vectorscope;
    for (int row = 0; row < v.rows; ++row)
        for (int column = 0; column < v.columns; ++column)
            if (v.counts[static_cast<size_t>(v.columns * row + column)] > 0) return {column, row};
    // No cell was hit, as happens when the pixel falls outside the chroma limit. The pair matches
    // no real cell, so a comparison fails clearly.
    return {-1, -1};
}

TEST(ScopeCompute, ClipCountsOfEightBitPixels) {
    // The same results object is used for the three pictures, so the counts must start from zero
    // on each call.
    ScopeResults out;
    ComputeOfPixel(0, 0, 0, out);
    EXPECT_EQ(out.clip.black, 1u);
    EXPECT_EQ(out.clip.black_red + out.clip.black_green + out.clip.black_blue, 3u);
    // Black needs all three channels at the limit. A blue of 1/255 is enough to take the pixel
    // out, while red and green still count on their own.
    ComputeOfPixel(0, 0, 1, out);
    EXPECT_EQ(out.clip.black, 0u);
    EXPECT_EQ(out.clip.black_red, 1u);
    EXPECT_EQ(out.clip.black_green, 1u);
    EXPECT_EQ(out.clip.black_blue, 0u);
    // White needs just one channel at the limit, so pure red is a white clip and also a black clip
    // in green and blue.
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
    // Columns follow the blue difference and rows the red one, with grey in the middle at 64, 64.
    // Opposite colours mirror each other about that cell: red at 49, 128 and cyan at 79, 0 add up
    // to 128 in both directions, as do blue with yellow and green with magenta.
    const Case cases[] = {{128, 128, 128, 64, 64}, {255, 0, 0, 49, 128}, {0, 0, 255, 128, 58},   {0, 255, 0, 15, 6},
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
    // Four pixels: one with a NaN, one far above white, a middle grey, and one with red and green
    // far apart.
    const float pixels[] = {nan,  0.0f, 0.0f, 1.0f, 4.0f, 4.0f,  4.0f, 1.0f,
                            0.5f, 0.5f, 0.5f, 1.0f, 2.0f, -2.0f, 0.0f, 1.0f};
    ScopeResults out;
    ComputeScopes({reinterpret_cast<const uint8_t*>(pixels), 4, 1, 0, kScopeRgbaF32}, WorkerScopeParams(kAllScopes),
                  out);
    EXPECT_EQ(out.samples, 4u);
    EXPECT_EQ(out.clip.black, 1u);  // the NaN pixel counts as black
    // The pixel of 4.0 goes into the last bin instead of past the end.
    EXPECT_EQ(out.histogram.luma[255], 1u);
    const ScopeGrid& w = out.waveform;
    uint32_t top = 0;
    // Rows count upwards from the lowest level, so the brightest is rows - 1; its columns are
    // added up because only the row matters here.
    for (int c = 0; c < w.columns; ++c) top += w.counts[static_cast<size_t>(w.columns * (w.rows - 1) + c)];
    EXPECT_GE(top, 1u);
    EXPECT_EQ(out.vectorscope_outside, 1u);  // the far red-green pixel is beyond the limit
}

TEST(ScopeCompute, WaveformRowsOfLumaLevels) {
    // The row is (rows - 1) * luma + 0.5 cut to a whole number. With 128 rows 0.5 gives 64, 1.0
    // gives 127.5 and so 127, and 0.1 gives 13.2 and so 13.
    const struct {
        float luma;
        int row;
    } cases[] = {{0.5f, 64}, {1.0f, 127}, {0.1f, 13}};
    for (const auto& c : cases) {
        const float pixel[] = {c.luma, c.luma, c.luma};
        ScopeResults out;
        ComputeScopes({reinterpret_cast<const uint8_t*>(pixel), 1, 1, 0, kScopeRgbF32},
                      WorkerScopeParams(kScopeWaveformBit), out);
        // The picture is one pixel wide, so the count is in column 0 and the index is just columns
        // * row.
        EXPECT_EQ(out.waveform.counts[static_cast<size_t>(out.waveform.columns * c.row)], 1u) << c.luma;
    }
}

TEST(ScopeCompute, StepKeepsWithinTheBudgetAndEmptyPicturesZeroTheScopes) {
    std::vector<uint8_t> pixels(512 * 288 * 4, 100);
    ScopeComputeParams params = WorkerScopeParams(kAllScopes);
    params.sample_budget = 10000;
    ScopeResults out;
    ComputeScopes({pixels.data(), 512, 288, 0, kScopeRgba8}, params, out);
    // A step of 3 would read 171 * 96 = 16416 pixels, over the budget of 10000; a step of 4 reads
    // 128 * 72 = 9216.
    EXPECT_EQ(out.step, 4);
    EXPECT_EQ(out.samples, 9216u);

    // A white level below black cannot be used, and the results report 1 in its place.
    params.white_level = -1.0f;
    // The results still hold the counts of the picture before, so this also checks that an empty
    // picture clears them. With no width or height there is no pixel to read through the null
    // pointer.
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
    // Only the address is kept, to compare after the second call; a new allocation would also
    // leave any view of the old buffer dangling.
    const uint32_t* counts = out.vectorscope.counts.data();
    ComputeScopes(image, WorkerScopeParams(kAllScopes), out);
    EXPECT_EQ(out.vectorscope.counts.data(), counts);
    // The second run starts from zero: the bin holds 4096, not 8192. With 256 bins the value 200
    // lands in bin 200, as 256 * 200 / 255 is about 200.8.
    EXPECT_EQ(out.histogram.red[200], 64u * 64u);
}

// Scopes worked out pixel by pixel from the documented formulas, for the
// scopes that have a closed form; the vectorscope is checked against the
// three-byte path of the same pixels.
ScopeResults ReferenceScopes(const std::vector<uint8_t>& rgba, int width, int height, const ScopeComputeParams& p) {
    // Every pixel is counted here, with no sampling step, so the picture compared must fit the
    // sample budget.
    ScopeResults ref;
    const int bins = p.histogram_bins;
    for (auto* v : {&ref.histogram.red, &ref.histogram.green, &ref.histogram.blue, &ref.histogram.luma})
        v->assign(static_cast<size_t>(bins), 0u);
    ResizeScopeGrid(ref.waveform, p.waveform_columns, p.waveform_rows);
    for (ScopeGrid& grid : ref.parade) ResizeScopeGrid(grid, p.parade_columns, p.parade_rows);
    // A value of 1.0 would give bin number bins, one past the end, so it is held at bins - 1. Zero
    // and below go to bin 0.
    const auto bin_of = [&](float v) { return v > 0.0f ? std::min(static_cast<int>(bins * v), bins - 1) : 0; };
    const auto row_of = [&](float v, int rows) {
        // Black level maps to row 0 and white level to the top row, with 0.5 added to round. For
        // levels 0.1 and 0.8 and 128 rows, 0.1 gives 0.5 and so row 0, and 0.8 gives 127.5 and so
        // row 127. Counts are compared exactly, so a different order of these float operations
        // could move a pixel to the next row.
        const float level = static_cast<float>(rows - 1) / (p.white_level - p.black_level) * (v - p.black_level) + 0.5f;
        return level > 0.0f ? std::min(static_cast<int>(level), rows - 1) : 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* px = rgba.data() + (y * width + x) * 4;
            const float c[3] = {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
            const float luma = ScopeLuma(c[0], c[1], c[2]);
            std::vector<uint32_t>* channel[3] = {&ref.histogram.red, &ref.histogram.green, &ref.histogram.blue};
            uint64_t* black[3] = {&ref.clip.black_red, &ref.clip.black_green, &ref.clip.black_blue};
            uint64_t* white[3] = {&ref.clip.white_red, &ref.clip.white_green, &ref.clip.white_blue};
            for (int k = 0; k < 3; ++k) {
                ++(*channel[k])[static_cast<size_t>(bin_of(c[k]))];
                *black[k] += c[k] <= p.black_clip ? 1 : 0;
                *white[k] += c[k] >= p.white_clip ? 1 : 0;
                ScopeGrid& grid = ref.parade[k];
                // The column is multiplied before the whole-number division: with 51 columns and a
                // width of 203, x = 202 gives 10302 / 203 = 50, the last column. Dividing first
                // would put all pixels in column 0.
                ++grid.counts[static_cast<size_t>(grid.columns * row_of(c[k], grid.rows) + grid.columns * x / width)];
            }
            // The largest channel answers both questions: if it is at or under the black limit all
            // three are, and if it reaches the white limit at least one does.
            const float top = std::max({c[0], c[1], c[2]});
            ref.clip.black += top <= p.black_clip ? 1 : 0;
            ref.clip.white += top >= p.white_clip ? 1 : 0;
            ++ref.histogram.luma[static_cast<size_t>(bin_of(luma))];
            ScopeGrid& wave = ref.waveform;
            ++wave.counts[static_cast<size_t>(wave.columns * row_of(luma, wave.rows) + wave.columns * x / width)];
        }
    return ref;
}

TEST(ScopeCompute, RandomPicturesMatchThePixelByPixelReference) {
    ScopeComputeParams plain = WorkerScopeParams(kAllScopes);
    ScopeComputeParams narrow = plain;
    // Sizes and levels away from the defaults, so that a constant built into the fast path would
    // show as a difference.
    narrow.histogram_bins = 100;
    narrow.waveform_columns = 77;
    narrow.parade_columns = 51;
    narrow.vectorscope_size = 64;
    narrow.chroma_limit = 0.2f;
    narrow.black_level = 0.1f;
    narrow.white_level = 0.8f;
    narrow.black_clip = 0.1f;
    narrow.white_clip = 0.7f;
    for (const ScopeComputeParams& params : {plain, narrow}) {
        // An odd width leaves pixels past the last group of four.
        const int width = 203, height = 37;
        // The fixed seed, set anew in each round, gives both parameter sets the same picture on
        // every run.
        std::mt19937 random(3);
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4), rgb;
        for (size_t i = 0; i < rgba.size(); ++i) {
            // The cast keeps the low 8 bits. Taking them straight from the generator keeps the
            // bytes the same with every standard library, which a distribution would not promise.
            rgba[i] = static_cast<uint8_t>(random());
            // Drops each fourth byte, the alpha, so the three-byte picture has the same colours in
            // the same order.
            if (i % 4 != 3) rgb.push_back(rgba[i]);
        }
        ScopeResults out, three, ref = ReferenceScopes(rgba, width, height, params);
        ComputeScopes({rgba.data(), width, height, 0, kScopeRgba8}, params, out);
        ComputeScopes({rgb.data(), width, height, 0, kScopeRgb8}, params, three);
        EXPECT_EQ(out.histogram.red, ref.histogram.red);
        EXPECT_EQ(out.histogram.green, ref.histogram.green);
        EXPECT_EQ(out.histogram.blue, ref.histogram.blue);
        EXPECT_EQ(out.histogram.luma, ref.histogram.luma);
        EXPECT_EQ(out.waveform.counts, ref.waveform.counts);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out.parade[k].counts, ref.parade[k].counts) << k;
        const ScopeClipStats& a = out.clip;
        const ScopeClipStats& b = ref.clip;
        EXPECT_EQ(std::vector<uint64_t>({a.black, a.white, a.black_red, a.black_green, a.black_blue, a.white_red,
                                         a.white_green, a.white_blue}),
                  std::vector<uint64_t>({b.black, b.white, b.black_red, b.black_green, b.black_blue, b.white_red,
                                         b.white_green, b.white_blue}));
        // The reference leaves the vectorscope empty, so the two pixel layouts are compared with
        // each other.
        EXPECT_EQ(out.vectorscope.counts, three.vectorscope.counts);
        EXPECT_EQ(out.vectorscope_outside, three.vectorscope_outside);
        uint64_t plotted = 0;
        for (const uint32_t n : out.vectorscope.counts) plotted += n;
        // Each pixel is either plotted or counted as outside, so none is lost or counted twice.
        // This holds only while the 203 * 37 = 7511 pixels are read with a step of 1.
        EXPECT_EQ(plotted + out.vectorscope_outside, uint64_t{width} * height);
        // A limit below 0.5 cuts into the range of ordinary colours, so random pixels must fall
        // outside. At the full range none has to.
        if (params.chroma_limit < 0.5f) {
            EXPECT_GT(out.vectorscope_outside, 0u);
        }

        // Without the parade the channel counts take the other path.
        ScopeComputeParams no_parade = params;
        no_parade.mask = kAllScopes & ~kScopeParadeBit;
        ScopeResults partial;
        ComputeScopes({rgba.data(), width, height, 0, kScopeRgba8}, no_parade, partial);
        // Leaving a scope out must not change the others, so these are held against the same
        // reference and the full run.
        EXPECT_EQ(partial.histogram.red, ref.histogram.red);
        EXPECT_EQ(partial.clip.white_blue, ref.clip.white_blue);
        EXPECT_EQ(partial.vectorscope.counts, out.vectorscope.counts);
    }
}

}  // namespace
