#include "export/planar_rgb_route.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "export/frame_operations.h"

namespace {

// The planes of a 16-bit planar GBR picture: green, blue, red.
struct PlaneRows {
    uint16_t* g;
    uint16_t* b;
    uint16_t* r;
};

PlaneRows RowsOf(AVFrame* frame, int y) {
    const auto row = [frame, y](int plane) {
        return reinterpret_cast<uint16_t*>(frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane]);
    };
    return {row(0), row(1), row(2)};
}

void CopyPlane(const AVFrame* from, int from_plane, AVFrame* to, int to_plane, int rows) {
    const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(from->format), from->width, from_plane);
    for (int y = 0; y < rows; ++y)
        std::memcpy(to->data[to_plane] + static_cast<std::ptrdiff_t>(y) * to->linesize[to_plane],
                    from->data[from_plane] + static_cast<std::ptrdiff_t>(y) * from->linesize[from_plane],
                    static_cast<std::size_t>(bytes));
}

}  // namespace

void PlanarRgbRoute::FrameFreer::operator()(AVFrame* frame) const { av_frame_free(&frame); }

PlanarRgbRoute::PlanarRgbRoute() = default;
PlanarRgbRoute::~PlanarRgbRoute() = default;

void PlanarRgbRoute::Clear() {
    luma_.Clear();
    chroma_.Clear();
    planar_.reset();
    pairs_.reset();
    luma_out_.reset();
    chroma_out_.reset();
    width_ = height_ = 0;
    out_format_ = -1;
    halved_ = false;
}

int PlanarRgbRoute::FullChromaFormatOf(int format) {
    switch (format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUV444P: return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUVJ444P;
        case AV_PIX_FMT_YUV420P10LE:
        case AV_PIX_FMT_YUV422P10LE:
        case AV_PIX_FMT_YUV444P10LE: return AV_PIX_FMT_YUV444P10LE;
        case AV_PIX_FMT_YUV420P12LE:
        case AV_PIX_FMT_YUV422P12LE:
        case AV_PIX_FMT_YUV444P12LE: return AV_PIX_FMT_YUV444P12LE;
        default: return -1;
    }
}

bool PlanarRgbRoute::Make(const ContextMaker& maker, int width, int height, int out_format) {
    Clear();
    const int full = FullChromaFormatOf(out_format);
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(out_format));
    if (full < 0 || format == nullptr || width < 2 || height < 2) return false;
    const int shift_w = format->log2_chroma_w, shift_h = format->log2_chroma_h;
    // Chroma halved down but not across (4:4:0) is not among the formats above.
    if ((shift_w == 0 && shift_h != 0) || width % (1 << shift_w) != 0 || height % (1 << shift_h) != 0) return false;
    halved_ = shift_w == 1;
    const auto frame = [](int pixel_format, int w, int h) {
        FramePtr made(av_frame_alloc());
        if (made == nullptr) return made;
        made->format = pixel_format;
        made->width = w;
        made->height = h;
        if (av_frame_get_buffer(made.get(), 0) < 0) made.reset();
        return made;
    };
    planar_ = frame(AV_PIX_FMT_GBRP16LE, width, height);
    const auto maker_for = [&maker](int in_width, int out_width, int out_format) {
        return [&maker, in_width, out_width, out_format](int in_height, int out_height) {
            return maker(in_width, in_height, AV_PIX_FMT_GBRP16LE, out_width, out_height, out_format);
        };
    };
    bool made = planar_ != nullptr;
    if (!halved_) {
        made = made && luma_.Make(maker_for(width, width, out_format), height, height, out_format, false);
    } else {
        pairs_ = frame(AV_PIX_FMT_GBRP16LE, width / 2, height);
        luma_out_ = frame(full, width, height);
        chroma_out_ = frame(full, width / 2, height >> shift_h);
        made = made && pairs_ && luma_out_ && chroma_out_ &&
               luma_.Make(maker_for(width, width, full), height, height, full, false) &&
               chroma_.Make(maker_for(width / 2, width / 2, full), height, height >> shift_h, full, false);
    }
    if (!made) {
        Clear();
        return false;
    }
    width_ = width;
    height_ = height;
    out_format_ = out_format;
    return true;
}

void PlanarRgbRoute::SplitRows(const uint16_t* rgba, int first, int count) {
    for (int y = first; y < first + count; ++y) {
        const uint16_t* in = rgba + static_cast<std::size_t>(y) * width_ * 4;
        const PlaneRows out = RowsOf(planar_.get(), y);
        for (int x = 0; x < width_; ++x) {
            out.r[x] = in[4 * x];
            out.g[x] = in[4 * x + 1];
            out.b[x] = in[4 * x + 2];
        }
        if (!halved_) continue;
        const PlaneRows pairs = RowsOf(pairs_.get(), y);
        for (int x = 0; x < width_ / 2; ++x) {
            pairs.r[x] = static_cast<uint16_t>((in[8 * x] + in[8 * x + 4] + 1u) >> 1);
            pairs.g[x] = static_cast<uint16_t>((in[8 * x + 1] + in[8 * x + 5] + 1u) >> 1);
            pairs.b[x] = static_cast<uint16_t>((in[8 * x + 2] + in[8 * x + 6] + 1u) >> 1);
        }
    }
}

bool PlanarRgbRoute::Convert(const uint16_t* rgba, AVFrame* destination) {
    if (!Ready() || destination->width != width_ || destination->height != height_ ||
        destination->format != out_format_)
        return false;
    const auto rows = static_cast<std::size_t>(height_);
    RunExportRowBands(rows, ExportRowsPerBand(rows, 1), [&](std::size_t, std::size_t first, std::size_t count) {
        SplitRows(rgba, static_cast<int>(first), static_cast<int>(count));
    });
    if (!halved_) return luma_.Convert(planar_.get(), destination);
    if (!luma_.Convert(planar_.get(), luma_out_.get()) || !chroma_.Convert(pairs_.get(), chroma_out_.get()))
        return false;
    CopyPlane(luma_out_.get(), 0, destination, 0, height_);
    CopyPlane(chroma_out_.get(), 1, destination, 1, chroma_out_->height);
    CopyPlane(chroma_out_.get(), 2, destination, 2, chroma_out_->height);
    return true;
}
