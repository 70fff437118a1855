#include "export/banded_scaler.h"

#include <algorithm>
#include <atomic>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "export/frame_operations.h"

void BandedScaler::ContextFreer::operator()(SwsContext* context) const { sws_freeContext(context); }

BandedScaler::BandedScaler() = default;
BandedScaler::~BandedScaler() = default;

void BandedScaler::Clear() {
    contexts_.clear();
    out_height_ = 0;
    align_ = 1;
}

bool BandedScaler::Make(const ContextMaker& maker, int out_height, int out_format) {
    Clear();
    if (out_height < 1) return false;
    std::unique_ptr<SwsContext, ContextFreer> first(maker());
    if (first == nullptr) return false;
    align_ = std::max(1, static_cast<int>(sws_receive_slice_alignment(first.get())));
    // Outputs whose chroma has fewer rows than the picture (4:2:0, NV12) come
    // out of bands with other samples than out of one call, wherever the
    // bands are cut: they stay whole. So does a picture whose last band
    // would not end on a row the chroma starts on.
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(out_format));
    const bool bands_write_alike = format != nullptr && format->log2_chroma_h == 0 && out_height % align_ == 0;
    const std::size_t bands =
        bands_write_alike
            ? ExportRowBandCount(static_cast<std::size_t>(out_height), static_cast<std::size_t>(align_))
            : 1;
    contexts_.push_back(std::move(first));
    while (contexts_.size() < bands) {
        contexts_.emplace_back(maker());
        if (contexts_.back() == nullptr) {
            Clear();
            return false;
        }
    }
    out_height_ = out_height;
    return true;
}

bool BandedScaler::Convert(const AVFrame* source, AVFrame* destination) {
    if (contexts_.empty() || destination->height != out_height_) return false;
    const auto convert_rows = [&](SwsContext* context, int first, int count) {
        if (sws_frame_start(context, destination, source) < 0) return false;
        const bool ok = sws_send_slice(context, 0, static_cast<unsigned>(source->height)) >= 0 &&
                        sws_receive_slice(context, static_cast<unsigned>(first), static_cast<unsigned>(count)) >= 0;
        sws_frame_end(context);
        return ok;
    };
    if (contexts_.size() == 1) return convert_rows(contexts_.front().get(), 0, out_height_);
    std::atomic<bool> ok{true};
    RunExportRowBands(static_cast<std::size_t>(out_height_), static_cast<std::size_t>(align_),
                      [&](std::size_t band, std::size_t first, std::size_t count) {
                          if (band >= contexts_.size() ||
                              !convert_rows(contexts_[band].get(), static_cast<int>(first), static_cast<int>(count)))
                              ok = false;
                      });
    return ok.load();
}

bool WrapPlane(AVFrame* frame, uint8_t* data, int line_size, int width, int height, int pixel_format) {
    if (frame == nullptr) return false;
    av_frame_unref(frame);
    frame->buf[0] = av_buffer_create(
        data, static_cast<std::size_t>(line_size) * static_cast<std::size_t>(height), [](void*, uint8_t*) {}, nullptr,
        0);
    if (frame->buf[0] == nullptr) return false;
    frame->data[0] = data;
    frame->linesize[0] = line_size;
    frame->width = width;
    frame->height = height;
    frame->format = pixel_format;
    return true;
}
