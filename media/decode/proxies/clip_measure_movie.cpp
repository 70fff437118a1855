#include "media/decode/proxies/clip_measure.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace detail {

ClipSizeFacts ReadMovieSizeFacts(const std::string& path) {
    // One decode thread, full scale, no card: the size is all we want and the
    // measurement must not take a hardware slot from playback. No frame is read.
    FFmpegDecoder decoder;
    decoder.noAudio = true;
    ClipSizeFacts facts;
    facts.opened = decoder.Open(path, 1, 1.0f, false);
    if (facts.opened) {
        facts.width = decoder.outWidth;
        facts.height = decoder.outHeight;
        facts.has_alpha = decoder.hasAlpha;
    }
    decoder.Close();
    return facts;
}

}  // namespace detail
