// Packets decoded without FFmpeg's codec: ProRes on the graphics card when the
// GPU ProRes decoder is on, and Motion-JPEG pictures straight to RGB rows with
// libjpeg (with its DCT scaling for reduced sizes).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/jpeg_header.h"

namespace {
constexpr std::size_t kDirectSpareBytes = 256;
}  // namespace

bool FFmpegDecoder::JpegFastPath(AVPacket* source, std::vector<uint8_t>& out, int32_t& width, int32_t& height) {
    if (!source || !videoCodec) return false;
    if (proResArming.armed && videoCodec->codec_id == AV_CODEC_ID_PRORES) {
        if (!PackProResPacketForGpu(source, videoCodec, outWidth, outHeight, sourceWidth, sourceHeight, proResArming,
                                    pixels))
            return false;
        ++framesDecoded;
        ++framesConverted;
        TakeFramePixels(out, width, height);
        return true;
    }
    if (!scaledJpegAllowed || source->size <= 0) return false;
    const std::size_t packetBytes = static_cast<std::size_t>(source->size);
    const JpegHeaderInfo header = ReadJpegHeader(source->data, packetBytes);
    const std::size_t bytes = static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 3;
    const bool suits = JpegHeaderSuitsFastPath(header, sourceWidth, sourceHeight);
    if (suits) ResizeFrameBuffer(bytes + kDirectSpareBytes);
    if (!suits || !jpeg.DecodeInto(source->data, packetBytes, sourceWidth, sourceHeight, jpegScaleNumerator, outWidth,
                                   outHeight, pixels.data(), pixels.size())) {
        if (!suits) jpeg.CountRefusedPicture();
        // The clip's pictures are alike: a miss before any picture took the
        // fast path means none will, and the general decoder keeps the clip.
        if (!jpegFastPathUsed) {
            scaledJpegFailed = true;
            scaledJpegAllowed = false;
        }
        return false;
    }
    jpegFastPathUsed = true;
    ++framesDecoded;
    ++framesConverted;
    hasAlpha = false;
    highBitDepth = false;
    outputFormat = AV_PIX_FMT_RGB24;
    TakeFramePixels(out, width, height);
    return true;
}
