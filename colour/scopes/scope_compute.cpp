/*
 * Measures one picture into the histogram, waveform, parade and vectorscope counts and the clip
 * statistics. ComputeScopes sizes and clears the scopes named in the mask, chooses a sampling
 * step, fills the maps from x to column and then walks the picture. Float pictures go pixel by
 * pixel through PixelVisitor; 8-bit ones go through look-up tables, with a four-pixel path for
 * RGBA sampled at every pixel. The 8-bit paths gather raw byte counts first and fold them into the
 * results after the last row. The maxima are read at the end, once all counts stand.
 */
#include "colour/scopes/scope_compute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

const std::array<float, 256>& ByteToFloat() {
    // Built on the first call and only read afterwards; the language makes that first
    // initialisation happen once, even with several threads.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return values;
    }();
    return table;
}

int32_t BytesPerPixel(ScopePixelFormat format) {
    switch (format) {
        case kScopeRgb8: return 3;
        case kScopeRgbaF32: return 16;
        case kScopeRgbF32: return 12;
        // Covers RGBA8 and every value not named above.
        default: return 4;
    }
}

void ZeroCounts(std::vector<uint32_t>& counts) { std::fill(counts.begin(), counts.end(), 0u); }

void ResizeHistogram(ScopeHistogram& histogram, int32_t wanted) {
    const int32_t bins = std::max(wanted, 1);
    // With an unchanged bin count the vectors are only zeroed, so repeated frames allocate nothing
    // here.
    if (bins == histogram.bins && histogram.red.size() == static_cast<size_t>(bins)) {
        for (auto* v : {&histogram.red, &histogram.green, &histogram.blue, &histogram.luma}) ZeroCounts(*v);
    } else {
        histogram.bins = bins;
        for (auto* v : {&histogram.red, &histogram.green, &histogram.blue, &histogram.luma})
            v->assign(static_cast<size_t>(bins), 0u);
    }
    histogram.max = 0;
}

int32_t SampleStep(int32_t width, int32_t height, int64_t budget) {
    const int64_t pixels = int64_t{width} * height;
    // A budget of zero or less means no limit: every pixel is visited.
    if (budget <= 0 || width <= 0 || height <= 0 || pixels <= budget) return 1;
    // The square root alone can fall short because partial steps still yield a sample. For 5 x 5
    // pixels and a budget of 7 it gives 2, which samples 3 x 3 = 9; the loop below then moves to
    // 3, which samples 2 x 2 = 4.
    auto step = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(pixels) / static_cast<double>(budget))));
    step = std::max<int64_t>(step, 1);
    while (((width + step - 1) / step) * ((height + step - 1) / step) > budget) ++step;
    return static_cast<int32_t>(step);
}

// The index of a non-NaN level scaled to `count` steps, clamped into 0 .. count-1:
// the same as truncating after the range checks, without branches.
int32_t ClampedIndex(float scaled, int32_t count) {
    return static_cast<int32_t>(std::min(std::max(scaled, 0.0f), static_cast<float>(count - 1)));
}

int32_t BinOf(float v, int32_t bins) {
    // Written as a negation so that NaN lands in bin 0 along with zero and negative levels.
    if (!(v > 0.0f)) return 0;
    const float scaled = static_cast<float>(bins) * v;
    // Compared as a float before the cast, since converting a float too large for the integer is
    // undefined. With 256 bins, 0.5 gives bin 128, and 1.0 gives 255 rather than 256.
    if (scaled >= static_cast<float>(bins - 1)) return bins - 1;
    return static_cast<int32_t>(scaled);
}

// The grid row of a level between black (row 0) and white (the top row).
struct RowMap {
    float factor = 0.0f, black = 0.0f;
    int32_t rows = 1;
    int32_t Row(float v) const {
        // The added half rounds to the nearest row. With 256 rows from 0 to 1 the factor is 255,
        // so 0.5 becomes 128.0 and lands in row 128.
        const float r = factor * (v - black) + 0.5f;
        if (!(r > 0.0f)) return 0;
        if (r >= static_cast<float>(rows - 1)) return rows - 1;
        return static_cast<int32_t>(r);
    }
};

// Needs white above black, as the difference is the divisor; ComputeScopes ensures it by passing
// the corrected levels from the results.
RowMap MakeRowMap(int32_t rows, float black, float white) {
    return {static_cast<float>(rows - 1) / (white - black), black, rows};
}

// Holds references to the parameters and results, so it must not outlive the ComputeScopes call
// that makes it. Visit handles float pixels, while VisitBytes uses the same object only as a
// bundle of settings.
struct PixelVisitor {
    const ScopeComputeParams& params;
    ScopeResults& out;
    bool histogram, waveform, parade, vectorscope;
    RowMap wave_rows, parade_rows;
    float vector_k, vector_c;
    int32_t vector_size;

    void Visit(int32_t x, float r, float g, float b) {
        ++out.samples;
        ScopeClipStats& clip = out.clip;
        // Testing the largest channel means that black needs all three channels at or below the
        // limit, while one channel is enough for white.
        const float m = std::max({r, g, b});
        if (m <= params.black_clip) ++clip.black;
        if (m >= params.white_clip) ++clip.white;
        if (r <= params.black_clip) ++clip.black_red;
        if (g <= params.black_clip) ++clip.black_green;
        if (b <= params.black_clip) ++clip.black_blue;
        if (r >= params.white_clip) ++clip.white_red;
        if (g >= params.white_clip) ++clip.white_green;
        if (b >= params.white_clip) ++clip.white_blue;
        const float y = ScopeLuma(r, g, b);
        if (histogram) {
            ScopeHistogram& h = out.histogram;
            ++h.red[static_cast<size_t>(BinOf(r, h.bins))];
            ++h.green[static_cast<size_t>(BinOf(g, h.bins))];
            ++h.blue[static_cast<size_t>(BinOf(b, h.bins))];
            ++h.luma[static_cast<size_t>(BinOf(y, h.bins))];
        }
        if (waveform) {
            ScopeGrid& w = out.waveform;
            // The map is filled only at multiples of the sampling step, so x must be one of the
            // sampled columns.
            const int32_t column = out.waveform_column_of_x[static_cast<size_t>(x)];
            ++w.counts[static_cast<size_t>(w.columns * wave_rows.Row(y) + column)];
        }
        if (parade) {
            const int32_t column = out.parade_column_of_x[static_cast<size_t>(x)];
            const float channels[3] = {r, g, b};
            for (int c = 0; c < 3; ++c) {
                ScopeGrid& p = out.parade[c];
                ++p.counts[static_cast<size_t>(p.columns * parade_rows.Row(channels[c]) + column)];
            }
        }
        if (vectorscope) {
            // With 256 cells and a chroma limit of 0.5 the scale is 255 and the offset 128: a
            // neutral pixel lands in cell 128, a difference of -0.5 in cell 0 and +0.5 in cell
            // 255.
            const float u = ScopeCb(r, g, b) * vector_k + vector_c;
            const float w = ScopeCr(r, g, b) * vector_k + vector_c;
            const auto size = static_cast<float>(vector_size);
            // Tested before the casts, so these only see values inside the grid. NaN fails the
            // test and counts as outside.
            if (u >= 0.0f && u < size && w >= 0.0f && w < size) {
                ScopeGrid& v = out.vectorscope;
                ++v.counts[static_cast<size_t>(v.columns * static_cast<int32_t>(w) + static_cast<int32_t>(u))];
            } else {
                ++out.vectorscope_outside;
            }
        }
    }
};

// The per-byte tables of an 8-bit picture: every per-channel step of the
// visit becomes a look-up (luma and the colour differences are sums of
// per-channel terms), so the pass costs a few loads and increments a pixel.
struct ByteTables {
    // Sixteen bits hold bin and row numbers up to 65535.
    uint16_t bin[256];
    uint16_t parade_row[256];
    uint8_t black[256], white[256];
    // Both flags are monotone in the byte: a pixel is black when its largest
    // byte is below `black_below`, white when it reaches `white_from`.
    int32_t black_below, white_from;
    float luma_r[256], luma_g[256], luma_b[256];
    float u_r[256], u_g[256], u_b[256];
    float w_r[256], w_g[256], w_b[256];
};

// The entries depend on the clip limits, the bin count, the parade rows and the vectorscope scale,
// so VisitBytes refills them for every pass.
void FillByteTables(ByteTables& t, const PixelVisitor& v, int32_t bins) {
    const std::array<float, 256>& value = ByteToFloat();
    for (int k = 0; k < 256; ++k) {
        const float c = value[static_cast<size_t>(k)];
        t.bin[k] = static_cast<uint16_t>(BinOf(c, bins));
        t.parade_row[k] = static_cast<uint16_t>(v.parade_rows.Row(c));
        t.black[k] = c <= v.params.black_clip ? 1 : 0;
        t.white[k] = c >= v.params.white_clip ? 1 : 0;
        t.luma_r[k] = 0.2126f * c;
        t.luma_g[k] = 0.7152f * c;
        t.luma_b[k] = 0.0722f * c;
        // These six terms are ScopeCb and ScopeCr multiplied out by channel and scaled to cells; a
        // change of coefficient there has to be made here and in FourPixelCells as well.
        t.u_r[k] = -0.2126f * 0.53890926f * c * v.vector_k;
        t.u_g[k] = -0.7152f * 0.53890926f * c * v.vector_k;
        t.u_b[k] = (0.7152f + 0.2126f) * 0.53890926f * c * v.vector_k;
        t.w_r[k] = (0.7152f + 0.0722f) * 0.63500124f * c * v.vector_k;
        t.w_g[k] = -0.7152f * 0.63500124f * c * v.vector_k;
        t.w_b[k] = -0.0722f * 0.63500124f * c * v.vector_k;
    }
    // With a black clip of 0 only byte 0 is flagged and black_below becomes 1; with a white clip
    // of 1 only byte 255 is flagged and white_from becomes 255. With no flagged bytes they stay at
    // 0 and 256, which no pixel can satisfy.
    t.black_below = 0;
    while (t.black_below < 256 && t.black[t.black_below]) ++t.black_below;
    t.white_from = 256;
    while (t.white_from > 0 && t.white[t.white_from - 1]) --t.white_from;
}

// The byte counts of each parade column, channel by channel: with the parade
// on, one increment a channel gives the parade, the channel histograms and the
// per-channel clip counts, all summed from these after the pass.
struct ColumnByteCounts {
    std::vector<uint32_t> counts;  // index (3 x column + channel) x 256 + byte
    uint32_t* Reset(int32_t columns) {
        // Widened before the multiplication, so a large column count does not overflow 32 bits.
        // The vector keeps its storage between passes.
        counts.assign(static_cast<size_t>(columns) * 3 * 256, 0u);
        return counts.data();
    }
};

// Shared by every row of one pass: the tables and the outputs' first cells.
struct ByteRowTargets {
    // The pointers reach straight into the result vectors, which must not be resized during the
    // pass. A null h_y, wave or vector means that the scope is off.
    const ByteTables& t;
    int32_t bins;
    uint32_t* channel_count;  // [3][256], when the parade is off
    uint32_t* column_count;   // ColumnByteCounts, when the parade is on
    const int32_t* parade_column;
    uint32_t* h_y;
    uint32_t* wave;
    const int32_t* wave_column;
    int32_t wave_columns;
    RowMap wave_rows;
    uint32_t* vector;  // vector_size squared cells, plus one for pixels outside
    uint32_t vector_outside_cell;
    int32_t vector_size;
    float size, centre;
};

struct ByteRowSums {
    uint64_t samples = 0, black = 0, white = 0;
};

// One increment a channel: into the pixel's parade column, or the whole picture's counts.
template <bool kParade>
inline void CountChannelBytes(const ByteRowTargets& o, int32_t x, const uint8_t* p) {
    uint32_t* cell = o.channel_count;
    // Each column owns 3 x 256 cells: green byte 10 in column 2 is cell (2 x 3 + 1) x 256 + 10 =
    // 1802.
    if constexpr (kParade) cell = o.column_count + static_cast<size_t>(o.parade_column[x]) * 3 * 256;
    ++cell[p[0]];
    ++cell[256 + p[1]];
    ++cell[512 + p[2]];
}

template <bool kParade>
inline void VisitBytePixel(const uint8_t* row, int32_t x, int32_t bpp, const ByteRowTargets& o, uint64_t& black,
                           uint64_t& white) {
    const ByteTables& t = o.t;
    {
        const uint8_t* p = row + int64_t{x} * bpp;
        const uint8_t r = p[0], g = p[1], b = p[2];
        CountChannelBytes<kParade>(o, x, p);
        const int32_t top = std::max({r, g, b});
        // Adds the outcome of the comparison as 0 or 1, which avoids a branch that would depend on
        // the picture.
        black += top < t.black_below ? 1 : 0;
        white += top >= t.white_from ? 1 : 0;
        const float luma = t.luma_r[r] + t.luma_g[g] + t.luma_b[b];
        if (o.h_y != nullptr) ++o.h_y[ClampedIndex(static_cast<float>(o.bins) * luma, o.bins)];
        if (o.wave != nullptr) {
            const float level = o.wave_rows.factor * (luma - o.wave_rows.black) + 0.5f;
            ++o.wave[o.wave_columns * ClampedIndex(level, o.wave_rows.rows) + o.wave_column[x]];
        }
        if (o.vector != nullptr) {
            const float u = t.u_r[r] + t.u_g[g] + t.u_b[b] + o.centre;
            const float w = t.w_r[r] + t.w_g[g] + t.w_b[b] + o.centre;
            // The single & evaluates all four tests without branching. The cell below is worked
            // out from clamped values either way, so its casts stay in range even for a pixel
            // outside.
            const bool inside = (u >= 0.0f) & (u < o.size) & (w >= 0.0f) & (w < o.size);
            // Pixels outside the plot land in the cell past its end.
            const uint32_t cell =
                static_cast<uint32_t>(o.vector_size) * static_cast<uint32_t>(ClampedIndex(w, o.vector_size)) +
                static_cast<uint32_t>(ClampedIndex(u, o.vector_size));
            ++o.vector[inside ? cell : o.vector_outside_cell];
        }
    }
}

template <bool kParade>
void VisitByteRow(const uint8_t* row, int32_t width, int32_t bpp, int32_t step, const ByteRowTargets& o,
                  ByteRowSums& sums) {
    // Counted in locals and added to the sums once a row.
    uint64_t black = 0, white = 0, samples = 0;
    for (int32_t x = 0; x < width; x += step, ++samples) VisitBytePixel<kParade>(row, x, bpp, o, black, white);
    sums.samples += samples;
    sums.black += black;
    sums.white += white;
}

// Four packed RGBA8 pixels at a time: luma and the colour differences are
// worked out lane by lane with the same operations, in the same order, as the
// byte tables were filled and summed, so every cell matches the table path.
using Lanes4f = float __attribute__((vector_size(16)));
using Lanes4i = int32_t __attribute__((vector_size(16)));

Lanes4i ClampedLanes(Lanes4f scaled, float top) {
    const Lanes4f zero = {0.0f, 0.0f, 0.0f, 0.0f};
    // The comparison gives a mask for each lane and the choice is made lane by lane, so this is
    // ClampedIndex for four values. The conversion that follows truncates towards zero, as the
    // scalar cast does.
    scaled = scaled > zero ? scaled : zero;
    scaled = scaled < top ? scaled : Lanes4f{top, top, top, top};
    return __builtin_convertvector(scaled, Lanes4i);
}

struct LaneCells {
    // Overwritten by every group of four pixels, unlike the two counters below, which run on
    // through the whole row.
    alignas(16) int32_t bin[4], row[4], vector[4];
    Lanes4i black = {0, 0, 0, 0}, white = {0, 0, 0, 0};  // minus the count of each lane
};

void FourPixelCells(const uint8_t* p, const ByteRowTargets& o, float vector_k, LaneCells& cells) {
    Lanes4i packed;
    // Copied because a row may start at an address that is not aligned for a vector load.
    std::memcpy(&packed, p, sizeof packed);
    const Lanes4i mask = {0xff, 0xff, 0xff, 0xff};
    // Red is the lowest byte of each lane on a little-endian processor. The mask also removes the
    // sign bits that the right shift pulls in when alpha is 128 or more.
    const Lanes4i rb = packed & mask, gb = (packed >> 8) & mask, bb = (packed >> 16) & mask;
    const Lanes4i top_gb = gb > bb ? gb : bb;
    const Lanes4i largest = rb > top_gb ? rb : top_gb;
    // A true lane compares to -1, so the counters run downwards and the row function negates them.
    cells.black += largest < o.t.black_below;
    cells.white += largest >= o.t.white_from;
    // Divides just as ByteToFloat does; multiplying by a rounded reciprocal could differ in the
    // last bit and move a pixel to another cell.
    const Lanes4f r = __builtin_convertvector(rb, Lanes4f) / 255.0f;
    const Lanes4f g = __builtin_convertvector(gb, Lanes4f) / 255.0f;
    const Lanes4f b = __builtin_convertvector(bb, Lanes4f) / 255.0f;
    const Lanes4f luma = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const Lanes4i bin = ClampedLanes(static_cast<float>(o.bins) * luma, static_cast<float>(o.bins - 1));
    const Lanes4i row =
        ClampedLanes(o.wave_rows.factor * (luma - o.wave_rows.black) + 0.5f, static_cast<float>(o.wave_rows.rows - 1));
    // The factors stand in the same order as in FillByteTables because float products depend on
    // it. Reordering them could make these lanes disagree with the pixels at the row's end that
    // use the tables.
    const Lanes4f u = -0.2126f * 0.53890926f * r * vector_k + -0.7152f * 0.53890926f * g * vector_k +
                      (0.7152f + 0.2126f) * 0.53890926f * b * vector_k + o.centre;
    const Lanes4f w = (0.7152f + 0.0722f) * 0.63500124f * r * vector_k + -0.7152f * 0.63500124f * g * vector_k +
                      -0.0722f * 0.63500124f * b * vector_k + o.centre;
    const Lanes4f zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const Lanes4i inside = (u >= zero) & (u < o.size) & (w >= zero) & (w < o.size);
    const float top = static_cast<float>(o.vector_size - 1);
    const Lanes4i cell = o.vector_size * ClampedLanes(w, top) + ClampedLanes(u, top);
    // Fits a signed lane only while the plot's cell count does; the scalar path keeps the same
    // index unsigned.
    const auto outside = static_cast<int32_t>(o.vector_outside_cell);
    const Lanes4i vector = inside ? cell : Lanes4i{outside, outside, outside, outside};
    std::memcpy(cells.bin, &bin, sizeof bin);
    std::memcpy(cells.row, &row, sizeof row);
    std::memcpy(cells.vector, &vector, sizeof vector);
}

template <bool kParade>
void VisitPackedRgbaRow(const uint8_t* row, int32_t width, const ByteRowTargets& o, float vector_k, ByteRowSums& sums) {
    uint64_t black = 0, white = 0;
    LaneCells cells;
    int32_t x = 0;
    // Takes whole groups only, so nothing is read past the last pixel. A width of 10 handles 0 to
    // 7 here and leaves 8 and 9 to the table path below.
    for (; x + 4 <= width; x += 4) {
        FourPixelCells(row + int64_t{x} * 4, o, vector_k, cells);
        for (int lane = 0; lane < 4; ++lane) {
            const uint8_t* p = row + int64_t{x + lane} * 4;
            CountChannelBytes<kParade>(o, x + lane, p);
            if (o.h_y != nullptr) ++o.h_y[cells.bin[lane]];
            if (o.wave != nullptr) ++o.wave[o.wave_columns * cells.row[lane] + o.wave_column[x + lane]];
            if (o.vector != nullptr) ++o.vector[cells.vector[lane]];
        }
    }
    for (; x < width; ++x) VisitBytePixel<kParade>(row, x, 4, o, black, white);
    // Turns the negative lane counters into positive counts and adds them to those of the leftover
    // pixels.
    for (int lane = 0; lane < 4; ++lane) {
        black += static_cast<uint64_t>(-static_cast<int64_t>(cells.black[lane]));
        white += static_cast<uint64_t>(-static_cast<int64_t>(cells.white[lane]));
    }
    // This path runs only at step 1, so every pixel of the row is a sample.
    sums.samples += static_cast<uint64_t>(width);
    sums.black += black;
    sums.white += white;
}

// Spreads the per-column byte counts over the parade grids and the channel counts.
void FoldColumnCounts(const std::vector<uint32_t>& column_count, const ByteTables& t, ScopeResults& out,
                      uint32_t (&count)[3][256]) {
    // Holds for all three grids, since ComputeScopes gives them the same size.
    const int32_t columns = out.parade[0].columns;
    for (int32_t column = 0; column < columns; ++column)
        for (int c = 0; c < 3; ++c) {
            const uint32_t* cell = column_count.data() + (static_cast<size_t>(column) * 3 + c) * 256;
            uint32_t* grid = out.parade[c].counts.data();
            // No test for empty cells: adding zero costs less than a missed branch.
            for (int k = 0; k < 256; ++k) {
                // Adds rather than assigns because several byte values can share one parade row.
                // The second sum rebuilds the whole picture's channel counts, which were not
                // gathered directly while the parade was on.
                grid[columns * t.parade_row[k] + column] += cell[k];
                count[c][k] += cell[k];
            }
        }
}

void VisitBytes(const ScopeImage& image, int64_t stride, int32_t bpp, int32_t step, PixelVisitor& v) {
    // Kept per thread so that the buffers are reused from frame to frame and two threads never
    // share them. Each is refilled or cleared before this pass reads it.
    static thread_local ByteTables t;
    static thread_local ColumnByteCounts column_counts;
    static thread_local std::vector<uint32_t> vector_cells;
    ScopeResults& out = v.out;
    // The histogram may never have been sized when its scope is off; one bin keeps the table
    // arithmetic valid.
    const int32_t bins = std::max(out.histogram.bins, 1);
    FillByteTables(t, v, bins);
    // Per-channel byte counts: the channel histograms and the per-channel clip
    // counts follow from them after the pass.
    uint32_t count[3][256] = {};
    const int32_t vector_size = v.vector_size;
    const auto vector_outside_cell = static_cast<uint32_t>(vector_size) * static_cast<uint32_t>(vector_size);
    // The extra last cell collects the pixels outside the plot, so the inner loops need no
    // separate counter.
    if (v.vectorscope) vector_cells.assign(size_t{vector_outside_cell} + 1, 0u);
    // Takes raw pointers into the grids and column maps, so those must already have their final
    // size.
    const ByteRowTargets targets{t,
                                 bins,
                                 &count[0][0],
                                 v.parade ? column_counts.Reset(out.parade[0].columns) : nullptr,
                                 v.parade ? out.parade_column_of_x.data() : nullptr,
                                 v.histogram ? out.histogram.luma.data() : nullptr,
                                 v.waveform ? out.waveform.counts.data() : nullptr,
                                 v.waveform ? out.waveform_column_of_x.data() : nullptr,
                                 out.waveform.columns,
                                 v.wave_rows,
                                 v.vectorscope ? vector_cells.data() : nullptr,
                                 vector_outside_cell,
                                 vector_size,
                                 static_cast<float>(vector_size),
                                 v.vector_c};
    ByteRowSums sums;
    // The four-pixel path reads 16 neighbouring bytes at once, so it needs four-byte pixels and no
    // skipped columns.
    const bool packed_rgba = bpp == 4 && step == 1;
    for (int32_t y = 0; y < image.height; y += step) {
        const uint8_t* row = image.pixels + y * stride;
        if (packed_rgba && v.parade) VisitPackedRgbaRow<true>(row, image.width, targets, v.vector_k, sums);
        else if (packed_rgba)
            VisitPackedRgbaRow<false>(row, image.width, targets, v.vector_k, sums);
        else if (v.parade)
            VisitByteRow<true>(row, image.width, bpp, step, targets, sums);
        else
            VisitByteRow<false>(row, image.width, bpp, step, targets, sums);
    }
    // Must run before the loop over `count` below: with the parade on, that array is still all
    // zero until this fills it.
    if (v.parade) FoldColumnCounts(column_counts.counts, t, out, count);
    out.samples += sums.samples;
    if (v.vectorscope) {
        // Leaves out the last cell, which holds the outside count and is added separately.
        // Overwriting the grid is right because it was cleared for this pass.
        std::copy(vector_cells.begin(), vector_cells.end() - 1, out.vectorscope.counts.begin());
        out.vectorscope_outside += vector_cells.back();
    }
    ScopeClipStats& clip = out.clip;
    clip.black += sums.black;
    clip.white += sums.white;
    uint64_t* black_c[3] = {&clip.black_red, &clip.black_green, &clip.black_blue};
    uint64_t* white_c[3] = {&clip.white_red, &clip.white_green, &clip.white_blue};
    std::vector<uint32_t>* channel_bins[3] = {&out.histogram.red, &out.histogram.green, &out.histogram.blue};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k) {
            // Every pixel with the same byte in a channel shares its clip flags and its bin, so 3
            // x 256 steps settle the per-channel figures of the whole picture.
            const uint32_t n = count[c][k];
            if (n == 0) continue;
            if (t.black[k]) *black_c[c] += n;
            if (t.white[k]) *white_c[c] += n;
            if (v.histogram) (*channel_bins[c])[t.bin[k]] += n;
        }
}

float FloatChannel(const uint8_t* at) {
    float v;
    // Copied byte by byte, so the source needs no float alignment.
    std::copy(at, at + sizeof v, reinterpret_cast<uint8_t*>(&v));
    // NaN is counted as 0, which keeps it out of the comparisons and index conversions in Visit.
    return std::isnan(v) ? 0.0f : v;
}

void FillColumnMap(std::vector<int32_t>& map, int32_t width, int32_t step, int32_t columns) {
    map.resize(static_cast<size_t>(width));
    // Multiplied in 64 bits before dividing. For 512 columns over 1920 pixels, x = 960 gives
    // column 256 and x = 1919 gives 511, so the result stays below `columns`.
    for (int32_t x = 0; x < width; x += step)
        map[static_cast<size_t>(x)] = static_cast<int32_t>(int64_t{columns} * x / width);
}

uint32_t MaxOf(const std::vector<uint32_t>& counts) {
    return counts.empty() ? 0u : *std::max_element(counts.begin(), counts.end());
}

}  // namespace

ScopeComputeParams WorkerScopeParams(uint32_t mask) {
    ScopeComputeParams params;
    params.mask = mask;
    return params;
}

// Written with channel differences, so a pixel with three equal channels gives exactly 0 in both
// functions.
float ScopeCb(float r, float g, float b) { return ((b - g) * 0.7152f + (b - r) * 0.2126f) * 0.53890926f; }
float ScopeCr(float r, float g, float b) { return ((r - g) * 0.7152f + (r - b) * 0.0722f) * 0.63500124f; }

void ResizeScopeGrid(ScopeGrid& grid, int32_t columns, int32_t rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // A grid of unchanged size is cleared in place; sizes below 1 have already been raised to 1,
    // so a grid always has a cell.
    if (columns == grid.columns && rows == grid.rows && grid.counts.size() == cells) {
        ZeroCounts(grid.counts);
    } else {
        grid.columns = columns;
        grid.rows = rows;
        grid.counts.assign(cells, 0u);
    }
    grid.max = 0;
}

void SwapScopeResults(ScopeResults& a, ScopeResults& b) { std::swap(a, b); }

// `out` is meant to be reused from call to call. Scopes missing from the mask are not cleared and
// keep their earlier counts, so a reader has to check out.mask before using one.
void ComputeScopes(const ScopeImage& image, const ScopeComputeParams& params, ScopeResults& out) {
    out.mask = params.mask;
    out.width = image.width;
    out.height = image.height;
    out.black_level = params.black_level;
    // Forces white above black, since the difference divides in MakeRowMap: black 0.5 with white
    // 0.5 becomes 0.5 to 1.5.
    out.white_level = params.white_level > params.black_level ? params.white_level : params.black_level + 1.0f;
    // The limit is a divisor in the vectorscope scale, so zero or less falls back to 0.5.
    out.chroma_limit = params.chroma_limit > 0.0f ? params.chroma_limit : 0.5f;
    out.step = SampleStep(image.width, image.height, params.sample_budget);
    out.samples = 0;
    out.vectorscope_outside = 0;
    out.clip = {};
    const bool histogram = (params.mask & kScopeHistogramBit) != 0;
    const bool waveform = (params.mask & kScopeWaveformBit) != 0;
    const bool parade = (params.mask & kScopeParadeBit) != 0;
    const bool vectorscope = (params.mask & kScopeVectorscopeBit) != 0;
    // Sizing comes before the test for an empty picture, so a call without pixels leaves the
    // requested scopes cleared instead of showing the last picture.
    if (histogram) ResizeHistogram(out.histogram, params.histogram_bins);
    if (waveform) ResizeScopeGrid(out.waveform, params.waveform_columns, params.waveform_rows);
    if (parade)
        for (ScopeGrid& grid : out.parade) ResizeScopeGrid(grid, params.parade_columns, params.parade_rows);
    if (vectorscope) ResizeScopeGrid(out.vectorscope, params.vectorscope_size, params.vectorscope_size);
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return;

    const int32_t step = out.step;
    if (waveform) FillColumnMap(out.waveform_column_of_x, image.width, step, out.waveform.columns);
    if (parade) FillColumnMap(out.parade_column_of_x, image.width, step, out.parade[0].columns);
    // With the vectorscope off its grid may have no size; one cell keeps the scale and offset
    // defined though they go unused.
    const int32_t size = std::max(out.vectorscope.columns, 1);
    PixelVisitor visit{params,
                       out,
                       histogram,
                       waveform,
                       parade,
                       vectorscope,
                       MakeRowMap(std::max(out.waveform.rows, 1), out.black_level, out.white_level),
                       MakeRowMap(std::max(out.parade[0].rows, 1), out.black_level, out.white_level),
                       static_cast<float>(size - 1) / (2.0f * out.chroma_limit),
                       static_cast<float>(size - 1) * 0.5f + 0.5f,
                       size};
    const int32_t bpp = BytesPerPixel(image.format);
    // A stride of zero or less means tightly packed rows: 1920 RGBA8 pixels take 7680 bytes.
    const int64_t stride = image.stride > 0 ? image.stride : int64_t{image.width} * bpp;
    if (image.format == kScopeRgba8 || image.format == kScopeRgb8) {
        VisitBytes(image, stride, bpp, step, visit);
    } else {
        for (int32_t y = 0; y < image.height; y += step) {
            // The offset is 64-bit because stride is, so large pictures do not overflow it.
            const uint8_t* row = image.pixels + y * stride;
            for (int32_t x = 0; x < image.width; x += step) {
                const uint8_t* p = row + int64_t{x} * bpp;
                visit.Visit(x, FloatChannel(p), FloatChannel(p + 4), FloatChannel(p + 8));
            }
        }
    }
    if (histogram) {
        const ScopeHistogram& h = out.histogram;
        // One maximum spans the channels and luma, so the four curves share a scale; each parade
        // grid below gets its own.
        out.histogram.max = std::max({MaxOf(h.red), MaxOf(h.green), MaxOf(h.blue), MaxOf(h.luma)});
    }
    if (waveform) out.waveform.max = MaxOf(out.waveform.counts);
    if (parade)
        for (ScopeGrid& grid : out.parade) grid.max = MaxOf(grid.counts);
    if (vectorscope) out.vectorscope.max = MaxOf(out.vectorscope.counts);
    // Set after the walk because it is the number of sampled pixels, the base for the clip counts,
    // and not width times height.
    out.clip.total = out.samples;
}
