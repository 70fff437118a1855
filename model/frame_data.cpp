#include "model/frame_data.h"

FrameDataPtr MakeFrameData() {
    return std::make_shared<FrameData>();
}

bool IsUsableFrame(const FrameData& frame) {
    return frame.state == kFrameStateReady && frame.pixels != nullptr && !frame.placeholder;
}
