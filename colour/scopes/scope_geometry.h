#pragma once
// The geometry the scope plots and the probe share: the plot layout, the
// parade, waveform and vectorscope mappings between samples and screen
// points, the graticule ticks, the probe markers and readings, and the texts
// the probe and the pipette show. Plain arithmetic, no drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "colour/scopes/scope_compute.h"

// 0 histogram, 1 RGB parade, 2 waveform, 3 vectorscope.
enum ScopeKind : int32_t { kScopeHistogram = 0, kScopeParade = 1, kScopeWaveform = 2, kScopeVectorscope = 3 };

// The mask bit of the scope a kind shows.
uint32_t ScopeMaskOfKind(int32_t kind);

struct ScopeRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    bool operator==(const ScopeRect&) const = default;
};

struct ScopePoint {
    float x = 0, y = 0;
};

struct ScopePlotLayout {
    ScopeRect outer, inner;
    ScopeRect panels[3];
    ScopeRect square;
    float marker_size = 3.0f;
};

// The plot's scale record, built from the held results when the probe runs.
struct ScopePlotScale {
    float lo = 0.0f, hi = 1.0f;
    int32_t waveform_rows = 128, parade_rows = 128, vectorscope_size = 129;
    float chroma_limit = 0.5f;
    int32_t histogram_bins = 256;
    const ScopeHistogram* histogram = nullptr;
    uint64_t samples = 0;
    float first_column = 0.0f, last_column = 0.0f;
    int32_t picture_width = 0;
};
ScopePlotScale ScopePlotScaleOf(const ScopeResults& results, float first_column, float last_column,
                                int32_t picture_width);

struct IreTick {
    int32_t percent = 0;
    float level = 0.0f;
    bool major = false;
};

struct ProbeMarkers {
    bool valid = false;
    int32_t kind = 0;
    int32_t line_count = 0;
    float lines[4] = {0, 0, 0, 0};
    int32_t point_count = 0;
    ScopePoint points[3];
    bool clamped = false;
};

struct ProbeReading {
    bool valid = false;
    int32_t kind = 0;
    int32_t channel = -1;
    int32_t column = -1;
    float level = 0.0f;
    float cb = 0.0f, cr = 0.0f;
    float hue = 0.0f, saturation = 0.0f;
    int32_t nearest_target = -1;
    bool near = false;
    int32_t bin = -1;
    bool has_pixel_shares = false;
    float shares[4] = {0, 0, 0, 0};  // red, green, blue, luma
    float height = 0.5f;
};

struct VectorscopeTarget {
    const char* name = "";
    float red = 0, green = 0, blue = 0;
    float cb = 0, cr = 0;
};

struct ParadeSample {
    int32_t channel = 0;
    int32_t column = 0;
    float level = 0.0f;
};

ScopePlotLayout ComputeScopePlotLayout(const ScopeRect& plot, float scale);
ScopePoint ParadeSampleToPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t channel,
                               int32_t column, float level);
ParadeSample ParadePointToSample(const ScopePlotLayout& layout, const ScopePlotScale& sizes, ScopePoint point);
ScopePoint WaveformSampleToPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t column,
                                 float level);
ScopePoint VectorscopeSampleToPoint(const ScopePlotLayout& layout, const ScopePlotScale& sizes, float cb, float cr);
std::vector<IreTick> MakeIreTicks(int32_t step);
ProbeMarkers ComputeProbeMarkers(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t kind,
                                 int32_t column, float red, float green, float blue);
std::vector<VectorscopeTarget> VectorscopeTargets(float saturation);
const char* VectorscopeTargetName(int32_t index);
ProbeReading ProbeAt(const ScopePlotLayout& layout, const ScopePlotScale& sizes, int32_t kind, ScopePoint point);

// A fraction times 100 with "%.1f %%".
std::string FormatPercent(float fraction);
std::string ProbeReadoutText(const ProbeReading& reading, bool multi_line);
// The larger of floor(panel height / 2) and 72 x scale (a scale of 0 or less is 1).
float ScopesBlockMaxHeight(float panel_height, float scale);
// The block's plot height in pixels from the setting (0: the default).
float ScopesBlockHeightPixels(float setting, float scale, float panel_height, int32_t window_lines);

// The scope kind's names in automation and settings; "" outside 0..3.
const char* ScopeKindWord(int32_t kind);
