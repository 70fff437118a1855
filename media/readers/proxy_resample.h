#pragma once
// Reduced copies of decoded RGBA pictures for proxy playback and thumbnails,
// and the small loader of fitted 8-bit previews for earlier versions.
#include <cstdint>
#include <string>
#include <vector>

#include "media/readers/image_library.h"
#include "media/readers/picture_reader_parallel.h"

// Output rows per resampling task.
inline constexpr int32_t kResampleBandRows = 16;

// Makes a width x height copy of an interleaved RGBA picture (four samples a
// pixel, rows top to bottom, no padding) of `sampleType` into `destination`,
// which must hold width x height x 4 samples. 8-bit, half and float pictures
// are resampled bilinearly at each output pixel's centre (no area averaging);
// any other sample type goes to the image library's resampler. With a
// parallelFor the work is split into bands of 16 output rows. True when every
// band was produced.
bool ProxyResampleRGBA(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind sampleType,
                       int32_t width, int32_t height, void* destination, ParallelFor parallelFor);

// Output rows [firstRow, endRow) by the bilinear rule; false only when the
// sample type is not 8-bit unsigned, half or float.
bool ResampleRgbaDirect(const void* source, int32_t sourceWidth, int32_t sourceHeight, SampleKind sampleType,
                        int32_t width, int32_t height, void* destination, int32_t firstRow, int32_t endRow);

// The three members ResampleRgbaDirect dispatches to.
void ResampleRgbaFloat(const float* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                       float* destination, int32_t firstRow, int32_t endRow);
void ResampleRgbaHalf(const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                      uint16_t* destination, int32_t firstRow, int32_t endRow);
void ResampleRgba8(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                   uint8_t* destination, int32_t firstRow, int32_t endRow);

// A target width x height copy of a float RGBA picture by nearest sampling
// (target row y reads source row trunc(source height / target height x y),
// column x source column trunc(x x source width / target width), both
// clamped): small pictures stay crisp. Empty when the source is empty, a size
// is below 1 or the source holds fewer floats than its size claims.
std::vector<float> NearestResampleRGBA(const std::vector<float>& source, int32_t sourceWidth, int32_t sourceHeight,
                                       int32_t width, int32_t height);

// The value of every half-float bit pattern; built once on first use.
const std::vector<float>& HalfToFloatTable();

// A picture file read into 8-bit RGBA and shrunk to fit a side.
struct FittedPicture {
    std::string path;
    bool full = false;    // echoes the request
    bool loaded = false;  // pixels were produced
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Reads a regular file of at most 16 MiB (never through a link) with the
// built-in decoder, refuses sides above 4096, and fits it into `maxSide` when
// `full` (4096 when maxSide <= 0) or into 256 otherwise.
FittedPicture LoadFittedRgba8(const std::string& path, bool full, int32_t maxSide);

// Box-filter reduction of 8-bit RGBA pixels to fit maxSide on both sides
// (unchanged size when they already fit). The size is reported even when
// `pixels` is empty; then no pixels come back.
std::vector<uint8_t> FitRgba8BoxFilter(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                       int32_t maxSide, int32_t& outWidth, int32_t& outHeight);
