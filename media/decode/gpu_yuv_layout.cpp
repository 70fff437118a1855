/*
 * Turns an FFmpeg pixel format and a frame size into an exact packed layout: header, planes back
 * to back, tail. DescribeYuvLayout reads the format's descriptor into plain numbers, YuvRefusal
 * judges them, and MakeYuvLayout computes sizes and offsets for what passed. YuvVerdict adds a
 * weight limit that MakeYuvLayout does not apply. WriteGpuYuvHeader writes byte by byte, so its
 * output does not depend on the processor's byte order.
 */
#include "media/decode/gpu_yuv_layout.h"

#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

constexpr double kHeaviestBytesPerPixel = 4.0;

// Components can share a plane, so the count comes from the highest plane index: NV12's 0, 1, 1
// gives 2.
int32_t CountPlanes(const AVPixFmtDescriptor& d) {
    int32_t highest = -1;
    for (int c = 0; c < d.nb_components; ++c) highest = d.comp[c].plane > highest ? d.comp[c].plane : highest;
    return highest + 1;
}

// bytesPerSample is the step between luma samples, so luma interleaved with other data fails here:
// 8-bit YUYV has a step of 2.
bool SampleSizeMatchesDepth(const YuvDescription& d) {
    return d.bitDepth <= 8 ? d.bytesPerSample == 1 : d.bytesPerSample == 2;
}

// The pairs are 4:4:4, 4:2:2 and 4:2:0; 4:4:0 (0, 1) and 4:1:1 (2, 0) are refused.
bool IsAllowedSubsampling(int32_t x, int32_t y) { return (x == 0 && y == 0) || (x == 1 && y == 0) || (x == 1 && y == 1); }

// Rounds up: 5 with shift 1 gives 3. YuvRefusal turns away odd subsampled sizes first, so in
// MakeYuvLayout the division is exact.
uint32_t CeilShift(uint32_t value, int32_t shift) { return (value + (1u << shift) - 1) >> shift; }

void PutLittle32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLittle64(uint8_t* out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

YuvDescription DescribeYuvLayout(int format, int32_t sourceWidth, int32_t sourceHeight, int32_t outputWidth,
                                 int32_t outputHeight) {
    YuvDescription d;
    d.sourceWidth = sourceWidth;
    d.sourceHeight = sourceHeight;
    d.outputWidth = outputWidth;
    d.outputHeight = outputHeight;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    // An unknown format keeps isYuv false, which YuvRefusal answers with kYuvNotPlain.
    if (!desc) return d;
    const uint64_t notYuv = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                            AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BITSTREAM;
    d.isYuv = desc->nb_components >= 3 && (desc->flags & notYuv) == 0;
    d.hasAlpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    d.bigEndian = (desc->flags & AV_PIX_FMT_FLAG_BE) != 0;
    d.planeLayout = desc->nb_components >= 3 ? CountPlanes(*desc) : 0;
    if (d.planeLayout == 2) {
        // NV12 has U at byte 0 and V at byte 1 and passes; NV21 has them the other way round and
        // is refused.
        d.standardChromaOrder = desc->comp[1].plane == 1 && desc->comp[2].plane == 1 &&
                                desc->comp[1].offset < desc->comp[2].offset;
    }
    d.chromaShiftX = desc->log2_chroma_w;
    d.chromaShiftY = desc->log2_chroma_h;
    d.bitDepth = desc->comp[0].depth;
    d.bytesPerSample = desc->comp[0].step;
    return d;
}

uint8_t YuvRefusal(const YuvDescription& d) {
    // Tested first because a planar YUV format with alpha has a fourth plane and would otherwise
    // get the vaguer kYuvNotPlain.
    if (d.hasAlpha) return kYuvAlpha;
    if (!d.isYuv || d.bigEndian) return kYuvNotPlain;
    if (!(d.planeLayout == 3 || (d.planeLayout == 2 && d.standardChromaOrder))) return kYuvNotPlain;
    if (!SampleSizeMatchesDepth(d)) return kYuvNotPlain;
    if (!IsAllowedSubsampling(d.chromaShiftX, d.chromaShiftY)) return kYuvNotPlain;
    if (d.bitDepth < 8 || d.bitDepth > 16) return kYuvNotPlain;
    if (d.outputWidth != d.sourceWidth || d.outputHeight != d.sourceHeight) return kYuvScaled;
    // These bounds also keep MakeYuvLayout's 32-bit row sizes from overflowing: the widest row,
    // interleaved 4:4:4 chroma in two-byte samples, is 16384 * 2 * 2 = 65536 bytes.
    if (d.sourceWidth <= 0 || d.sourceHeight <= 0 || d.sourceWidth > kGpuYuvLargestSide ||
        d.sourceHeight > kGpuYuvLargestSide) {
        return kYuvBadSize;
    }
    if (d.chromaShiftX > 0 && (d.sourceWidth & 1) != 0) return kYuvOddSize;
    if (d.chromaShiftY > 0 && (d.sourceHeight & 1) != 0) return kYuvOddSize;
    return kYuvPacked;
}

uint8_t YuvVerdict(const YuvDescription& d) {
    if (const uint8_t refusal = YuvRefusal(d)) return refusal;
    // Two chroma samples serve 1 << (shiftX + shiftY) pixels. At 10 bits, 4:2:0 gives (1 + 0.5) *
    // 2 = 3 bytes a pixel, 4:2:2 gives exactly 4 and still passes, and 4:4:4 gives 6 and is too
    // heavy.
    const double chroma = 2.0 / static_cast<double>(1 << (d.chromaShiftX + d.chromaShiftY));
    const double bytesPerPixel = (1.0 + chroma) * (d.bitDepth > 8 ? 2.0 : 1.0);
    return bytesPerPixel > kHeaviestBytesPerPixel ? kYuvTooHeavy : kYuvPacked;
}

bool MakeYuvLayout(int format, int32_t width, int32_t height, uint64_t layoutId, bool fullRange,
                   GpuYuvHeader& header, GpuYuvLayout& layout) {
    // Source and output sizes are equal here, so kYuvScaled cannot arise; a caller that scales
    // must check that itself.
    const YuvDescription d = DescribeYuvLayout(format, width, height, width, height);
    if (YuvRefusal(d) != kYuvPacked) return false;
    layout = GpuYuvLayout{};
    layout.planeCount = static_cast<uint32_t>(d.planeLayout);
    const uint32_t bps = static_cast<uint32_t>(d.bytesPerSample);
    const uint32_t chromaWidth = CeilShift(static_cast<uint32_t>(width), d.chromaShiftX);
    const uint32_t chromaRows = CeilShift(static_cast<uint32_t>(height), d.chromaShiftY);
    layout.rowBytes[0] = static_cast<uint32_t>(width) * bps;
    layout.rows[0] = static_cast<uint32_t>(height);
    for (uint32_t p = 1; p < layout.planeCount; ++p) {
        // The single chroma plane of a two-plane layout holds U and V side by side.
        layout.rowBytes[p] = chromaWidth * bps * (layout.planeCount == 2 ? 2 : 1);
        layout.rows[p] = chromaRows;
    }
    // Summed in 64 bits so that the limit tests see the true value. For 1920x1080 8-bit 4:2:0 in
    // three planes the offsets are 64, 2073664 and 2592064, and the total with the tail is
    // 3110528.
    uint64_t offset = kGpuYuvHeaderBytes;
    for (uint32_t p = 0; p < layout.planeCount; ++p) {
        layout.offsets[p] = static_cast<uint32_t>(offset);
        offset += static_cast<uint64_t>(layout.rowBytes[p]) * layout.rows[p];
        if (offset > UINT32_MAX) return false;
    }
    offset += kGpuYuvHeaderBytes;  // the tail
    if (offset > UINT32_MAX) return false;
    layout.totalBytes = static_cast<uint32_t>(offset);

    // The header is left alone until every check has passed, while the layout has already been
    // overwritten by then.
    header = GpuYuvHeader{};
    header.planeCount = layout.planeCount;
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.rowsOfPlane0 = layout.rows[0];
    header.chromaShiftY = static_cast<uint32_t>(d.chromaShiftY);
    // With two planes the third entry copies the layout's zeros.
    for (uint32_t p = 0; p < 3; ++p) {
        header.offsets[p] = layout.offsets[p];
        header.pitches[p] = layout.rowBytes[p];
    }
    header.layoutId = layoutId;
    header.totalBytes = layout.totalBytes;
    header.fullRange = fullRange ? 1 : 0;
    header.bytesPerSample = static_cast<uint8_t>(bps);
    header.chromaShiftX = static_cast<uint8_t>(d.chromaShiftX);
    header.planeLayout = static_cast<uint8_t>(d.planeLayout);
    return true;
}

// The byte positions repeat the order of GpuYuvHeader's fields and fill all 64 bytes, so a change
// to the struct must be made here too.
void WriteGpuYuvHeader(const GpuYuvHeader& h, uint8_t* out) {
    std::memset(out, 0, kGpuYuvHeaderBytes);
    PutLittle32(out + 0, h.tag);
    PutLittle32(out + 4, h.planeCount);
    PutLittle32(out + 8, h.width);
    PutLittle32(out + 12, h.height);
    PutLittle32(out + 16, h.rowsOfPlane0);
    PutLittle32(out + 20, h.chromaShiftY);
    for (int p = 0; p < 3; ++p) {
        PutLittle32(out + 24 + 4 * p, h.offsets[p]);
        PutLittle32(out + 36 + 4 * p, h.pitches[p]);
    }
    PutLittle64(out + 48, h.layoutId);
    PutLittle32(out + 56, h.totalBytes);
    out[60] = h.fullRange;
    out[61] = h.bytesPerSample;
    out[62] = h.chromaShiftX;
    out[63] = h.planeLayout;
}

// Looks at the format alone: a frame in another format gets false even when its own color range is
// marked full.
bool IsFullRangeYuvFormat(int format) {
    switch (static_cast<AVPixelFormat>(format)) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P:
            return true;
        default:
            return false;
    }
}
