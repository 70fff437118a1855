extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/proxies/proxy_output_size.h"

bool FFmpegDecoder::SetOutputScale(float scale) {
    FFmpegDecoder& decoder = *this;
    const bool camera_raw = decoder.CameraRawClipOpen();
    // The card and the direct packet paths size their pictures at open.
    const bool fixed_size_path = decoder.gpuSlot.active || decoder.scaledJpegAllowed || decoder.proResArming.armed;
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (camera_raw || fixed_size_path || decoder.videoCodec == nullptr || decoder.frame == nullptr || !(scale > 0.0f)) {
        return false;
    }
    decoder.proxyScale = scale;
    // Both sides come from the coded size, not the current output, so going from 0.5 to 0.25 gives
    // a quarter of the picture, not an eighth.
    decoder.outWidth = ScaledDimension(CodedSide(decoder.videoCodec->width), scale);
    decoder.outHeight = ScaledDimension(CodedSide(decoder.videoCodec->height), scale);
    sws_freeContext(decoder.scaler);
    sws_freeContext(decoder.secondScaler);
    decoder.scaler = nullptr;
    decoder.secondScaler = nullptr;
    decoder.scalerIsThreaded = false;
    decoder.scalerSourceFormat = -1;
    // Pixels converted at the old size are dropped; the buffer's capacity stays.
    decoder.rgbaPixels.clear();
    return true;
}
