/*
 * Lets a test run its own conversion beside a plain libswscale one and compare the results byte
 * for byte. Picture allocates the frames, Context builds the scaler, and VisibleBytes flattens a
 * finished frame for comparison. Frames free themselves through FramePtr, but a context is a raw
 * pointer that the caller checks for null and passes to sws_freeContext.
 */
#pragma once
// Pictures, scaling contexts and plane bytes for the tests that hold the
// export's conversions against libswscale's own whole-frame calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace scaler_test {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Format and size must be set before av_frame_get_buffer, which derives the planes from them.
// Alignment 0 leaves the choice to FFmpeg, so a line size may exceed the visible row.
inline FramePtr Picture(int format, int width, int height) {
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

// Flags as the export's; BT.709 (BT.601 for `mjpeg`), ranges as given.
inline SwsContext* Context(int from, int in_width, int in_height, int to, int out_width, int out_height,
                           bool source_full, bool output_full, bool mjpeg = false) {
    SwsContext* context = sws_getContext(
        in_width, in_height, static_cast<AVPixelFormat>(from), out_width, out_height, static_cast<AVPixelFormat>(to),
        SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (context == nullptr) return nullptr;
    const int* matrix = sws_getCoefficients(mjpeg ? SWS_CS_ITU601 : SWS_CS_ITU709);
    // Brightness 0 with contrast and saturation at 1 << 16, which is 1.0 in 16.16 fixed point,
    // leaves the picture unadjusted.
    sws_setColorspaceDetails(context, matrix, source_full ? 1 : 0, matrix, output_full ? 1 : 0, 0, 1 << 16, 1 << 16);
    return context;
}

// The bytes of every plane's visible rows.
inline std::string VisibleBytes(const AVFrame* frame) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    std::string bytes;
    for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
        // Chroma rows round up, so nine rows of 4:2:0 have five chroma rows.
        const int rows =
            plane == 1 || plane == 2 ? AV_CEIL_RSHIFT(frame->height, descriptor->log2_chroma_h) : frame->height;
        // This is the row's width without padding, whose bytes are unspecified and could differ
        // between equal pictures.
        const int row_bytes = av_image_get_linesize(format, frame->width, plane);
        for (int y = 0; y < rows; ++y)
            bytes.append(reinterpret_cast<const char*>(frame->data[plane] +
                                                       static_cast<std::ptrdiff_t>(y) * frame->linesize[plane]),
                         static_cast<std::size_t>(row_bytes));
    }
    return bytes;
}

}  // namespace scaler_test
