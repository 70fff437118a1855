/*
 * Doubles chroma samples across, so that a frame with half-width chroma becomes one with
 * full-width chroma. WidenedChromaFormat picks the target format from a table; WidenChroma then
 * makes or reuses the target's buffers, copies luma row by row and has WidenPlane stretch both
 * chroma planes. The number of chroma rows stays the same, which is why 4:2:0 ends as 4:4:0 and
 * not as 4:4:4.
 */
#include "media/decode/picture_conversion/widened_chroma.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

struct WidenedPair {
    AVPixelFormat halved;
    AVPixelFormat widened;
};

// Both formats of a pair must agree in depth, range and vertical chroma shift, because the copying
// code takes sample size and row counts from the source alone.
constexpr WidenedPair kWidened[] = {
    {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV440P},         {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ440P},
    {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P},         {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P},
    {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV440P10LE}, {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE},
    {AV_PIX_FMT_YUV420P12LE, AV_PIX_FMT_YUV440P12LE}, {AV_PIX_FMT_YUV422P12LE, AV_PIX_FMT_YUV444P12LE},
};

// The data check makes a frame without buffers count as a mismatch, so it gets them before
// anything is written.
bool SameShape(const AVFrame& a, int format, int width, int height) {
    return a.format == format && a.width == width && a.height == height && a.data[0] != nullptr;
}

// Repeats each sample of one chroma row into two, the last one alone when the
// picture's width is odd.
template <typename Sample>
void WidenRow(const Sample* from, Sample* to, int width) {
    // Width 5 reads samples 0, 0, 1, 1, 2.
    for (int x = 0; x < width; ++x) to[x] = from[x >> 1];
}

void WidenPlane(const AVFrame& source, AVFrame& widened, int plane, int rows, int bytes_per_sample) {
    for (int y = 0; y < rows; ++y) {
        const uint8_t* from = source.data[plane] + static_cast<ptrdiff_t>(y) * source.linesize[plane];
        uint8_t* to = widened.data[plane] + static_cast<ptrdiff_t>(y) * widened.linesize[plane];
        if (bytes_per_sample == 1) {
            WidenRow(from, to, source.width);
        } else {
            WidenRow(reinterpret_cast<const uint16_t*>(from), reinterpret_cast<uint16_t*>(to), source.width);
        }
    }
}

void CopyLuma(const AVFrame& source, AVFrame& widened, int bytes_per_sample) {
    const size_t row = static_cast<size_t>(source.width) * static_cast<size_t>(bytes_per_sample);
    for (int y = 0; y < source.height; ++y) {
        std::memcpy(widened.data[0] + static_cast<ptrdiff_t>(y) * widened.linesize[0],
                    source.data[0] + static_cast<ptrdiff_t>(y) * source.linesize[0], row);
    }
}

}  // namespace

int WidenedChromaFormat(int format) {
    for (const WidenedPair& pair : kWidened) {
        if (pair.halved == format) return pair.widened;
    }
    return -1;
}

bool WidenChroma(const AVFrame& source, AVFrame& widened) {
    const int format = WidenedChromaFormat(source.format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source.format));
    if (format < 0 || desc == nullptr || source.width < 1 || source.height < 1) return false;
    if (!SameShape(widened, format, source.width, source.height)) {
        // av_frame_unref resets the fields as well, so format and size are set after it;
        // av_frame_get_buffer needs them.
        av_frame_unref(&widened);
        widened.format = format;
        widened.width = source.width;
        widened.height = source.height;
        if (av_frame_get_buffer(&widened, 0) < 0) return false;
    }
    const int bytes_per_sample = desc->comp[0].depth > 8 ? 2 : 1;
    // Rounded up: height 5 gives 3 rows in 4:2:0, while 4:2:2 has shift 0 and keeps 5.
    const int chroma_rows = AV_CEIL_RSHIFT(source.height, desc->log2_chroma_h);
    CopyLuma(source, widened, bytes_per_sample);
    for (int plane = 1; plane < 3; ++plane) WidenPlane(source, widened, plane, chroma_rows, bytes_per_sample);
    widened.color_range = source.color_range;
    widened.colorspace = source.colorspace;
    return true;
}
