#pragma once
// Whether the pixel probe's full-size original of the frame on screen is to
// be asked for, kept or dropped this frame. Pure; the probe applies it.
#include <cstdint>

struct OriginalFrameFacts {
    bool playing = false;
    bool comparing = false;
    // The clip's scale is the automatic choice (a reduced picture may be the
    // policy's doing); a scale the user picked is shown as it is.
    bool smart_policy = false;
    // The picture stands in for another frame, or is not the playhead's.
    bool stale = false;
    bool has_path = false;
    int32_t frame = -1;
    float scale = 1.0f;  // the picture's decode scale
    bool probe_reading = false;
    // This frame's original failed to read, or would pass the RAM limit.
    bool not_readable = false;
    bool request_open = false;           // a request is held (reading or shown)
    bool request_is_this_frame = false;  // ... for the frame on screen
    bool request_same_clip = false;      // ... of the clip on screen
};

enum class OriginalFrameStep { kNothing, kRequest, kCancel };
struct OriginalFrameDecision {
    OriginalFrameStep step = OriginalFrameStep::kNothing;
    bool stop_worker = false;  // with a cancel: the worker ends once idle
};

// Once asked for, the original stays while the frame, the play state and the
// compare do, even after the probe stops reading.
OriginalFrameDecision DecideOriginalFrame(const OriginalFrameFacts& facts);
