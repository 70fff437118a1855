#include "colour/scopes/scope_compute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

const std::array<float, 256>& ByteToFloat() {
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
        default: return 4;
    }
}

void ZeroCounts(std::vector<uint32_t>& counts) { std::fill(counts.begin(), counts.end(), 0u); }

void ResizeHistogram(ScopeHistogram& histogram, int32_t wanted) {
    const int32_t bins = std::max(wanted, 1);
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
    if (budget <= 0 || width <= 0 || height <= 0 || pixels <= budget) return 1;
    auto step = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(pixels) / static_cast<double>(budget))));
    step = std::max<int64_t>(step, 1);
    while (((width + step - 1) / step) * ((height + step - 1) / step) > budget) ++step;
    return static_cast<int32_t>(step);
}

int32_t BinOf(float v, int32_t bins) {
    if (!(v > 0.0f)) return 0;
    const float scaled = static_cast<float>(bins) * v;
    if (scaled >= static_cast<float>(bins - 1)) return bins - 1;
    return static_cast<int32_t>(scaled);
}

// The grid row of a level between black (row 0) and white (the top row).
struct RowMap {
    float factor = 0.0f, black = 0.0f;
    int32_t rows = 1;
    int32_t Row(float v) const {
        const float r = factor * (v - black) + 0.5f;
        if (!(r > 0.0f)) return 0;
        if (r >= static_cast<float>(rows - 1)) return rows - 1;
        return static_cast<int32_t>(r);
    }
};

RowMap MakeRowMap(int32_t rows, float black, float white) {
    return {static_cast<float>(rows - 1) / (white - black), black, rows};
}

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
            const float u = ScopeCb(r, g, b) * vector_k + vector_c;
            const float w = ScopeCr(r, g, b) * vector_k + vector_c;
            const auto size = static_cast<float>(vector_size);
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
    uint16_t bin[256];
    uint16_t parade_row[256];
    uint8_t black[256], white[256];
    float luma_r[256], luma_g[256], luma_b[256];
    float u_r[256], u_g[256], u_b[256];
    float w_r[256], w_g[256], w_b[256];
};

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
        t.u_r[k] = -0.2126f * 0.53890926f * c * v.vector_k;
        t.u_g[k] = -0.7152f * 0.53890926f * c * v.vector_k;
        t.u_b[k] = (0.7152f + 0.2126f) * 0.53890926f * c * v.vector_k;
        t.w_r[k] = (0.7152f + 0.0722f) * 0.63500124f * c * v.vector_k;
        t.w_g[k] = -0.7152f * 0.63500124f * c * v.vector_k;
        t.w_b[k] = -0.0722f * 0.63500124f * c * v.vector_k;
    }
}

void VisitBytes(const ScopeImage& image, int64_t stride, int32_t bpp, int32_t step, PixelVisitor& v) {
    static thread_local ByteTables t;
    ScopeResults& out = v.out;
    const int32_t bins = std::max(out.histogram.bins, 1);
    FillByteTables(t, v, bins);
    // Per-channel byte counts: the channel histograms and the per-channel clip
    // counts follow from them after the pass.
    uint32_t count[3][256] = {};
    uint64_t samples = 0, black = 0, white = 0, outside = 0;
    uint32_t* h_y = v.histogram ? out.histogram.luma.data() : nullptr;
    uint32_t* wave = v.waveform ? out.waveform.counts.data() : nullptr;
    const int32_t* wave_column = v.waveform ? out.waveform_column_of_x.data() : nullptr;
    const int32_t wave_columns = out.waveform.columns;
    const RowMap wave_rows = v.wave_rows;
    uint32_t* parade = v.parade ? out.parade[0].counts.data() : nullptr;
    uint32_t* parade_g = v.parade ? out.parade[1].counts.data() : nullptr;
    uint32_t* parade_b = v.parade ? out.parade[2].counts.data() : nullptr;
    const int32_t* parade_column = v.parade ? out.parade_column_of_x.data() : nullptr;
    const int32_t parade_columns = out.parade[0].columns;
    uint32_t* vector = v.vectorscope ? out.vectorscope.counts.data() : nullptr;
    const int32_t vector_size = v.vector_size;
    const float size = static_cast<float>(vector_size), centre = v.vector_c;
    for (int32_t y = 0; y < image.height; y += step) {
        const uint8_t* row = image.pixels + y * stride;
        for (int32_t x = 0; x < image.width; x += step) {
            const uint8_t* p = row + int64_t{x} * bpp;
            const uint8_t r = p[0], g = p[1], b = p[2];
            ++count[0][r];
            ++count[1][g];
            ++count[2][b];
            black += t.black[r] & t.black[g] & t.black[b];
            white += t.white[r] | t.white[g] | t.white[b];
            const float luma = t.luma_r[r] + t.luma_g[g] + t.luma_b[b];
            if (h_y != nullptr) ++h_y[BinOf(luma, bins)];
            if (wave != nullptr) ++wave[wave_columns * wave_rows.Row(luma) + wave_column[x]];
            if (parade != nullptr) {
                const int32_t column = parade_column[x];
                ++parade[parade_columns * t.parade_row[r] + column];
                ++parade_g[parade_columns * t.parade_row[g] + column];
                ++parade_b[parade_columns * t.parade_row[b] + column];
            }
            if (vector != nullptr) {
                const float u = t.u_r[r] + t.u_g[g] + t.u_b[b] + centre;
                const float w = t.w_r[r] + t.w_g[g] + t.w_b[b] + centre;
                if (u >= 0.0f && u < size && w >= 0.0f && w < size)
                    ++vector[vector_size * static_cast<int32_t>(w) + static_cast<int32_t>(u)];
                else
                    ++outside;
            }
            ++samples;
        }
    }
    out.samples += samples;
    out.vectorscope_outside += outside;
    ScopeClipStats& clip = out.clip;
    clip.black += black;
    clip.white += white;
    uint64_t* black_c[3] = {&clip.black_red, &clip.black_green, &clip.black_blue};
    uint64_t* white_c[3] = {&clip.white_red, &clip.white_green, &clip.white_blue};
    std::vector<uint32_t>* channel_bins[3] = {&out.histogram.red, &out.histogram.green, &out.histogram.blue};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k) {
            const uint32_t n = count[c][k];
            if (n == 0) continue;
            if (t.black[k]) *black_c[c] += n;
            if (t.white[k]) *white_c[c] += n;
            if (v.histogram) (*channel_bins[c])[t.bin[k]] += n;
        }
}

float FloatChannel(const uint8_t* at) {
    float v;
    std::copy(at, at + sizeof v, reinterpret_cast<uint8_t*>(&v));
    return std::isnan(v) ? 0.0f : v;
}

void FillColumnMap(std::vector<int32_t>& map, int32_t width, int32_t step, int32_t columns) {
    map.resize(static_cast<size_t>(width));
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

float ScopeCb(float r, float g, float b) { return ((b - g) * 0.7152f + (b - r) * 0.2126f) * 0.53890926f; }
float ScopeCr(float r, float g, float b) { return ((r - g) * 0.7152f + (r - b) * 0.0722f) * 0.63500124f; }

void ResizeScopeGrid(ScopeGrid& grid, int32_t columns, int32_t rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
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

void ComputeScopes(const ScopeImage& image, const ScopeComputeParams& params, ScopeResults& out) {
    out.mask = params.mask;
    out.width = image.width;
    out.height = image.height;
    out.black_level = params.black_level;
    out.white_level = params.white_level > params.black_level ? params.white_level : params.black_level + 1.0f;
    out.chroma_limit = params.chroma_limit > 0.0f ? params.chroma_limit : 0.5f;
    out.step = SampleStep(image.width, image.height, params.sample_budget);
    out.samples = 0;
    out.vectorscope_outside = 0;
    out.clip = {};
    const bool histogram = (params.mask & kScopeHistogramBit) != 0;
    const bool waveform = (params.mask & kScopeWaveformBit) != 0;
    const bool parade = (params.mask & kScopeParadeBit) != 0;
    const bool vectorscope = (params.mask & kScopeVectorscopeBit) != 0;
    if (histogram) ResizeHistogram(out.histogram, params.histogram_bins);
    if (waveform) ResizeScopeGrid(out.waveform, params.waveform_columns, params.waveform_rows);
    if (parade)
        for (ScopeGrid& grid : out.parade) ResizeScopeGrid(grid, params.parade_columns, params.parade_rows);
    if (vectorscope) ResizeScopeGrid(out.vectorscope, params.vectorscope_size, params.vectorscope_size);
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return;

    const int32_t step = out.step;
    if (waveform) FillColumnMap(out.waveform_column_of_x, image.width, step, out.waveform.columns);
    if (parade) FillColumnMap(out.parade_column_of_x, image.width, step, out.parade[0].columns);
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
    const int64_t stride = image.stride > 0 ? image.stride : int64_t{image.width} * bpp;
    if (image.format == kScopeRgba8 || image.format == kScopeRgb8) {
        VisitBytes(image, stride, bpp, step, visit);
    } else {
        for (int32_t y = 0; y < image.height; y += step) {
            const uint8_t* row = image.pixels + y * stride;
            for (int32_t x = 0; x < image.width; x += step) {
                const uint8_t* p = row + int64_t{x} * bpp;
                visit.Visit(x, FloatChannel(p), FloatChannel(p + 4), FloatChannel(p + 8));
            }
        }
    }
    if (histogram) {
        const ScopeHistogram& h = out.histogram;
        out.histogram.max = std::max({MaxOf(h.red), MaxOf(h.green), MaxOf(h.blue), MaxOf(h.luma)});
    }
    if (waveform) out.waveform.max = MaxOf(out.waveform.counts);
    if (parade)
        for (ScopeGrid& grid : out.parade) grid.max = MaxOf(grid.counts);
    if (vectorscope) out.vectorscope.max = MaxOf(out.vectorscope.counts);
    out.clip.total = out.samples;
}
