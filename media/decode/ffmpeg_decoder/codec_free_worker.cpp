/*
 * Hands a codec context to an owned thread for freeing, or frees it in place when that start
 * throws.
 */
#include "media/decode/ffmpeg_decoder/codec_free_worker.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "foundation/owned_threads.h"

void FreeCodecOffThread(AVCodecContext* codec) {
    if (!codec) return;
    try {
        StartOwnedThread(
            "qj-codec-free", [codec]() mutable { avcodec_free_context(&codec); }, 1);
    } catch (...) {
        avcodec_free_context(&codec);
    }
}
