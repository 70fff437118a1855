/*
 * Maps picture samples (column, level, chroma) to points of a scope plot and back, and turns a
 * pointer position into a reading and its text. Callers first build a layout for the plot's
 * rectangles and a scale for the number ranges, then hand both to the mapping functions. ProbeAt
 * runs from point to reading, ComputeProbeMarkers from a pixel's colour to marker positions. The
 * two directions share the same half-cell offsets, so a change to one formula needs the matching
 * change in its inverse. The scale borrows a pointer into the ScopeResults it was built from, so
 * those results must outlive it and stay in place.
 */
#include "colour/scopes/scope_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Lower bound for divisors, so that a plot with no width or height still gives finite numbers.
constexpr float kTiny = 0.000001f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// NaN is tested first because std::clamp would hand it back unchanged; it becomes the lowest
// level.
float ClampLevel(float level, float lo, float hi) { return std::isnan(level) ? lo : std::clamp(level, lo, hi); }

// x of a picture column over a span of columns within [x0, x0 + width].
float ColumnX(float x0, float width, const ScopePlotScale& s, float column) {
    // The half added to the column aims at its centre: column 1 of a span 0 to 4 over 100 pixels
    // lands at 1.5 / 4 * 100 = 37.5. Columns outside the span give an x outside the plot, as
    // nothing is clamped here.
    const float span = s.last_column - s.first_column;
    if (std::fabs(span) < kTiny) return x0;
    return x0 + (column + 0.5f - s.first_column) / span * width;
}

// Places a level at the centre of its row, so `lo` sits half a row above the bottom edge and `hi`
// half a row below the top. With 128 rows over 128 pixels, those are y1 - 0.5 and y1 - 127.5.
// Relies on hi being greater than lo, which ScopePlotScaleOf arranges.
float LevelY(float y1, float height, const ScopePlotScale& s, int32_t rows, float level) {
    const float l = ClampLevel(level, s.lo, s.hi);
    const float r = static_cast<float>(std::max(rows, 2));
    return y1 - ((l - s.lo) / (s.hi - s.lo) * (r - 1.0f) + 0.5f) / r * height;
}

int32_t ColumnAt(float t, const ScopePlotScale& s) {
    const auto column = static_cast<int32_t>(std::floor(t * (s.last_column - s.first_column) + s.first_column));
    // Leaves before the clamp, whose upper bound would fall below 0 for an empty picture. In wider
    // pictures the clamp catches t = 1: a span 0 to 1920 gives column 1920, one past the end,
    // which becomes 1919.
    if (s.picture_width < 2) return 0;
    return std::clamp(column, 0, s.picture_width - 1);
}

// Inverse of LevelY, with `up` measured from the bottom edge. For 128 rows, 128 pixels and levels
// 0 to 1, up = 64 gives 63.5 / 127 = 0.5. The outer half rows would fall beyond the range and are
// clamped to its ends. At least two rows are assumed, which keeps r - 1 from being zero.
float LevelAt(float up, float height, const ScopePlotScale& s, int32_t rows) {
    const float r = static_cast<float>(std::max(rows, 2));
    const float level = ((up / std::max(height, kTiny) * r - 0.5f) / (r - 1.0f)) * (s.hi - s.lo) + s.lo;
    return ClampLevel(level, s.lo, s.hi);
}

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// `share` is already a percentage, unlike the fraction FormatPercent takes. Small non-zero shares
// would print as 0.0, so they get their own text; an exact 0 still prints "0.0 %".
std::string ShareText(float share) {
    if (share > 0.0f && share < 0.05f) return "< 0.1 %";
    return Printed("%.1f %%", share);
}

}  // namespace

uint32_t ScopeMaskOfKind(int32_t kind) {
    switch (kind) {
        case kScopeParade: return kScopeParadeBit;
        case kScopeWaveform: return kScopeWaveformBit;
        case kScopeVectorscope: return kScopeVectorscopeBit;
        default: return kScopeHistogramBit;
    }
}

// The words are indexed by kind, so their order must follow the numbering of the kind constants.
// An unknown kind gives an empty word, whereas ScopeMaskOfKind falls back to the histogram.
const char* ScopeKindWord(int32_t kind) {
    static const char* const kWords[] = {"histogram", "parade", "waveform", "vectorscope"};
    return kind >= 0 && kind < 4 ? kWords[kind] : "";
}

ScopePlotScale ScopePlotScaleOf(const ScopeResults& results, float first_column, float last_column,
                                int32_t picture_width) {
    ScopePlotScale s;
    s.lo = results.black_level;
    // Keeps the range non-empty, since LevelY divides by hi - lo.
    s.hi = results.white_level > s.lo ? results.white_level : s.lo + 1.0f;
    s.waveform_rows = results.waveform.rows < 2 ? 128 : results.waveform.rows;
    s.parade_rows = results.parade[0].rows < 2 ? 128 : results.parade[0].rows;
    s.vectorscope_size = results.vectorscope.columns < 2 ? 129 : results.vectorscope.columns;
    s.chroma_limit = results.chroma_limit > 0.0f ? results.chroma_limit : 0.5f;
    // The bit is checked because a histogram outside the mask may be left over from an earlier
    // picture.
    if ((results.mask & kScopeHistogramBit) != 0 && results.histogram.bins > 0) {
        s.histogram_bins = results.histogram.bins;
        s.histogram = &results.histogram;
    }
    s.samples = results.samples;
    s.first_column = first_column;
    s.last_column = last_column;
    s.picture_width = picture_width;
    return s;
}

// Splits the plot, less a one-pixel border, into three parade panels and a centred square for the
// vectorscope. An inner area of 308 by 200 at scale 1 gives gaps of 4, panels 100 wide starting at
// offsets 0, 104 and 208, and a square of side 200 - 12 = 188. The side never drops below 1, even
// in a tiny plot.
ScopePlotLayout ComputeScopePlotLayout(const ScopeRect& plot, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ScopePlotLayout layout;
    layout.outer = plot;
    layout.inner = {plot.x0 + 1.0f, plot.y0 + 1.0f, plot.x1 - 1.0f, plot.y1 - 1.0f};
    const ScopeRect& in = layout.inner;
    const float gap = std::round(4.0f * s);
    const float w = (in.Width() - 2.0f * gap) / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const float x0 = in.x0 + static_cast<float>(i) * (w + gap);
        layout.panels[i] = {x0, in.y0, x0 + w, in.y1};
    }
    const float margin = std::round(6.0f * s);
    const float a = std::max(1.0f, std::min(in.Height(), in.Width()) - 2.0f * margin);
    const float x0 = std::round((in.x0 + in.x1 - a) / 2.0f), y0 = std::round((in.y0 + in.y1 - a) / 2.0f);
    layout.square = {x0, y0, x0 + a, y0 + a};
    layout.marker_size = std::round(3.0f * s);
    return layout;
}

ScopePoint ParadeSampleToPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t channel,
                               int32_t column, float level) {
    const ScopeRect& p = layout.panels[std::clamp(channel, 0, 2)];
    return {ColumnX(p.x0, p.Width(), sizes, static_cast<float>(column)),
            LevelY(p.y1, p.Height(), sizes, sizes.parade_rows, level)};
}

// Picks the panel by horizontal distance alone, so a point in a gap still yields a sample. Ties go
// to the lower channel: with panels 0 to 100 and 104 to 204, x = 102 is 2 from both and reads
// channel 0.
ParadeSample ParadePointToSample(const ScopePlotLayout& layout, const ScopePlotScale& sizes, ScopePoint point) {
    float distance[3];
    for (int i = 0; i < 3; ++i) {
        const ScopeRect& p = layout.panels[i];
        distance[i] = point.x < p.x0 ? p.x0 - point.x : (point.x > p.x1 ? point.x - p.x1 : 0.0f);
    }
    distance[0] = std::min(distance[0], 1e30f);
    ParadeSample sample;
    if (std::min(distance[0], distance[1]) > distance[2]) sample.channel = 2;
    else if (distance[0] > distance[1])
        sample.channel = 1;
    else
        sample.channel = 0;
    const ScopeRect& p = layout.panels[sample.channel];
    // Clamping pins a point beside the panel to the column at its nearer edge.
    sample.column = ColumnAt(Clamp01((point.x - p.x0) / std::max(p.Width(), kTiny)), sizes);
    sample.level = LevelAt(p.y1 - point.y, p.Height(), sizes, sizes.parade_rows);
    return sample;
}

ScopePoint WaveformSampleToPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t column,
                                 float level) {
    const ScopeRect& in = layout.inner;
    return {ColumnX(in.x0, in.Width(), sizes, static_cast<float>(column)),
            LevelY(in.y1, in.Height(), sizes, sizes.waveform_rows, level)};
}

// Zero chroma lands exactly in the middle: with 129 cells, (0.5 * 128 + 0.5) / 129 = 0.5. Values
// beyond the limit fall outside the square, so ComputeProbeMarkers scales them down before
// calling.
ScopePoint VectorscopeSampleToPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, float cb, float cr) {
    const ScopeRect& q = layout.square;
    const float a = std::max(q.Width(), kTiny);
    const auto n = static_cast<float>(std::max(sizes.vectorscope_size, 2));
    const float limit = sizes.chroma_limit > 0.0f ? sizes.chroma_limit : 0.5f;
    return {q.x0 + ((cb / (2.0f * limit) + 0.5f) * (n - 1.0f) + 0.5f) / n * a,
            q.y1 - ((cr / (2.0f * limit) + 0.5f) * (n - 1.0f) + 0.5f) / n * a};
}

std::vector<IreTick> MakeIreTicks(int32_t step) {
    if (step < 2) step = 1;
    std::vector<IreTick> ticks;
    for (int32_t percent = 0; percent <= 100; percent += step)
        ticks.push_back(
            {percent, static_cast<float>(percent) / 100.0f, percent == 0 || percent == 50 || percent == 100});
    // A step that does not divide 100 would miss the top: 30 yields 0, 30, 60 and 90, and 100 is
    // added here. The loop has pushed 0 by now, so back() is valid.
    if (ticks.back().percent != 100) ticks.push_back({100, 1.0f, true});
    return ticks;
}

ProbeMarkers ComputeProbeMarkers(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t kind,
                                 int32_t column, float red, float green, float blue) {
    // NaN channels become 0 before luma and chroma are derived, or one bad channel would spoil
    // those too.
    const float r = std::isnan(red) ? 0.0f : red, g = std::isnan(green) ? 0.0f : green,
                b = std::isnan(blue) ? 0.0f : blue;
    const float y = ScopeLuma(r, g, b);
    ProbeMarkers markers;
    markers.valid = true;
    markers.kind = kind;
    const ScopeRect& in = layout.inner;
    if (kind == kScopeHistogram) {
        // Line order is red, green, blue, luma; the histogram gets no points.
        for (const float v : {r, g, b, y}) markers.lines[markers.line_count++] = in.x0 + Clamp01(v) * in.Width();
    } else if (kind == kScopeParade) {
        const float values[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            markers.points[c] = ParadeSampleToPoint(layout, sizes, c, column, values[c]);
            markers.lines[c] = markers.points[c].x;
        }
        markers.point_count = markers.line_count = 3;
    } else if (kind == kScopeWaveform) {
        markers.points[0] = WaveformSampleToPoint(layout, sizes, column, y);
        markers.lines[0] = markers.points[0].x;
        markers.point_count = markers.line_count = 1;
    } else if (kind == kScopeVectorscope) {
        float cb = ScopeCb(r, g, b), cr = ScopeCr(r, g, b);
        const float limit = sizes.chroma_limit > 0.0f ? sizes.chroma_limit : 0.5f;
        const float larger = std::max(std::fabs(cb), std::fabs(cr));
        if (larger > limit) {
            // One factor for both differences keeps the hue while pulling the point to the edge.
            // With limit 0.25, (0.4, 0.2) is scaled by 0.625 to (0.25, 0.125).
            cb *= limit / larger;
            cr *= limit / larger;
            markers.clamped = true;
        }
        markers.points[0] = VectorscopeSampleToPoint(layout, sizes, cb, cr);
        markers.point_count = 1;
    }
    return markers;
}

// Chroma positions of the six primary and secondary colours at amplitude `a`. The order must match
// the names in VectorscopeTargetName, because ProbeAt stores only an index.
std::vector<VectorscopeTarget> VectorscopeTargets(float a) {
    std::vector<VectorscopeTarget> targets = {{"R", a, 0, 0},  {"Mg", a, 0, a}, {"B", 0, 0, a},
                                              {"Cy", 0, a, a}, {"G", 0, a, 0},  {"Yl", a, a, 0}};
    for (VectorscopeTarget& t : targets) {
        t.cb = ScopeCb(t.red, t.green, t.blue);
        t.cr = ScopeCr(t.red, t.green, t.blue);
    }
    return targets;
}

const char* VectorscopeTargetName(int32_t index) {
    static const char* const kNames[] = {"R", "Mg", "B", "Cy", "G", "Yl"};
    return index >= 0 && index < 6 ? kNames[index] : "";
}

ProbeReading ProbeAt(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t kind, ScopePoint point) {
    ProbeReading reading;
    reading.valid = true;
    reading.kind = kind;
    const ScopeRect& in = layout.inner;
    if (kind == kScopeHistogram) {
        reading.level = Clamp01((point.x - in.x0) / std::max(in.Width(), kTiny));
        reading.height = Clamp01((in.y1 - point.y) / std::max(in.Height(), kTiny));
        const int32_t bins = std::max(sizes.histogram_bins, 1);
        // The right edge would give one bin too many: with 256 bins, level 1 computes 256 and is
        // held at 255.
        reading.bin = reading.level > 0.0f
                          ? std::min(bins - 1, static_cast<int32_t>(static_cast<float>(bins) * reading.level))
                          : 0;
        const ScopeHistogram* h = sizes.histogram;
        // The bin was computed for `bins` bins, so the counts are read only when the histogram has
        // that same number; the sample test prevents a division by zero.
        if (h != nullptr && sizes.samples > 0 && h->bins == bins) {
            reading.has_pixel_shares = true;
            const auto bin = static_cast<size_t>(reading.bin);
            const std::vector<uint32_t>* counts[4] = {&h->red, &h->green, &h->blue, &h->luma};
            for (int i = 0; i < 4; ++i)
                reading.shares[i] = static_cast<float>(static_cast<double>((*counts[i])[bin]) * 100.0 /
                                                       static_cast<double>(sizes.samples));
        }
    } else if (kind == kScopeParade) {
        const ParadeSample sample = ParadePointToSample(layout, sizes, point);
        reading.channel = sample.channel;
        reading.column = sample.column;
        reading.level = sample.level;
    } else if (kind == kScopeWaveform) {
        reading.column = ColumnAt(Clamp01((point.x - in.x0) / std::max(in.Width(), kTiny)), sizes);
        // Any kind not matched above is read as a vectorscope, and ProbeReadoutText's default case
        // does likewise.
        reading.level = LevelAt(in.y1 - point.y, in.Height(), sizes, sizes.waveform_rows);
    } else {
        const ScopeRect& q = layout.square;
        const float a = std::max(q.Width(), kTiny);
        const auto n = static_cast<float>(std::max(sizes.vectorscope_size, 2));
        const float limit = sizes.chroma_limit > 0.0f ? sizes.chroma_limit : 0.5f;
        // Undoes VectorscopeSampleToPoint without clamping, so a point outside the square reads
        // chroma beyond the limit.
        reading.cb = (((point.x - q.x0) / a * n - 0.5f) / (n - 1.0f) - 0.5f) * 2.0f * limit;
        reading.cr = (((q.y1 - point.y) / a * n - 0.5f) / (n - 1.0f) - 0.5f) * 2.0f * limit;
        reading.hue = std::atan2(reading.cr, reading.cb) * 57.29577951f;
        // atan2 gives -180 to 180 degrees; a reading straight down, at -90, becomes 270.
        if (reading.hue < 0.0f) reading.hue += 360.0f;
        // 100 means a distance equal to the chroma limit, so the square's corners read about 141.
        reading.saturation = std::sqrt(reading.cb * reading.cb + reading.cr * reading.cr) / limit * 100.0f;
        const std::vector<VectorscopeTarget> targets = VectorscopeTargets(0.75f);
        float best = 1e30f;
        for (size_t i = 0; i < targets.size(); ++i) {
            const float dx = targets[i].cb - reading.cb, dy = targets[i].cr - reading.cr;
            // Squared distances order the targets just as well, so no root is taken.
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                reading.nearest_target = static_cast<int32_t>(i);
            }
        }
        const VectorscopeTarget& t = targets[static_cast<size_t>(reading.nearest_target)];
        const ScopePoint at = VectorscopeSampleToPoint(layout, sizes, t.cb, t.cr);
        // Nearness is judged in plot pixels, not chroma, within a box reaching marker_size to each
        // side of the target.
        reading.near =
            std::fabs(point.x - at.x) <= layout.marker_size && std::fabs(point.y - at.y) <= layout.marker_size;
    }
    return reading;
}

std::string FormatPercent(float fraction) { return Printed("%.1f %%", static_cast<double>(fraction) * 100.0); }

std::string ProbeReadoutText(const ProbeReading& reading, bool multi_line) {
    if (!reading.valid) return "";
    const std::string dot = " \xC2\xB7 ";
    switch (reading.kind) {
        case kScopeHistogram: {
            std::string text = "level " + FormatPercent(reading.level);
            if (!reading.has_pixel_shares) return text;
            text += multi_line ? "\n" : dot;
            const char* names[4] = {"R", "G", "B", "luma"};
            for (int i = 0; i < 4; ++i) {
                if (i > 0) text += dot;
                text += std::string(names[i]) + " " + ShareText(reading.shares[i]);
            }
            return text + " of pixels";
        }
        case kScopeParade: {
            const char* names[3] = {"R", "G", "B"};
            return std::string(names[std::clamp(reading.channel, 0, 2)]) + dot + "x " + std::to_string(reading.column) +
                   " px" + dot + FormatPercent(reading.level);
        }
        case kScopeWaveform: return "x " + std::to_string(reading.column) + " px" + dot + FormatPercent(reading.level);
        default: {
            // The remainder turns a hue of 359.6, which rounds to 360, into 0.
            const int32_t hue = static_cast<int32_t>(std::lround(reading.hue)) % 360;
            std::string text = "hue " + std::to_string((hue + 360) % 360) + "\xC2\xB0" + dot + "sat " +
                               std::to_string(std::lround(reading.saturation)) + " %";
            if (reading.near) text += dot + "near " + VectorscopeTargetName(reading.nearest_target);
            return text;
        }
    }
}

// Half the panel, but at least 72 scaled pixels: at scale 1 a panel of 600 allows 300, one of 100
// allows 72.
float ScopesBlockMaxHeight(float panel_height, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    return std::max(std::floor(panel_height * 0.5f), 72.0f * s);
}

// `setting` is in unscaled units, and 0 or less picks a default: 120 for windows of 1 to 1080
// lines, otherwise 168. At scale 1.5 in a panel of 700, the default 120 becomes 180, while a
// setting of 400 becomes 600 and is cut to 350. The cap never falls below the 72-unit minimum, so
// the two bounds cannot conflict.
float ScopesBlockHeightPixels(float setting, float scale, float panel_height, int32_t window_lines) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float h = setting > 0.0f ? setting : (window_lines <= 0 || window_lines > 1080 ? 168.0f : 120.0f);
    return std::round(std::min(std::max(h * s, 72.0f * s), ScopesBlockMaxHeight(panel_height, s)));
}
