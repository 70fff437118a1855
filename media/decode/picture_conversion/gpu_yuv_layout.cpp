/*
 * Decides whether a frame's pixel format and size suit a plain YUV plane layout, and fills the
 * header for one that does. DescribeYuvLayout turns FFmpeg's format descriptor into a
 * YuvDescription, YuvRefusal tests that against the layout's rules, and YuvVerdict adds a limit on
 * bytes per pixel. BuildGpuYuvFrameHeader runs the first two itself and does not apply that limit.
 */
#include "media/decode/picture_conversion/gpu_yuv_layout.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// The limit is inclusive: 4:2:2 above 8 bits weighs exactly 4 bytes a pixel and passes, while
// 4:4:4 above 8 bits weighs 6 and does not.
constexpr double kHeaviestBytesPerPixel = 4.0;

// Counts planes by the highest plane index, since components can share one: NV12 has its
// components in planes 0, 1 and 1, which makes 2. No components gives 0.
int32_t CountPlanes(const AVPixFmtDescriptor& d) {
    int32_t highest = -1;
    for (int c = 0; c < d.nb_components; ++c) highest = d.comp[c].plane > highest ? d.comp[c].plane : highest;
    return highest + 1;
}

bool SampleSizeMatchesDepth(const YuvDescription& d) {
    return d.bitDepth <= 8 ? d.bytesPerSample == 1 : d.bytesPerSample == 2;
}

// Takes 4:4:4, 4:2:2 and 4:2:0, given as log2 shifts; 4:4:0 (0, 1) and 4:1:1 (2, 0) are refused.
bool IsAllowedSubsampling(int32_t x, int32_t y) {
    return (x == 0 && y == 0) || (x == 1 && y == 0) || (x == 1 && y == 1);
}

}  // namespace

// Never fails: an unknown format comes back with only the sizes filled in.
YuvDescription DescribeYuvLayout(int format, int32_t sourceWidth, int32_t sourceHeight, int32_t outputWidth,
                                 int32_t outputHeight) {
    YuvDescription d;
    d.sourceWidth = sourceWidth;
    d.sourceHeight = sourceHeight;
    d.outputWidth = outputWidth;
    d.outputHeight = outputHeight;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    if (!desc) return d;
    const uint64_t notYuv = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                            AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BITSTREAM;
    d.isYuv = desc->nb_components >= 3 && (desc->flags & notYuv) == 0;
    d.hasAlpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    d.bigEndian = (desc->flags & AV_PIX_FMT_FLAG_BE) != 0;
    d.planeLayout = desc->nb_components >= 3 ? CountPlanes(*desc) : 0;
    if (d.planeLayout == 2) {
        // U must come before V in the shared plane, so NV12 passes and NV21 does not.
        d.standardChromaOrder =
            desc->comp[1].plane == 1 && desc->comp[2].plane == 1 && desc->comp[1].offset < desc->comp[2].offset;
    }
    d.chromaShiftX = desc->log2_chroma_w;
    d.chromaShiftY = desc->log2_chroma_h;
    d.bitDepth = desc->comp[0].depth;
    // This is the distance in bytes between luma samples, so packed 4:2:2 such as YUYV gives 2 at
    // 8 bits and fails SampleSizeMatchesDepth.
    d.bytesPerSample = desc->comp[0].step;
    // Samples may sit in the high bits of their word: P010 has depth 10 and shift 6.
    d.sampleShift = desc->comp[0].shift;
    for (int c = 1; c < desc->nb_components && c < 3; ++c) {
        // Components of another depth or shift are not one plain layout.
        if (desc->comp[c].depth != desc->comp[0].depth || desc->comp[c].shift != desc->comp[0].shift) d.isYuv = false;
    }
    return d;
}

// Returns the first reason that applies, so the order decides what is reported: an RGB format with
// alpha gives kYuvAlpha, not kYuvNotPlain.
uint8_t YuvRefusal(const YuvDescription& d) {
    if (d.hasAlpha) return kYuvAlpha;
    if (!d.isYuv || d.bigEndian) return kYuvNotPlain;
    if (!(d.planeLayout == 3 || (d.planeLayout == 2 && d.standardChromaOrder))) return kYuvNotPlain;
    if (!SampleSizeMatchesDepth(d)) return kYuvNotPlain;
    if (!IsAllowedSubsampling(d.chromaShiftX, d.chromaShiftY)) return kYuvNotPlain;
    if (d.bitDepth < 8 || d.bitDepth > 16) return kYuvNotPlain;
    if (d.outputWidth != d.sourceWidth || d.outputHeight != d.sourceHeight) return kYuvScaled;
    if (d.sourceWidth <= 0 || d.sourceHeight <= 0 || d.sourceWidth > kGpuYuvLargestSide ||
        d.sourceHeight > kGpuYuvLargestSide) {
        return kYuvBadSize;
    }
    if (d.chromaShiftX > 0 && (d.sourceWidth & 1) != 0) return kYuvOddSize;
    if (d.chromaShiftY > 0 && (d.sourceHeight & 1) != 0) return kYuvOddSize;
    return kYuvPacked;
}

uint8_t YuvVerdict(const YuvDescription& d) {
    // A nonzero refusal ends here, so the weight is worked out only if kYuvPacked is zero. By then
    // the chroma shifts are known to be 0 or 1.
    if (const uint8_t refusal = YuvRefusal(d)) return refusal;
    // Two chroma planes, each reduced by both shifts: 4:2:0 gives 2 / 4 = 0.5, so 1.5 bytes a
    // pixel at 8 bits and 3 at 10.
    const double chroma = 2.0 / static_cast<double>(1 << (d.chromaShiftX + d.chromaShiftY));
    const double bytesPerPixel = (1.0 + chroma) * (d.bitDepth > 8 ? 2.0 : 1.0);
    return bytesPerPixel > kHeaviestBytesPerPixel ? kYuvTooHeavy : kYuvPacked;
}

bool BuildGpuYuvFrameHeader(int format, int32_t width, int32_t height, uint64_t token, bool fullRange,
                            PlaneLayout& header, uint64_t& total) {
    // Passing the size as both source and output means kYuvScaled cannot arise here. On a refusal
    // `header` and `total` are left as they were.
    const YuvDescription d = DescribeYuvLayout(format, width, height, width, height);
    if (YuvRefusal(d) != kYuvPacked) return false;
    header = PlaneLayout{};
    header.producer_value = token;
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.pixel_format = format;
    header.plane_count = static_cast<uint8_t>(d.planeLayout);
    header.chroma_shift_x = static_cast<uint8_t>(d.chromaShiftX);
    header.chroma_shift_y = static_cast<uint8_t>(d.chromaShiftY);
    header.bit_depth = static_cast<uint8_t>(d.bitDepth);
    header.bytes_per_sample = d.bitDepth <= 8 ? 1 : 2;
    header.shift = static_cast<uint8_t>(d.sampleShift);
    header.colour_matrix = 0;
    header.full_range = fullRange ? 1 : 0;
    // Comes after the fields above are set, as the offsets are the header's own to compute; a
    // total of 0 counts as failure.
    total = header.ComputeOffsets();
    return total != 0 && header.Validate();
}

// Goes by the format alone: a plain format such as YUV420P gives false even if its frame is marked
// as full range elsewhere.
bool IsFullRangeYuvFormat(int format) {
    switch (static_cast<AVPixelFormat>(format)) {
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P:
        case AV_PIX_FMT_YUVJ440P:
        case AV_PIX_FMT_YUVJ411P: return true;
        default: return false;
    }
}
