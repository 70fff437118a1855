/*
 * Converts pictures with libswscale in bands of rows that can run on several threads at once. Make
 * or MakeRowBands picks a mode and fills the contexts; Begin then checks the two frames against
 * that setup, and ConvertBand sends each band to the routine for the mode. Convert does Begin and
 * all the bands in one call. Contexts, pieces and piece frames are indexed by band number, and a
 * band uses only its own entries, which is what lets bands run side by side without locks.
 */
#include "export/banded_scaler.h"

#include <algorithm>
#include <atomic>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "export/frame_operations.h"

namespace {

// Rows above and below a piece's band, and the multiple of rows a piece
// starts on: the chroma filter reaches less far, and the chroma's ordered
// dither repeats every 8 of its rows.
constexpr int kPieceMargin = 16;
constexpr int kPieceStep = 16;

// ConvertPiece moves only the first plane pointer down to its piece, so a source with more planes
// cannot be cut this way.
bool IsPacked(const AVFrame* frame) { return av_pix_fmt_count_planes(static_cast<AVPixelFormat>(frame->format)) == 1; }

}  // namespace

void BandedScaler::ContextFreer::operator()(SwsContext* context) const { sws_freeContext(context); }
void BandedScaler::FrameFreer::operator()(AVFrame* frame) const { av_frame_free(&frame); }

BandedScaler::BandedScaler() = default;
BandedScaler::~BandedScaler() = default;

// Leaves the object as newly constructed: Ready is false and Begin refuses until one of the Make
// calls succeeds. Both start here, so a failed remake does not leave the earlier setup in use.
void BandedScaler::Clear() {
    contexts_.clear();
    pieces_.clear();
    piece_frames_.clear();
    mode_ = Mode::Whole;
    out_height_ = 0;
    in_format_ = -1;
    out_format_ = -1;
    band_rows_ = 0;
}

// Formats such as 4:2:2 and 4:4:4 pass, 4:2:0 is refused on either side. If a band takes 272 rows,
// a picture of 1080 gets contexts 272, 272, 272 and 264 rows high; the last is made for its
// shorter height because ConvertRows hands it just those rows.
bool BandedScaler::MakeRowBands(const ContextMaker& maker, int height, int in_format, int out_format) {
    Clear();
    const AVPixFmtDescriptor* in = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(in_format));
    const AVPixFmtDescriptor* out = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(out_format));
    if (height < 1 || in == nullptr || out == nullptr || in->log2_chroma_h != 0 || out->log2_chroma_h != 0)
        return false;
    const auto rows = static_cast<std::size_t>(height);
    band_rows_ = ExportRowsPerBand(rows, kPieceStep);
    for (std::size_t first = 0; first < rows; first += band_rows_) {
        const int count = static_cast<int>(std::min(band_rows_, rows - first));
        contexts_.emplace_back(maker(count, count));
        if (contexts_.back() == nullptr) {
            Clear();
            return false;
        }
    }
    mode_ = Mode::Rows;
    out_height_ = height;
    in_format_ = in_format;
    out_format_ = out_format;
    return true;
}

// Slices are tried first, then pieces; whatever fits neither stays Whole with a single context, as
// does a picture so low that one band covers it.
bool BandedScaler::Make(const ContextMaker& maker, int in_height, int out_height, int out_format, bool packed_source) {
    Clear();
    if (in_height < 1 || out_height < 1) return false;
    // Made for the full picture before the mode is known, because the slice alignment can only be
    // asked of a finished context.
    std::unique_ptr<SwsContext, ContextFreer> first(maker(in_height, out_height));
    if (first == nullptr) return false;
    const int align = std::max(1, static_cast<int>(sws_receive_slice_alignment(first.get())));
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(out_format));
    const auto rows = static_cast<std::size_t>(out_height);
    // A slice's first row and its height must both be multiples of the alignment, the last band's
    // too. With an alignment of 2, a picture 1081 rows high would therefore convert whole.
    if (format != nullptr && format->log2_chroma_h == 0 && out_height % align == 0) {
        band_rows_ = ExportRowsPerBand(rows, static_cast<std::size_t>(align));
        mode_ = band_rows_ < rows ? Mode::Slices : Mode::Whole;
    } else if (format != nullptr && format->log2_chroma_h == 1 && in_height == out_height && packed_source &&
               out_height % 2 == 0) {
        // Pieces need equal heights because the same row numbers cut both the source and the
        // output, and an even height so that every chroma row has its two picture rows.
        band_rows_ = ExportRowsPerBand(rows, kPieceStep);
        mode_ = band_rows_ < rows ? Mode::Pieces : Mode::Whole;
    }
    out_height_ = out_height;
    out_format_ = out_format;
    if (mode_ == Mode::Whole) {
        band_rows_ = rows;
        contexts_.push_back(std::move(first));
        return true;
    }
    // Rounds up so that a short last band counts: 1080 rows in bands of 272 give 1351 / 272, which
    // is 4.
    const std::size_t bands = (rows + band_rows_ - 1) / band_rows_;
    // The full-height context serves as band 0 here, so the loop makes contexts from band 1 on. In
    // Pieces mode it fits no piece and is freed on return.
    if (mode_ == Mode::Slices) contexts_.push_back(std::move(first));
    for (std::size_t band = 0; band < bands; ++band) {
        if (mode_ == Mode::Pieces) {
            const int band_first = static_cast<int>(band * band_rows_);
            const int band_end = std::min(out_height, band_first + static_cast<int>(band_rows_));
            // Bands start on multiples of 16, and taking away a margin of 16 keeps the piece on
            // one. With bands of 272 rows, band 1 covers rows 272 to 543 and its piece rows 256 to
            // 559, 304 rows in all. At the top and bottom of the picture the margin is cut off.
            const int piece_first = std::max(0, band_first - kPieceMargin);
            const int piece_end = std::min(out_height, band_end + kPieceMargin);
            pieces_.push_back({piece_first, piece_end - piece_first});
            contexts_.emplace_back(maker(piece_end - piece_first, piece_end - piece_first));
        } else if (band > 0) {
            contexts_.emplace_back(maker(in_height, out_height));
        }
        if (contexts_.back() == nullptr) {
            Clear();
            return false;
        }
    }
    return true;
}

// Converts the piece with its margins into the band's own frame, then copies out just the band's
// rows. Writing straight to the destination would let the margins overwrite rows that belong to
// neighbouring bands.
bool BandedScaler::ConvertPiece(std::size_t band, int first, int count, const AVFrame* source, AVFrame* destination) {
    if (band >= pieces_.size() || band >= piece_frames_.size()) return false;
    const Piece& piece = pieces_[band];
    AVFrame* converted = piece_frames_[band].get();
    // The context was made for the piece alone, so the pointer is moved to the piece's first row
    // and the call below counts rows from 0.
    const uint8_t* planes[1] = {source->data[0] + static_cast<std::ptrdiff_t>(piece.first) * source->linesize[0]};
    if (sws_scale(contexts_[band].get(), planes, source->linesize, 0, piece.rows, converted->data,
                  converted->linesize) != piece.rows)
        return false;
    const auto format = static_cast<AVPixelFormat>(out_format_);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        // Planes 1 and 2 hold chroma (NV12 has only plane 1); luma and a fourth, alpha plane keep
        // every row.
        const int shift = plane == 1 || plane == 2 ? descriptor->log2_chroma_h : 0;
        const int row_bytes = av_image_get_linesize(format, destination->width, plane);
        // The destination is indexed by picture row, the piece frame by row within the piece. For
        // a band at 272 with its piece at 256, luma is read from piece row 16 on, and halved
        // chroma goes to row 136 from piece row 136 - 128 = 8.
        for (int row = first >> shift; row < (first + count) >> shift; ++row)
            std::memcpy(destination->data[plane] + static_cast<std::ptrdiff_t>(row) * destination->linesize[plane],
                        converted->data[plane] +
                            static_cast<std::ptrdiff_t>(row - (piece.first >> shift)) * converted->linesize[plane],
                        static_cast<std::size_t>(row_bytes));
    }
    return true;
}

// Every plane moves down by the same number of rows, with no chroma shift, because MakeRowBands
// accepts only formats with a chroma row for each picture row.
bool BandedScaler::ConvertRows(std::size_t band, int first, int count, const AVFrame* source, AVFrame* destination) {
    if (band >= contexts_.size()) return false;
    const uint8_t* in[4] = {};
    uint8_t* out[4] = {};
    for (int plane = 0; plane < av_pix_fmt_count_planes(static_cast<AVPixelFormat>(in_format_)); ++plane)
        in[plane] = source->data[plane] + static_cast<std::ptrdiff_t>(first) * source->linesize[plane];
    for (int plane = 0; plane < av_pix_fmt_count_planes(static_cast<AVPixelFormat>(out_format_)); ++plane)
        out[plane] = destination->data[plane] + static_cast<std::ptrdiff_t>(first) * destination->linesize[plane];
    return sws_scale(contexts_[band].get(), in, source->linesize, 0, count, out, destination->linesize) == count;
}

// Also does the Whole mode, where the one band asks for all rows. The context is given the full
// source but produces only the rows asked for, at their place in the destination, so no pointers
// are moved.
bool BandedScaler::ConvertSlice(std::size_t band, int first, int count, const AVFrame* source, AVFrame* destination) {
    if (band >= contexts_.size()) return false;
    SwsContext* context = contexts_[band].get();
    // Takes references to both frames, which is why they need buffer references.
    if (sws_frame_start(context, destination, source) < 0) return false;
    const bool ok = sws_send_slice(context, 0, static_cast<unsigned>(source->height)) >= 0 &&
                    sws_receive_slice(context, static_cast<unsigned>(first), static_cast<unsigned>(count)) >= 0;
    // Must follow every successful start, also when a slice failed, or the context would keep its
    // frame references into the next picture.
    sws_frame_end(context);
    return ok;
}

// Has to finish before any band starts, since it may rebuild the piece frames that the bands write
// to.
bool BandedScaler::Begin(const AVFrame* source, const AVFrame* destination) {
    if (contexts_.empty() || destination->height != out_height_ || destination->format != out_format_) return false;
    if (mode_ == Mode::Rows) return source->format == in_format_ && source->height == out_height_;
    if (mode_ != Mode::Pieces) return true;
    if (!IsPacked(source) || source->height != out_height_) return false;
    // The piece frames all share one width, so the first speaks for the rest; they are reused from
    // picture to picture and remade only when the destination width changes.
    if (!piece_frames_.empty() && piece_frames_.front()->width == destination->width) return true;
    piece_frames_.clear();
    for (const Piece& piece : pieces_) {
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        if (frame == nullptr) return false;
        frame->format = out_format_;
        frame->width = destination->width;
        frame->height = piece.rows;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
        piece_frames_.push_back(std::move(frame));
    }
    return true;
}

bool BandedScaler::ConvertBand(std::size_t band, std::size_t first, std::size_t count, const AVFrame* source,
                               AVFrame* destination) {
    const int from = static_cast<int>(first), rows = static_cast<int>(count);
    switch (mode_) {
        case Mode::Pieces: return ConvertPiece(band, from, rows, source, destination);
        case Mode::Rows: return ConvertRows(band, from, rows, source, destination);
        default: return ConvertSlice(band, from, rows, source, destination);
    }
}

bool BandedScaler::Convert(const AVFrame* source, AVFrame* destination) {
    if (!Begin(source, destination)) return false;
    // Bands may fail on different threads. The flag only ever goes from true to false, so one
    // failed band fails the picture however the others end.
    std::atomic<bool> ok{true};
    RunExportRowBands(static_cast<std::size_t>(out_height_), band_rows_,
                      [&](std::size_t band, std::size_t first, std::size_t count) {
                          if (!ConvertBand(band, first, count, source, destination)) ok = false;
                      });
    return ok.load();
}

bool WrapPlane(AVFrame* frame, uint8_t* data, int line_size, int width, int height, int pixel_format) {
    uint8_t* const planes[4] = {data, nullptr, nullptr, nullptr};
    const int line_sizes[4] = {line_size, 0, 0, 0};
    return WrapPlanes(frame, planes, line_sizes, width, height, pixel_format);
}

// Lets go of what the frame held before, so one frame can be pointed at picture after picture. The
// planes must outlive the frame's use of them, since the reference does not keep them alive.
bool WrapPlanes(AVFrame* frame, uint8_t* const data[4], const int line_sizes[4], int width, int height,
                int pixel_format) {
    if (frame == nullptr) return false;
    av_frame_unref(frame);
    // The reference stands for the planes; it frees nothing.
    frame->buf[0] = av_buffer_create(
        data[0], static_cast<std::size_t>(line_sizes[0]) * static_cast<std::size_t>(height), [](void*, uint8_t*) {},
        nullptr, 0);
    if (frame->buf[0] == nullptr) return false;
    for (int plane = 0; plane < 4; ++plane) {
        frame->data[plane] = data[plane];
        frame->linesize[plane] = line_sizes[plane];
    }
    frame->width = width;
    frame->height = height;
    frame->format = pixel_format;
    return true;
}

// Tags not listed here are treated like a missing one: 720 rows or more give BT.709, 576 rows give
// BT.601.
int PictureMatrixOf(const AVFrame* frame) {
    switch (frame->colorspace) {
        case AVCOL_SPC_BT709: return SWS_CS_ITU709;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
        default: return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// The YUVJ formats mean full range by themselves, so they count even when the range tag is unset.
bool PictureIsFullRange(const AVFrame* frame) {
    if (frame->color_range == AVCOL_RANGE_JPEG) return true;
    const auto format = static_cast<AVPixelFormat>(frame->format);
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}
