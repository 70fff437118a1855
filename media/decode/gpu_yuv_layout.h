#pragma once
// Movie frames packed for conversion on the graphics card ("GPU YUV upload"):
// a 64-byte header tagged "GYU1" followed by the frame's planes. This file
// describes a frame's YUV layout, says why a frame cannot be packed, and
// computes the packed layout.
#include <cstdint>
#include <vector>

// The tag in the first four bytes, little-endian ("GYU1" read from the high byte).
inline constexpr uint32_t kGpuYuvTag = 0x47595531;
inline constexpr uint32_t kGpuYuvHeaderBytes = 64;
inline constexpr int32_t kGpuYuvLargestSide = 16384;

// Refusal codes; 0 means the frame can be packed, 1 is the state before any frame.
inline constexpr uint8_t kYuvPacked = 0;
inline constexpr uint8_t kYuvNotTried = 1;
inline constexpr uint8_t kYuvAlpha = 2;
inline constexpr uint8_t kYuvScaled = 3;
inline constexpr uint8_t kYuvNotPlain = 4;
inline constexpr uint8_t kYuvOddSize = 5;
inline constexpr uint8_t kYuvBadSize = 6;
inline constexpr uint8_t kYuvTooHeavy = 7;

struct YuvDescription {
    bool isYuv = false;
    bool hasAlpha = false;
    bool bigEndian = false;
    int32_t planeLayout = 0;  // 3 = three planes; 2 = luma and one interleaved chroma plane
    bool standardChromaOrder = false;  // layout 2: U before V
    int32_t chromaShiftX = 0;
    int32_t chromaShiftY = 0;
    int32_t bitDepth = 0;
    int32_t bytesPerSample = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
};

// `format` is FFmpeg's pixel format.
YuvDescription DescribeYuvLayout(int format, int32_t sourceWidth, int32_t sourceHeight, int32_t outputWidth,
                                 int32_t outputHeight);

// Codes 2 to 6 (first match) or 0.
uint8_t YuvRefusal(const YuvDescription& description);
// YuvRefusal, then code 7 for more than four bytes a pixel.
uint8_t YuvVerdict(const YuvDescription& description);

// Where each plane of a packed frame lies.
struct GpuYuvLayout {
    uint32_t planeCount = 0;
    uint32_t offsets[3] = {0, 0, 0};
    uint32_t rowBytes[3] = {0, 0, 0};  // also the pitch: packed rows have no padding
    uint32_t rows[3] = {0, 0, 0};
    uint32_t totalBytes = 0;  // header, planes and a 64-byte tail
};

// The 64-byte header, little-endian, in this order.
struct GpuYuvHeader {
    uint32_t tag = kGpuYuvTag;
    uint32_t planeCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowsOfPlane0 = 0;
    uint32_t chromaShiftY = 0;
    uint32_t offsets[3] = {0, 0, 0};
    uint32_t pitches[3] = {0, 0, 0};
    uint64_t layoutId = 0;
    uint32_t totalBytes = 0;
    uint8_t fullRange = 0;
    uint8_t bytesPerSample = 0;
    uint8_t chromaShiftX = 0;
    uint8_t planeLayout = 0;
};
static_assert(sizeof(GpuYuvHeader) == kGpuYuvHeaderBytes, "the packed header is 64 bytes");

// Refuses what YuvRefusal refuses (at full size) and layouts past 32-bit
// offsets; otherwise fills the header and the layout.
bool MakeYuvLayout(int format, int32_t width, int32_t height, uint64_t layoutId, bool fullRange,
                   GpuYuvHeader& header, GpuYuvLayout& layout);

// Writes the header at the start of `out` (which must hold 64 bytes) as little-endian bytes.
void WriteGpuYuvHeader(const GpuYuvHeader& header, uint8_t* out);

// True for FFmpeg's full-range ("JPEG") YUV formats.
bool IsFullRangeYuvFormat(int format);
