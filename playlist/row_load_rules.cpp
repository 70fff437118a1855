/*
 * Decides from plain facts passed in by the caller whether a row switch may happen and at which
 * frame the new clip starts.
 */
#include "playlist/row_load_rules.h"

namespace {

// Positions this close to the end would start a clip that is over at once.
constexpr int32_t kResumeTailFrames = 5;

bool ResumesAt(const RememberedPosition& remembered) {
    // Of 100 remembered frames, 1 to 94 resume; frame 0 is the normal start anyway.
    return remembered.found && remembered.frame > 0 && remembered.frame < remembered.frame_count - kResumeTailFrames;
}

}  // namespace

bool SessionAllowsRowSwitch(const SessionSwitchFacts& session, bool force) {
    return !session.has_client || !session.connected || force || session.hosting || session.has_host_token ||
           session.local_seat_drives;
}

int32_t ChooseStartFrame(const StartFrameInputs& inputs) {
    if (inputs.force) {
        return inputs.playhead >= 0 && inputs.playhead < inputs.row_frame_count ? inputs.playhead : 0;
    }
    // An in frame wins over both reverse play and a remembered position.
    if (inputs.in_frame >= 0) return inputs.in_frame;
    int32_t start = 0;
    if (inputs.reverse && inputs.row_frame_count - 1 > 0) start = inputs.row_frame_count - 1;
    // A remembered position also replaces the reverse start at the last frame.
    if (inputs.resume_by_default && !inputs.path.empty() && ResumesAt(inputs.remembered)) {
        start = inputs.remembered.frame;
    }
    return start;
}
