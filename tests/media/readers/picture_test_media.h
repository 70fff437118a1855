#pragma once
// Pictures with known pixels, written by the tests themselves.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "media/readers/picture_reader_parallel.h"

namespace picture_test {

// One subimage to write: its image header and its pixels as floats (nchannels per
// pixel, data window only), converted by the library to the header's format.
struct PicturePart {
    OIIO::ImageSpec spec;
    std::vector<float> pixels;
};

// A value of channel c at (x, y) that half floats, 8-bit and 16-bit samples
// all hold exactly: a multiple of 1/255 in 0..1.
float PatternValue(int32_t x, int32_t y, int32_t c);

// A part of the given size and channel names filled with PatternValue.
PicturePart PatternPart(int32_t width, int32_t height, const std::vector<std::string>& channels, OIIO::TypeDesc format);

// Sets channel c of every pixel to `value`, and writes the part's colours as
// they are (not divided by that alpha on the way into the file).
void SetChannel(PicturePart& part, int32_t c, float value);

// Writes the parts as one file (several parts only for formats that take
// them); fails the current test on error.
void WritePicture(const std::filesystem::path& path, const std::vector<PicturePart>& parts);
void WritePicture(const std::filesystem::path& path, const PicturePart& part);

// Raw bytes, for truncated and garbage files.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

// Runs every index in order on the calling thread: band hooks fire in band order.
void SerialParallelFor(uint64_t count, const std::function<void(uint64_t)>& body);

// Float RGBA sample of a decoded 32-bit picture.
float FloatAt(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y, int32_t c);
// Half RGBA sample of a decoded 16-bit picture, as float.
float HalfAt(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y, int32_t c);

}  // namespace picture_test
