#pragma once
// Movie frames packed for conversion on the graphics card ("GPU YUV upload"):
// a 64-byte header tagged "GYU1" followed by the frame's planes. This file
// describes a frame's YUV layout, says why a frame cannot be packed, and
// builds the packed header (PlaneLayout, the one header of planes buffers).
#include <cstdint>
#include <vector>

#include "media/gpu/plane_layout.h"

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
    int32_t sampleShift = 0;  // bits below the significant ones in a sample word
    bool isYuv = false;
    bool hasAlpha = false;
    bool bigEndian = false;
    int32_t planeLayout = 0;           // 3 = three planes; 2 = luma and one interleaved chroma plane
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

// Fills `header` for a decoded frame of FFmpeg pixel format `format` and this
// size, made by the producer `token`: the layout of the planes buffer, its
// depth, shift and range (matrix BT.601). `total` receives the buffer's
// whole size. False for a format or size the planes path does not take.
bool BuildGpuYuvFrameHeader(int format, int32_t width, int32_t height, uint64_t token, bool fullRange,
                            PlaneLayout& header, uint64_t& total);

// True for FFmpeg's full-range ("JPEG") YUV formats.
bool IsFullRangeYuvFormat(int format);
