// Turning the codec's frame into the picture handed out: a frame kept for the
// graphics card, its YUV planes packed for conversion there, or packed 8-bit
// RGB (RGBA with alpha) at the output size: same-size frames of full chroma
// by the full-chroma converter, the rest with swscale.
#include <algorithm>
#include <cstring>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "foundation/frame_memory_state.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/picture_conversion/full_chroma_rgb.h"
#include "media/decode/picture_conversion/gpu_yuv_layout.h"
#include "media/decode/picture_conversion/gpu_yuv_pack.h"
#include "media/decode/ffmpeg_decoder/media_container.h"
#include "media/decode/picture_conversion/widened_chroma.h"
#include "media/gpu/gpu_yuv_frame_verdict.h"
#include "platform/thread_priority_switch.h"

namespace {

// ConvertFrame takes the frame the codec filled and tries one route after another: a card frame,
// packed YUV planes, the full-chroma converter, and last swscale. Each successful route ends in
// TakeFramePixels, which may swap `pixels` with the caller's buffer, so its size and address can
// differ for the next picture and are checked or set again each time. The swscale converters are
// kept between pictures while source and output format stay the same. A threaded converter that
// fails is replaced by a single-threaded one within the same picture.
constexpr std::size_t kSpareBytes = 256;

// The converter writes into the decoder's own vector; the wrapping buffer must not free it.
void KeepBuffer(void*, uint8_t*) {}

// Frees a frame downloaded from the card when the conversion ends.
struct DownloadedFrame {
    AVFrame* frame = nullptr;
    ~DownloadedFrame() { av_frame_free(&frame); }
};

// 8-bit planar YUV without subsampling or alpha, as intra-only codecs give it:
// converted through an RGBA picture.
bool WantsRgbaIntermediate(const AVPixFmtDescriptor* desc) {
    if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || (desc->flags & AV_PIX_FMT_FLAG_RGB)) return false;
    // Fewer than three components means grey, with no chroma to convert.
    if (desc->nb_components < 3 || (desc->flags & AV_PIX_FMT_FLAG_ALPHA)) return false;
    // Both shifts are 0 for 4:4:4; 4:2:2 has a width shift of 1 and is turned away here.
    if (desc->log2_chroma_w != 0 || desc->log2_chroma_h != 0) return false;
    for (int c = 0; c < desc->nb_components; ++c) {
        if (desc->comp[c].depth != 8) return false;
    }
    return true;
}

// Converts with the frame-based call into `target`, whose planes lie over `bytes`.
int ConvertIntoWrapped(SwsContext* converter, AVFrame* target, uint8_t* bytes, std::size_t size,
                       const AVFrame* source) {
    // Without a buffer reference sws_scale_frame would allocate planes of its own, and the picture
    // would not land in `bytes`.
    target->buf[0] = av_buffer_create(bytes, size, KeepBuffer, nullptr, 0);
    if (!target->buf[0]) return AVERROR(ENOMEM);
    const int result = sws_scale_frame(converter, target, source);
    // Drops only the wrapper; the plane pointers in `target` still lead to the caller's memory.
    av_buffer_unref(&target->buf[0]);
    return result;
}

}  // namespace

bool FFmpegDecoder::ConvertFrame(std::vector<uint8_t>& out, int32_t& width, int32_t& height, bool sendAhead) {
    ++framesConverted;
    // Frames the card decoded leave as this decoder's planes buffers.
    if (gpuSlot.active && gpuYuvToken == 0) gpuYuvToken = MakeFrameProducerId();
    if (GpuFrameToViewer(frame, outWidth, outHeight, gpuYuvToken, gpuSlot, pixels)) {
        TakeFramePixels(out, width, height);
        return true;
    }

    const AVFrame* source = frame;
    DownloadedFrame downloaded;
    // swscale cannot read a surface in card memory, so the frame is copied to system memory first.
    // `downloaded` lives until the method returns, which keeps `source` valid through the whole
    // conversion.
    if (hwSurfaceFormat != -1 && frame->format == hwSurfaceFormat) {
        downloaded.frame = av_frame_alloc();
        if (!downloaded.frame) {
            lastError = AVERROR(ENOMEM);
            return false;
        }
        const int transferred = av_hwframe_transfer_data(downloaded.frame, frame, 0);
        if (transferred < 0) {
            WriteDecoderLine("[FFmpegDecoder] Warning: Error transferring HW frame to system RAM: " +
                             std::to_string(transferred) + ". Dropping this frame.");
            return false;
        }
        source = downloaded.frame;
        if (gpuSlot.active) gpu_decode::TheEngine().RecordDecodeSuccess();
    }

    // Taken from `source`, because a card frame's own format names the surface and not the layout
    // of its downloaded pixels.
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(source->format));
    hasAlpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    highBitDepth = desc && desc->nb_components > 0 && desc->comp[0].depth > 8;

    if (gpuYuvWanted && gpuYuvToken != 0) {
        gpuYuvSourceFormat = source->format;
        const YuvDescription description =
            DescribeYuvLayout(source->format, source->width, source->height, outWidth, outHeight);
        // Any verdict but kYuvPacked, and a packing that fails, falls through to the RGB routes
        // below, so the caller still gets a picture.
        gpuYuvRefusal = YuvVerdict(description);
        if (gpuYuvRefusal == kYuvPacked) {
            if (PackYuvFrame(source, gpuYuvToken, pixels)) {
                TakeFramePixels(out, width, height);
                return true;
            }
            gpuYuvRefusal = kYuvNotPlain;
        }
    }

    if (ConvertFullChromaFrame(source, sendAhead && source == frame)) {
        TakeFramePixels(out, width, height);
        return true;
    }
    source = ConversionInput(source);
    const AVPixelFormat format = hasAlpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    const int size = av_image_get_buffer_size(format, outWidth, outHeight, 1);
    if (size < 0) return false;
    const std::size_t bytes = static_cast<std::size_t>(size);
    // The spare bytes count in the comparison: a 1920x1080 RGB24 picture takes 6220800 bytes and
    // the buffer 6221056.
    if (pixels.size() != bytes + kSpareBytes || outputFormat != format) ResizeFrameBuffer(bytes + kSpareBytes);
    // Done for every picture, since the last hand-out may have swapped the buffer away. Alignment
    // 1 packs the rows without padding.
    av_image_fill_arrays(rgbFrame->data, rgbFrame->linesize, pixels.data(), format, outWidth, outHeight, 1);

    // Must be worked out before outputFormat is overwritten below, or a change of format would go
    // unseen here. The output size is not compared, so code that changes it has to drop the
    // converters itself.
    const bool keyChanged = !scaler || scalerSourceFormat != source->format || scalerSourceWidth != source->width ||
                            scalerSourceHeight != source->height || outputFormat != format;
    outputFormat = format;
    if (keyChanged) {
        sws_freeContext(scaler);
        sws_freeContext(secondScaler);
        scaler = nullptr;
        secondScaler = nullptr;
        // Shrinking in either direction picks area averaging; the same size or larger uses
        // bilinear.
        const bool smaller = outWidth > 0 && outHeight > 0 && (outWidth < source->width || outHeight < source->height);
        const int chroma = source == widenedFrame ? SWS_FULL_CHR_H_INT : 0;
        const int flags = (smaller ? SWS_AREA : SWS_BILINEAR) | SWS_ACCURATE_RND | chroma;
        const auto sourceFormat = static_cast<AVPixelFormat>(source->format);
        if (allowRgbaIntermediate && intraOnly && WantsRgbaIntermediate(desc)) {
            scaler = MakeScaler(source->width, source->height, sourceFormat, AV_PIX_FMT_RGBA, flags);
            // The first converter does all the scaling, so this one has the output size on both
            // sides and changes only the pixel format.
            secondScaler = sws_getContext(outWidth, outHeight, AV_PIX_FMT_RGBA, outWidth, outHeight, format, flags,
                                          nullptr, nullptr, nullptr);
            // Without the second stage a single converter goes straight to the output format; a
            // null secondScaler is also what selects ScaleFrame below.
            if (!secondScaler) {
                sws_freeContext(scaler);
                scaler = MakeScaler(source->width, source->height, sourceFormat, format, flags);
            }
        } else {
            scaler = MakeScaler(source->width, source->height, sourceFormat, format, flags);
        }
        scalerSourceFormat = source->format;
        scalerSourceWidth = source->width;
        scalerSourceHeight = source->height;
    }
    if (!scaler) return false;

    const bool converted = secondScaler ? ScaleFrameViaRgba(source) : ScaleFrame(source, format, bytes);
    if (!converted) return false;
    TakeFramePixels(out, width, height);
    return true;
}

bool FFmpegDecoder::ConvertFullChromaFrame(const AVFrame* source, bool sendAhead) {
    fullChromaConverted = false;
    // This converter cannot scale, so a proxy size smaller than the source goes to swscale.
    if (!fullChromaEnabled || outWidth != source->width || outHeight != source->height) return false;
    FullChromaPlanes planes;
    if (!DescribeFullChromaFrame(*source, planes) || !FullChromaAgreesWithSwscale(planes)) return false;
    const AVPixelFormat format = planes.alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    // Rows follow each other without padding: 1920 pixels make 5760 bytes in RGB24 and 7680 in
    // RGBA.
    const std::size_t rowBytes = static_cast<std::size_t>(outWidth) * (planes.alpha ? 4 : 3);
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(outHeight);
    if (pixels.size() != bytes + kSpareBytes || outputFormat != format) ResizeFrameBuffer(bytes + kSpareBytes);
    outputFormat = format;
    std::function<void()> alongside;
    // Left empty when nothing is to be sent, so the conversion then runs with no work beside it.
    if (sendAhead) alongside = [this] { SendNextPacketAhead(); };
    ConvertFullChroma(planes, pixels.data(), static_cast<std::ptrdiff_t>(rowBytes), conversionThreads, alongside);
    fullChromaConverted = true;
    return true;
}

// A same-size picture whose chroma is halved across is converted from its
// widened form, whose full-chroma output lands on the colour matrix.
const AVFrame* FFmpegDecoder::ConversionInput(const AVFrame* source) {
    if (hasAlpha || outWidth != source->width || outHeight != source->height) return source;
    if (WidenedChromaFormat(source->format) < 0) return source;
    // Kept for the pictures after this one. If the frame cannot be made or filled, the unwidened
    // source is converted instead.
    if (!widenedFrame) widenedFrame = av_frame_alloc();
    if (!widenedFrame || !WidenChroma(*source, *widenedFrame)) return source;
    return widenedFrame;
}

bool FFmpegDecoder::ScaleFrame(const AVFrame* source, int format, std::size_t bytes) {
    if (scalerIsThreaded) {
        // The frame-based call reads format and size from the frame itself, while sws_scale
        // further down needs only the planes.
        rgbFrame->format = format;
        rgbFrame->width = outWidth;
        rgbFrame->height = outHeight;
        const int result = ConvertIntoWrapped(scaler, rgbFrame, pixels.data(), bytes, source);
        if (result >= 0) return true;
        WriteDecoderLine("[FFmpegDecoder] threaded conversion failed (" + std::to_string(result) +
                         "): one thread from now on");
        // Both settings outlast this picture: SetConversionThreads holds the count at one once a
        // threaded conversion has failed.
        conversionThreads = 1;
        threadedConversionFailed = true;
        sws_freeContext(scaler);
        scalerIsThreaded = false;
        // Made with the same flags as the failed converter; control then falls through to
        // sws_scale, so this picture is still delivered.
        scaler = sws_getContext(source->width, source->height, static_cast<AVPixelFormat>(source->format), outWidth,
                                outHeight, static_cast<AVPixelFormat>(format), scalerFlags, nullptr, nullptr, nullptr);
        if (!scaler) {
            scalerSourceFormat = -1;
            return false;
        }
    }
    sws_scale(scaler, source->data, source->linesize, 0, source->height, rgbFrame->data, rgbFrame->linesize);
    return true;
}

bool FFmpegDecoder::ScaleFrameViaRgba(const AVFrame* source) {
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGBA, outWidth, outHeight, 1);
    if (size < 0) return false;
    if (rgbaPixels.size() != static_cast<std::size_t>(size)) {
        // Swapping in a new vector gives back the old memory when the size shrinks, which resize
        // would not do.
        std::vector<uint8_t>(static_cast<std::size_t>(size), 0).swap(rgbaPixels);
    }
    if (!rgbaFrame) rgbaFrame = av_frame_alloc();
    if (!rgbaFrame) return false;
    av_image_fill_arrays(rgbaFrame->data, rgbaFrame->linesize, rgbaPixels.data(), AV_PIX_FMT_RGBA, outWidth, outHeight,
                         1);
    bool done = false;
    if (scalerIsThreaded) {
        rgbaFrame->format = AV_PIX_FMT_RGBA;
        rgbaFrame->width = outWidth;
        rgbaFrame->height = outHeight;
        done = ConvertIntoWrapped(scaler, rgbaFrame, rgbaPixels.data(), rgbaPixels.size(), source) >= 0;
        if (!done) {
            conversionThreads = 1;
            threadedConversionFailed = true;
            sws_freeContext(scaler);
            scalerIsThreaded = false;
            scaler = sws_getContext(source->width, source->height, static_cast<AVPixelFormat>(source->format), outWidth,
                                    outHeight, AV_PIX_FMT_RGBA, scalerFlags, nullptr, nullptr, nullptr);
            if (!scaler) {
                scalerSourceFormat = -1;
                return false;
            }
        }
    }
    // Reached both when the converter was never threaded and when the threaded one just failed and
    // was replaced.
    if (!done) {
        sws_scale(scaler, source->data, source->linesize, 0, source->height, rgbaFrame->data, rgbaFrame->linesize);
    }
    // Writes into `pixels` through rgbFrame, whose planes ConvertFrame set beforehand. Sources
    // with alpha never come this way, so the output here is RGB24 and the RGBA picture's fourth
    // byte is dropped.
    sws_scale(secondScaler, rgbaFrame->data, rgbaFrame->linesize, 0, outHeight, rgbFrame->data, rgbFrame->linesize);
    return true;
}

SwsContext* FFmpegDecoder::MakeScaler(int32_t sw, int32_t sh, int sourceFormat, int targetFormat, int flags) {
    // Remembered so that a single-threaded replacement can be made with the same flags.
    scalerFlags = flags;
    scalerIsThreaded = false;
    const auto from = static_cast<AVPixelFormat>(sourceFormat);
    const auto to = static_cast<AVPixelFormat>(targetFormat);
    if (conversionThreads > 1) {
        SwsContext* converter = sws_alloc_context();
        // The thread count has to be set before the converter is initialised, hence the options
        // one by one instead of sws_getContext. The first option refused ends the chain.
        const bool set = converter && av_opt_set_int(converter, "srcw", sw, 0) >= 0 &&
                         av_opt_set_int(converter, "srch", sh, 0) >= 0 &&
                         av_opt_set_pixel_fmt(converter, "src_format", from, 0) >= 0 &&
                         av_opt_set_int(converter, "dstw", outWidth, 0) >= 0 &&
                         av_opt_set_int(converter, "dsth", outHeight, 0) >= 0 &&
                         av_opt_set_pixel_fmt(converter, "dst_format", to, 0) >= 0 &&
                         av_opt_set_int(converter, "sws_flags", flags, 0) >= 0 &&
                         av_opt_set_int(converter, "threads", conversionThreads, 0) >= 0;
        // The converter's threads start in sws_init_context; the film
        // threads give fewer of them, not lower ones, while fills run.
        const NormalPriorityForNewThreads threadsAtNormal;
        if (set && sws_init_context(converter, nullptr, nullptr) >= 0) {
            scalerIsThreaded = true;
            return converter;
        }
        // A converter that could not be set up is freed, and the single-threaded one below takes
        // its place.
        sws_freeContext(converter);
    }
    return sws_getContext(sw, sh, from, outWidth, outHeight, to, flags, nullptr, nullptr, nullptr);
}

void FFmpegDecoder::SetConversionThreads(int32_t count) {
    if (count < 1 || threadedConversionFailed) count = 1;
    // An unchanged count keeps the converters, so calling this repeatedly costs nothing.
    if (count == conversionThreads) return;
    conversionThreads = count;
    // A converter's threads are fixed when it is initialised, so a new count needs new converters;
    // the next swscale picture makes them.
    sws_freeContext(scaler);
    sws_freeContext(secondScaler);
    scaler = nullptr;
    secondScaler = nullptr;
    scalerIsThreaded = false;
    scalerSourceFormat = -1;
}

void FFmpegDecoder::ResizeFrameBuffer(std::size_t bytes) {
    CheckAllocationRefusal();
    const std::size_t capacity = pixels.capacity();
    // Memory is reused when it is at most half again too large: for 1000 bytes, a capacity of 1000
    // to 1500 stays, while 900 or 1600 is replaced.
    if (capacity >= bytes && capacity - bytes <= bytes / 2) {
        pixels.resize(bytes);
        return;
    }
    // The new vector is complete before the swap, so an allocation that throws leaves `pixels` as
    // it was.
    std::vector<uint8_t>(bytes, 0).swap(pixels);
}

void FFmpegDecoder::TakeFramePixels(std::vector<uint8_t>& out, int32_t& width, int32_t& height) {
    ++CurrentThreadFrameMemory().framesHandedOut;
    width = outWidth;
    height = outHeight;
    const std::size_t n = pixels.size();
    const std::size_t outCapacity = out.capacity();
    // After this exchange `pixels` has the caller's memory at the same size, so reading on with
    // one buffer needs no new allocation for pictures of that size.
    if (n > 0 && outCapacity >= n && outCapacity - n <= n / 2) {
        // Caller and decoder exchange buffers of fitting size.
        out.resize(n);
        out.swap(pixels);
    } else if (outCapacity == 0 && n > 0 && pixels.capacity() - n <= n / 2) {
        out.swap(pixels);
    } else if (outCapacity > n) {
        std::vector<uint8_t>(pixels.begin(), pixels.end()).swap(out);
    } else {
        // The caller's buffer is too small, or `pixels` itself has too much slack to give away, so
        // the bytes are copied.
        out.assign(pixels.begin(), pixels.end());
    }
}

bool FFmpegDecoder::PackYuvFrame(const AVFrame* source, uint64_t token, std::vector<uint8_t>& out) {
    // The source format alone decides whether the planes are packed as full range.
    return PackYuvPlanes(source, token, IsFullRangeYuvFormat(source->format), out);
}
