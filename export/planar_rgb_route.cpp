/*
 * Converts 16-bit RGBA or planar GBR pictures to planar YUV by first splitting them into GBR
 * planes of its own. Make chooses the formats and allocates the frames and scalers; each Convert
 * then points views at the destination, so the scalers write into its planes directly. For 4:4:4
 * one scaler makes all three planes, while for halved chroma a second one works on averaged pixel
 * pairs. Both Convert overloads differ only in the row splitter they hand to ConvertSplitting. The
 * frames and views are members reused from picture to picture, so one object converts one picture
 * at a time.
 */
#include "export/planar_rgb_route.h"

#include <atomic>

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

// The line size counts bytes, so the row offset is added to the byte pointer before the cast to
// 16-bit samples. Planes 0, 1 and 2 are green, blue and red, the order of the struct's fields.
PlaneRows RowsOf(AVFrame* frame, int y) {
    const auto row = [frame, y](int plane) {
        return reinterpret_cast<uint16_t*>(frame->data[plane] +
                                           static_cast<std::ptrdiff_t>(y) * frame->linesize[plane]);
    };
    return {row(0), row(1), row(2)};
}

// One row of planes into the 16-bit planes (samples times `kScale`: 257
// widens bytes as the interleaving does) and, for halved chroma, the pairs
// averaged, rounding half up.
template <typename Sample, unsigned kScale>
void SplitPlaneRow(const Sample* g, const Sample* b, const Sample* r, const PlaneRows& out, const PlaneRows* pairs,
                   int width) {
    // With a scale of 257 a byte of 255 becomes 65535, so the full range is reached; with 1 the
    // samples pass unchanged.
    for (int x = 0; x < width; ++x) {
        out.r[x] = static_cast<uint16_t>(r[x] * kScale);
        out.g[x] = static_cast<uint16_t>(g[x] * kScale);
        out.b[x] = static_cast<uint16_t>(b[x] * kScale);
    }
    if (pairs == nullptr) return;
    // Averages are taken after widening, not before: bytes 10 and 11 become 2570 and 2827, and
    // their average is 2699. The sum is unsigned and wider than 16 bits, so two samples of 65535
    // do not overflow.
    for (int x = 0; x < width / 2; ++x) {
        pairs->r[x] = static_cast<uint16_t>((r[2 * x] * kScale + r[2 * x + 1] * kScale + 1u) >> 1);
        pairs->g[x] = static_cast<uint16_t>((g[2 * x] * kScale + g[2 * x + 1] * kScale + 1u) >> 1);
        pairs->b[x] = static_cast<uint16_t>((b[2 * x] * kScale + b[2 * x + 1] * kScale + 1u) >> 1);
    }
}

}  // namespace

void PlanarRgbRoute::FrameFreer::operator()(AVFrame* frame) const { av_frame_free(&frame); }

PlanarRgbRoute::PlanarRgbRoute() = default;
PlanarRgbRoute::~PlanarRgbRoute() = default;

// Make calls this before it starts and again when it fails, so a failed Make leaves neither frames
// nor sizes from an earlier one.
void PlanarRgbRoute::Clear() {
    luma_.Clear();
    chroma_.Clear();
    planar_.reset();
    pairs_.reset();
    chroma_luma_.reset();
    luma_view_.reset();
    chroma_view_.reset();
    width_ = height_ = 0;
    out_format_ = chroma_format_ = -1;
    halved_ = halved_rows_ = false;
}

// This switch is also the list of formats the route accepts, since Make refuses whatever gives -1.
// The YUVJ formats map to their own 4:4:4 format so that their full range is not lost.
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

int PlanarRgbRoute::LumaFormatOf(int full_chroma_format) {
    switch (full_chroma_format) {
        case AV_PIX_FMT_YUV444P:
        case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_GRAY8;  // the range is the context's
        case AV_PIX_FMT_YUV444P10LE: return AV_PIX_FMT_GRAY10LE;
        case AV_PIX_FMT_YUV444P12LE: return AV_PIX_FMT_GRAY12LE;
        default: return -1;
    }
}

// Allocates all that the conversions need, so that Convert only has to point views at each
// destination. The size and output format are stored last, once every scaler and frame has been
// made.
bool PlanarRgbRoute::Make(const ContextMaker& maker, int width, int height, int out_format) {
    Clear();
    const int full = FullChromaFormatOf(out_format);
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(out_format));
    if (full < 0 || format == nullptr || width < 2 || height < 2) return false;
    const int shift_w = format->log2_chroma_w, shift_h = format->log2_chroma_h;
    // Chroma halved down but not across (4:4:0) is not among the formats above.
    if ((shift_w == 0 && shift_h != 0) || width % (1 << shift_w) != 0 || height % (1 << shift_h) != 0) return false;
    halved_ = shift_w == 1;
    halved_rows_ = shift_h == 1;
    // Gives a frame with its own buffer, or null if either allocation fails; the checks on `made`
    // below rely on that null.
    const auto frame = [](int pixel_format, int w, int h) {
        FramePtr made(av_frame_alloc());
        if (made == nullptr) return made;
        made->format = pixel_format;
        made->width = w;
        made->height = h;
        if (av_frame_get_buffer(made.get(), 0) < 0) made.reset();
        return made;
    };
    // Fixes the width and output format, leaving only the heights for the scaler to choose for its
    // bands. The width is the same on both sides, so no conversion scales across. `maker` is held
    // by reference and must outlive the returned function.
    const auto maker_for = [&maker](int w, int out_format) {
        return [&maker, w, out_format](int in_height, int out_height) {
            return maker(w, in_height, AV_PIX_FMT_GBRP16LE, w, out_height, out_format);
        };
    };
    planar_ = frame(AV_PIX_FMT_GBRP16LE, width, height);
    luma_view_.reset(av_frame_alloc());
    bool made = planar_ != nullptr && luma_view_ != nullptr;
    if (!halved_) {
        // Without halving, this one scaler writes luma and chroma together, and the pair frames
        // stay null.
        made = made && luma_.MakeRowBands(maker_for(width, out_format), height, AV_PIX_FMT_GBRP16LE, out_format);
    } else {
        const int luma = LumaFormatOf(full);
        // For 4:2:0 at 1920 × 1080 the pairs are 960 × 1080 and the chroma conversion's output is
        // 960 × 540. A 4:4:4 picture of that size has chroma planes exactly as large as the
        // destination's, so they can be written in place.
        pairs_ = frame(AV_PIX_FMT_GBRP16LE, width / 2, height);
        chroma_luma_ = frame(luma, width / 2, height >> shift_h);
        chroma_view_.reset(av_frame_alloc());
        made = made && pairs_ && chroma_luma_ && chroma_view_ &&
               luma_.MakeRowBands(maker_for(width, luma), height, AV_PIX_FMT_GBRP16LE, luma) &&
               (halved_rows_ ? chroma_.Make(maker_for(width / 2, full), height, height >> shift_h, full, false)
                             : chroma_.MakeRowBands(maker_for(width / 2, full), height, AV_PIX_FMT_GBRP16LE, full));
        chroma_format_ = full;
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

// Expects rows packed without padding, width × 4 samples each. The fourth sample, alpha, is not
// read. Bands may run this at the same time because each writes only its own rows.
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
            // Offsets 8x and 8x + 4 are the same channel of pixels 2x and 2x + 1. Samples 100 and
            // 101 average to 101, as halves round up.
            pairs.r[x] = static_cast<uint16_t>((in[8 * x] + in[8 * x + 4] + 1u) >> 1);
            pairs.g[x] = static_cast<uint16_t>((in[8 * x + 1] + in[8 * x + 5] + 1u) >> 1);
            pairs.b[x] = static_cast<uint16_t>((in[8 * x + 2] + in[8 * x + 6] + 1u) >> 1);
        }
    }
}

// Points the views at the destination: the luma at its first plane, the
// chroma conversion's chroma at its other two.
bool PlanarRgbRoute::PointAt(AVFrame* destination) {
    if (!halved_) return true;
    uint8_t* const luma[4] = {destination->data[0], nullptr, nullptr, nullptr};
    const int luma_lines[4] = {destination->linesize[0], 0, 0, 0};
    // The 4:4:4 output needs a luma plane too; it goes to the scratch frame so that it cannot
    // overwrite the real luma in the destination.
    uint8_t* const chroma[4] = {chroma_luma_->data[0], destination->data[1], destination->data[2], nullptr};
    const int chroma_lines[4] = {chroma_luma_->linesize[0], destination->linesize[1], destination->linesize[2], 0};
    return WrapPlanes(luma_view_.get(), luma, luma_lines, width_, height_, LumaFormatOf(chroma_format_)) &&
           WrapPlanes(chroma_view_.get(), chroma, chroma_lines, width_ / 2, chroma_luma_->height, chroma_format_);
}

// Source line sizes are in bytes for both sample widths, hence the cast only after the row has
// been found. Planes come in the order green, blue, red.
void PlanarRgbRoute::SplitPlaneRows(const GbraPlanes& planes, int first, int count) {
    for (int y = first; y < first + count; ++y) {
        const auto row = [&planes, y](int plane) {
            return planes.planes[plane] + static_cast<std::ptrdiff_t>(y) * planes.line_sizes[plane];
        };
        const PlaneRows out = RowsOf(planar_.get(), y);
        // `pairs_` is null without halving, so its rows must not be looked up then; the null
        // pointer below makes SplitPlaneRow skip the averaging.
        const PlaneRows pairs = halved_ ? RowsOf(pairs_.get(), y) : out;
        const PlaneRows* pairs_out = halved_ ? &pairs : nullptr;
        if (planes.bytes) {
            SplitPlaneRow<uint8_t, 257u>(row(0), row(1), row(2), out, pairs_out, width_);
        } else {
            SplitPlaneRow<uint16_t, 1u>(reinterpret_cast<const uint16_t*>(row(0)),
                                        reinterpret_cast<const uint16_t*>(row(1)),
                                        reinterpret_cast<const uint16_t*>(row(2)), out, pairs_out, width_);
        }
    }
}

bool PlanarRgbRoute::ConvertRowBand(const RowSplitter& split, std::size_t band, std::size_t first, std::size_t count) {
    // The split has to come first: the conversions below read the rows it has just written, while
    // they are likely still in the cache.
    split(static_cast<int>(first), static_cast<int>(count));
    if (!halved_) return luma_.ConvertBand(band, first, count, planar_.get(), luma_view_.get());
    // With halved rows the chroma is left for ConvertSplitting, which runs it after all bands have
    // been split.
    return luma_.ConvertBand(band, first, count, planar_.get(), luma_view_.get()) &&
           (halved_rows_ || chroma_.ConvertBand(band, first, count, pairs_.get(), chroma_view_.get()));
}

bool PlanarRgbRoute::Convert(const uint16_t* rgba, AVFrame* destination) {
    return ConvertSplitting([this, rgba](int first, int count) { SplitRows(rgba, first, count); }, destination);
}

bool PlanarRgbRoute::Convert(const GbraPlanes& planes, AVFrame* destination) {
    // Planes carry their size, so a mismatch can be refused here; the RGBA overload gets a bare
    // pointer and relies on its caller for the size.
    if (planes.width != width_ || planes.height != height_) return false;
    return ConvertSplitting([this, &planes](int first, int count) { SplitPlaneRows(planes, first, count); },
                            destination);
}

// The order matters: views are set first, then the scalers begin on them, then the bands run, and
// any 4:2:0 chroma comes last. A false result can leave the destination partly written.
bool PlanarRgbRoute::ConvertSplitting(const RowSplitter& split, AVFrame* destination) {
    if (!Ready() || destination->width != width_ || destination->height != height_ ||
        destination->format != out_format_)
        return false;
    if (!halved_) {
        // One view covers all three planes here, as the luma scaler produces the whole picture.
        uint8_t* const planes[4] = {destination->data[0], destination->data[1], destination->data[2], nullptr};
        const int lines[4] = {destination->linesize[0], destination->linesize[1], destination->linesize[2], 0};
        if (!WrapPlanes(luma_view_.get(), planes, lines, width_, height_, out_format_)) return false;
    } else if (!PointAt(destination)) {
        return false;
    }
    if (!luma_.Begin(planar_.get(), luma_view_.get()) || (halved_ && !chroma_.Begin(pairs_.get(), chroma_view_.get())))
        return false;
    // Bands on different threads may report failure, so the flag is atomic. It only ever goes from
    // true to false, and a failed band does not stop the others.
    std::atomic<bool> ok{true};
    RunExportRowBands(static_cast<std::size_t>(height_), luma_.BandRows(),
                      [&](std::size_t band, std::size_t first, std::size_t count) {
                          if (!ConvertRowBand(split, band, first, count)) ok = false;
                      });
    // Halved chroma rows take their filter from the neighbouring bands' rows too.
    return ok.load() && (!halved_rows_ || chroma_.Convert(pairs_.get(), chroma_view_.get()));
}
