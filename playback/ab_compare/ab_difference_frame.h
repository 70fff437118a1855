#pragma once
// One frame as the A/B difference band reads it, and its luma samples: a
// 256 x 256 grid of bytes taken at the centres of a 256 x 256 division of the
// picture, so pictures of any size and sample type compare alike.
#include <cstdint>
#include <vector>

#include "model/frame_data.h"  // PixelBuffer

inline constexpr int32_t kAbSampleGridSide = 256;
inline constexpr size_t kAbSampleCount = 65536;  // the grid's side squared

// 16-bit integer pixels are read as such: taken as bytes they would compare
// their low and high halves as if they were pixels.
enum AbSampleType : int32_t { kAbSamples8Bit = 0, kAbSamplesHalf = 1, kAbSamplesFloat = 2, kAbSamples16Bit = 3 };

// A frame given by the band's frame reader; `pixels` empty for no frame.
struct TcFrameRead {
    PixelBuffer pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;           // 3 or 4
    int32_t type = kAbSamples8Bit;  // AbSampleType
};

// The luma samples of a frame, row by row: Rec. 709 luma of the pixel at each
// grid point, kept within 0 .. 1 (not finite counts as 0) and stored as
// floor(luma x 255 + 0.5). False (samples emptied) for a frame without
// pixels, with a size of 0, with 1, 2 or more than 4 channels, an unknown
// sample type, or a buffer too small for its size.
bool SampleLumaGrid(const TcFrameRead& frame, std::vector<uint8_t>& samples);

// How two sample sets differ, in blocks of 8 x 8 samples (a 32 x 32 grid).
struct AbLumaComparison {
    float mean = 0.0f;     // the blocks' mean of |sum of differences| / (64 x 255)
    float largest = 0.0f;  // the greatest block score
    bool cluster = false;  // a 2 x 2 square of samples changed by more than 25 levels

    bool operator==(const AbLumaComparison&) const = default;
};
