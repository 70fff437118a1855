/*
 * Makes frame records with process-wide stamps from 1 up, leaving 0 to records built directly, and
 * tests readiness.
 */
#include "model/frame_data.h"

#include <atomic>

FrameDataPtr MakeFrameData() {
    static std::atomic<uint64_t> stamps{0};
    auto frame = std::make_shared<FrameData>();
    frame->stamp = stamps.fetch_add(1) + 1;
    return frame;
}

bool IsUsableFrame(const FrameData& frame) {
    return frame.state == kFrameStateReady && frame.pixels != nullptr && !frame.placeholder;
}
