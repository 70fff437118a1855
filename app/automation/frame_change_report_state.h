#pragma once
// What the frame-change events last told the automation client.
#include <cstdint>

// What the client was last told; main thread.
struct FrameChangeReportState {
    int32_t last_frame_reported = 0;
    bool last_playing_reported = false;
};
