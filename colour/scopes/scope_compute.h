#pragma once
// The four video scopes of one picture (histogram, luma waveform, RGB parade,
// vectorscope) and its clip counts, computed in one pass. The records are
// reused from one computation to the next: vectors are zeroed in place while
// the sizes stay, so a steady picture size allocates nothing.
#include <cstdint>
#include <vector>

enum ScopePixelFormat : int32_t { kScopeRgba8 = 0, kScopeRgb8 = 1, kScopeRgbaF32 = 2, kScopeRgbF32 = 3 };

struct ScopeImage {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int64_t stride = 0;  // bytes per row; 0 for packed rows
    ScopePixelFormat format = kScopeRgba8;
};

// Bits of a scope mask.
inline constexpr uint32_t kScopeHistogramBit = 1;
inline constexpr uint32_t kScopeWaveformBit = 2;
inline constexpr uint32_t kScopeParadeBit = 4;
inline constexpr uint32_t kScopeVectorscopeBit = 8;

struct ScopeComputeParams {
    uint32_t mask = 0;
    int32_t histogram_bins = 256;
    int32_t waveform_columns = 256, waveform_rows = 128;
    int32_t parade_columns = 128, parade_rows = 128;
    int32_t vectorscope_size = 129;
    float chroma_limit = 0.5f;
    float black_level = 0.0f, white_level = 1.0f;
    int64_t sample_budget = 0;  // 0 or less: every pixel
    float black_clip = 0.5f / 255.0f, white_clip = 254.5f / 255.0f;
};

// The parameters the scopes worker uses for the screen read-back.
ScopeComputeParams WorkerScopeParams(uint32_t mask);

// One density plot; row 0 is the lowest level (or the most negative Cr).
struct ScopeGrid {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<uint32_t> counts;  // index columns x row + column
    uint32_t max = 0;
};

struct ScopeHistogram {
    int32_t bins = 0;
    std::vector<uint32_t> red, green, blue, luma;
    uint32_t max = 0;
};

struct ScopeClipStats {
    uint64_t total = 0, black = 0, white = 0;
    uint64_t black_red = 0, black_green = 0, black_blue = 0;
    uint64_t white_red = 0, white_green = 0, white_blue = 0;
};

// Members of scopes outside `mask` hold whatever an earlier computation left.
struct ScopeResults {
    int32_t width = 0, height = 0;
    int32_t step = 1;
    uint64_t samples = 0;
    uint32_t mask = 0;
    ScopeHistogram histogram;
    ScopeGrid waveform;
    ScopeGrid parade[3];
    ScopeGrid vectorscope;
    uint64_t vectorscope_outside = 0;
    ScopeClipStats clip;
    float black_level = 0.0f, white_level = 1.0f, chroma_limit = 0.5f;
    std::vector<int32_t> waveform_column_of_x;
    std::vector<int32_t> parade_column_of_x;

    ScopeResults() = default;
    ScopeResults(ScopeResults&&) = default;
    ScopeResults& operator=(ScopeResults&&) = default;
    ScopeResults(const ScopeResults&) = delete;
    ScopeResults& operator=(const ScopeResults&) = delete;
};

void ResizeScopeGrid(ScopeGrid& grid, int32_t columns, int32_t rows);
void SwapScopeResults(ScopeResults& a, ScopeResults& b);

// Fills `results` from `image`; the results' buffers are reused.
void ComputeScopes(const ScopeImage& image, const ScopeComputeParams& params, ScopeResults& results);

// BT.709 colour differences scaled to +-0.5: (B - Y) / 1.8556, (R - Y) / 1.5748.
float ScopeCb(float r, float g, float b);
float ScopeCr(float r, float g, float b);
inline float ScopeLuma(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
