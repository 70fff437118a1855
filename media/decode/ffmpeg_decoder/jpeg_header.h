#pragma once
// A quick look at a JPEG picture's header, enough to tell whether libjpeg can
// decode it straight to RGB for the Motion-JPEG fast path.
#include <cstddef>
#include <cstdint>

struct JpegHeaderInfo {
    bool valid = false;        // a frame header and then a scan header were found
    int32_t frameMarker = -1;  // the SOF marker byte
    int32_t frameHeaderCount = 0;
    int32_t precision = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    int32_t componentId[4] = {0, 0, 0, 0};
    int32_t horizontalSampling[4] = {0, 0, 0, 0};
    int32_t verticalSampling[4] = {0, 0, 0, 0};
    int32_t scanComponents = 0;
    bool hasJfif = false;
    bool hasAdobe = false;
    int32_t adobeTransform = -1;
    bool ituBt601 = false;
};

// Walks the markers up to the first scan. Never reads outside `length`.
JpegHeaderInfo ReadJpegHeader(const uint8_t* data, std::size_t length);

// The libjpeg scale numerator M (8, 4 or 2, first that fits) that turns a
// sw x sh picture into ow x oh, as libjpeg rounds ((side x M + 7) / 8); 0 when
// none fits or a side is not positive.
int32_t JpegScaleNumerator(int32_t sw, int32_t sh, int32_t ow, int32_t oh);

// Avid and Matrox flavours of Motion JPEG carry quirks of their own, which
// FFmpeg's decoder knows and keeps from one picture to the next.
bool HasOwnMotionJpegQuirks(uint32_t codecTag);

// True for a picture the fast path decodes as the general decoder would: one
// baseline or extended frame header, 8 bits, three components in one scan, no
// chroma subsampling, YCbCr colour, no BT.601 comment, and the clip's size.
bool JpegHeaderSuitsFastPath(const JpegHeaderInfo& header, int32_t sourceWidth, int32_t sourceHeight);
