// Decoders closed in a burst are freed by one worker, not a thread each, and
// the close joins it: nothing of it is left running or unjoined.
#include "media/decode/ffmpeg_decoder/codec_free_worker.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "foundation/owned_threads.h"
#include "tests/support/skip_kind.h"
#include "tests/support/thread_name.h"

namespace {

using namespace std::chrono_literals;

// An opened decoder with frame threads, the kind whose free takes a while.
AVCodecContext* FrameThreadedDecoder() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 4;
    context->thread_type = FF_THREAD_FRAME;
    if (avcodec_open2(context, codec, nullptr) < 0) avcodec_free_context(&context);
    return context;
}

TEST(CodecFreeWorker, ABurstOfFreesRunsOnOneWorkerThatTheCloseJoins) {
    constexpr int32_t kDecoders = 12;
    std::vector<AVCodecContext*> decoders;
    for (int32_t i = 0; i < kDecoders; ++i) {
        AVCodecContext* decoder = FrameThreadedDecoder();
        if (!decoder) SKIP_MISSING() << "no H.264 decoder with frame threads in this FFmpeg";
        decoders.push_back(decoder);
    }
    ASSERT_NE(decoders.front()->active_thread_type & FF_THREAD_FRAME, 0);
    // The worker is held at a free of its own: the burst waits behind it, and
    // every decoder's frame threads are still there.
    std::promise<void> release;
    std::promise<void> holding;
    StartOwnedThread(
        "qj-codec-free",
        [gate = release.get_future().share(), &holding] {
            holding.set_value();
            gate.wait();
        },
        1);
    holding.get_future().wait();
    const int32_t with_decoders = ProcessThreadCount();
    for (AVCodecContext* decoder : decoders) FreeCodecOffThread(decoder);
    EXPECT_EQ(ThreadIdsNamed("qj-codec-free").size(), 1u) << "one worker frees them in turn";
    EXPECT_EQ(ProcessThreadCount(), with_decoders) << "no free ran beside the one under way";
    release.set_value();
    EXPECT_EQ(JoinOwnedThreadsAtClose(20s), 0) << "every free ended and its thread was joined";
    EXPECT_TRUE(ThreadsNamedLeave("qj-codec-free"));
}

}  // namespace
