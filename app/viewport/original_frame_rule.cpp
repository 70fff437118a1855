#include "app/viewport/original_frame_rule.h"

OriginalFrameDecision DecideOriginalFrame(const OriginalFrameFacts& f) {
    const bool wanted =
        !f.playing && !f.comparing && f.smart_policy && !f.stale && f.has_path && f.frame >= 0 && f.scale < 0.999999f;
    const OriginalFrameStep choice =
        wanted && f.probe_reading && !f.not_readable ? OriginalFrameStep::kRequest : OriginalFrameStep::kCancel;
    OriginalFrameStep step = OriginalFrameStep::kNothing;
    if (f.request_open)
        step = !wanted ? OriginalFrameStep::kCancel : f.request_is_this_frame ? OriginalFrameStep::kNothing : choice;
    else if (choice == OriginalFrameStep::kRequest)
        step = choice;
    // Only a new frame of the same clip keeps the worker (and its decoder) for the next ask.
    const bool stop = f.playing || f.comparing || !f.smart_policy || !f.request_same_clip;
    return {step, step == OriginalFrameStep::kCancel && stop};
}
