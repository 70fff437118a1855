/*
 * Reads just enough of a JPEG to choose between the fast path and the general decoder.
 * ReadJpegHeader walks the marker segments and collects facts in a JpegHeaderInfo, without judging
 * them; JpegHeaderSuitsFastPath then applies the rules to those facts. A walk that stops early
 * leaves `valid` false, which the rules turn into a refusal. JpegScaleNumerator and
 * HasOwnMotionJpegQuirks answer separate questions from sizes and the codec tag alone.
 */
#include "media/decode/ffmpeg_decoder/jpeg_header.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kMarkerTem = 0x01;
constexpr uint8_t kMarkerSoi = 0xD8;
constexpr uint8_t kMarkerEoi = 0xD9;
constexpr uint8_t kMarkerSos = 0xDA;
constexpr uint8_t kMarkerApp0 = 0xE0;
constexpr uint8_t kMarkerApp14 = 0xEE;
constexpr uint8_t kMarkerCom = 0xFE;
constexpr std::size_t kAdobeTransformOffset = 11;

bool IsRestart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// SOF0 to SOF15 without DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool BodyStartsWith(const uint8_t* body, std::size_t bodyLength, const char* text, std::size_t textLength) {
    return bodyLength >= textLength && std::memcmp(body, text, textLength) == 0;
}

// The high byte comes first: 0x04 0x38 gives 4 x 256 + 56 = 1080. The caller must have checked
// that two bytes are there.
int32_t BigEndian16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Reads the first frame header; false when it is too short.
bool ReadFrameHeader(uint8_t marker, const uint8_t* body, std::size_t length, JpegHeaderInfo& info) {
    // Six bytes hold the precision (1), height (2), width (2) and component count (1); the
    // component entries follow.
    if (length < 6) return false;
    info.frameMarker = marker;
    info.precision = body[0];
    info.height = BigEndian16(body + 1);
    info.width = BigEndian16(body + 3);
    info.components = body[5];
    // The arrays hold four entries, so a header that claims 200 components has four read, while
    // `components` keeps 200 and is refused later.
    const int32_t listed = std::min(info.components, 4);
    if (length < 6 + 3 * static_cast<std::size_t>(listed)) return false;
    for (int32_t c = 0; c < listed; ++c) {
        const uint8_t* entry = body + 6 + 3 * c;
        info.componentId[c] = entry[0];
        // One byte holds both factors: 0x21 means 2 across and 1 down.
        info.horizontalSampling[c] = entry[1] >> 4;
        info.verticalSampling[c] = entry[1] & 0x0F;
    }
    return true;
}

// YCbCr colour: an Adobe segment must say so by its transform; then JFIF or
// the Adobe segment settle it, and without either, component ids R, G, B mean RGB.
bool LooksYCbCr(const JpegHeaderInfo& h) {
    if (h.hasAdobe && h.adobeTransform != 1) return false;
    if (h.hasJfif || h.hasAdobe) return true;
    return !(h.componentId[0] == 'R' && h.componentId[1] == 'G' && h.componentId[2] == 'B');
}

}  // namespace

JpegHeaderInfo ReadJpegHeader(const uint8_t* data, std::size_t length) {
    JpegHeaderInfo info;
    if (!data || length <= 3 || data[0] != 0xFF || data[1] != kMarkerSoi) return info;
    std::size_t position = 2;
    while (position < length && data[position] == 0xFF) {
        while (position < length && data[position] == 0xFF) ++position;  // fill bytes
        if (position >= length) break;
        const uint8_t marker = data[position++];
        // These markers stand alone with no length field, so reading one would take picture bytes
        // for a length.
        if (marker == kMarkerTem || IsRestart(marker)) continue;
        if (marker == kMarkerSoi || marker == kMarkerEoi) break;
        if (position + 2 > length) break;
        // The stored length counts its own two bytes: 2 is an empty body, and anything less is
        // corrupt and would make `bodyLength` wrap around.
        const std::size_t segment = static_cast<std::size_t>(BigEndian16(data + position));
        if (segment < 2 || position + segment > length) break;
        const uint8_t* body = data + position + 2;
        const std::size_t bodyLength = segment - 2;
        if (IsFrameHeader(marker)) {
            ++info.frameHeaderCount;
            // Only the first frame header is read; later ones are just counted, and a count other
            // than 1 rules out the fast path.
            if (info.frameHeaderCount == 1 && !ReadFrameHeader(marker, body, bodyLength, info)) break;
        } else if (marker == kMarkerApp0) {
            if (BodyStartsWith(body, bodyLength, "JFIF\0", 5)) info.hasJfif = true;
        } else if (marker == kMarkerApp14) {
            // A segment over 13 bytes has a body of at least 12, so the transform byte at offset
            // 11 exists.
            if (segment > 13 && BodyStartsWith(body, bodyLength, "Adobe", 5)) {
                info.hasAdobe = true;
                info.adobeTransform = body[kAdobeTransformOffset];
            }
        } else if (marker == kMarkerCom) {
            if (BodyStartsWith(body, bodyLength, "CS=ITU601", 9)) info.ituBt601 = true;
        } else if (marker == kMarkerSos) {
            info.scanComponents = bodyLength >= 1 ? body[0] : 0;
            // The only place that sets `valid`: a scan must follow a frame header. Compressed data
            // comes next, so the walk ends here.
            info.valid = info.frameHeaderCount > 0;
            break;
        }
        position += segment;
    }
    return info;
}

int32_t JpegScaleNumerator(int32_t sw, int32_t sh, int32_t ow, int32_t oh) {
    if (sw <= 0 || sh <= 0 || ow <= 0 || oh <= 0) return 0;
    for (const int32_t m : {8, 4, 2}) {
        // Rounds up, in 64 bits so that a large side cannot overflow. For 1920 x 1080 to 960 x
        // 540, M = 8 gives the full size and fails, then M = 4 gives 7687 / 8 = 960 and 4327 / 8 =
        // 540, so 4 is returned.
        const int64_t w = (static_cast<int64_t>(sw) * m + 7) / 8;
        const int64_t h = (static_cast<int64_t>(sh) * m + 7) / 8;
        if (w == ow && h == oh) return m;
    }
    return 0;
}

namespace {

// A four-character code as the containers store it (FFmpeg's MKTAG).
constexpr uint32_t FourCc(char a, char b, char c, char d) {
    // The first letter lands in the lowest byte. Each char goes through uint8_t first, so a
    // negative one cannot spread its sign into the higher bytes.
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

}  // namespace

bool HasOwnMotionJpegQuirks(uint32_t codecTag) {
    return codecTag == FourCc('A', 'V', 'R', 'n') || codecTag == FourCc('A', 'V', 'D', 'J') ||
           codecTag == FourCc('M', 'T', 'S', '2');
}

bool JpegHeaderSuitsFastPath(const JpegHeaderInfo& h, int32_t sourceWidth, int32_t sourceHeight) {
    if (!h.valid || h.frameHeaderCount != 1) return false;
    if (h.frameMarker != 0xC0 && h.frameMarker != 0xC1) return false;
    if (h.precision != 8 || h.components != 3 || h.scanComponents != 3) return false;
    for (int32_t c = 0; c < 3; ++c) {
        if (h.horizontalSampling[c] < 1 || h.horizontalSampling[c] > 4) return false;
        if (h.verticalSampling[c] < 1 || h.verticalSampling[c] > 4) return false;
        // Equal factors mean no subsampling, whatever their value: 1x1 three times passes, and so
        // does 2x2 three times, but 2x2 with 1x1 chroma does not.
        if (h.horizontalSampling[c] != h.horizontalSampling[0] || h.verticalSampling[c] != h.verticalSampling[0]) {
            return false;
        }
    }
    if (!LooksYCbCr(h) || h.ituBt601) return false;
    return h.width == sourceWidth && h.height == sourceHeight;
}
