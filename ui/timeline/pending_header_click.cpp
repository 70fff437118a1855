/*
 * Holds header clicks in one latch per track until the matching button takes them. Record sets a
 * flag and the frame, and Take clears the flag, so a click is given out once.
 */
#include "platform/main_thread.h"
#include "ui/timeline/pending_header_click.h"

#include <imgui.h>

namespace {

// The latch's flag the id names, or null for an id that is not the header's own.
bool* LatchedFlag(HeaderClickLatch& latch, const std::string& id) {
    // Finding the prefix at position 0 is a starts-with test; the rest of the id is ignored, since
    // the track already picks the latch.
    if (id.rfind("##eye_", 0) == 0) return &latch.eye;
    if (id.rfind("##vol_", 0) == 0) return &latch.volume;
    if (id.rfind("##wave_", 0) == 0) return &latch.equalizer;
    return nullptr;
}

}  // namespace

void TrackHeaderClicks::Record(int32_t track, const std::string& id, int64_t frame) {
    if (track < 0 || track > 1) return;
    HeaderClickLatch& latch = latches_[track];
    bool* flag = LatchedFlag(latch, id);
    if (flag == nullptr) return;
    *flag = true;
    latch.frame = frame;
}

bool TrackHeaderClicks::Take(int32_t track, const std::string& id, int64_t frame) {
    if (track < 0 || track > 1) return false;
    HeaderClickLatch& latch = latches_[track];
    if (latch.frame < 0) return false;
    // A click of frame 10 can be taken at 10 or 11; at 12 the whole latch is reset, all three
    // flags together.
    if (latch.frame < frame - 1) {
        latch = {};
        return false;
    }
    bool* flag = LatchedFlag(latch, id);
    if (flag == nullptr || !*flag || latch.frame > frame) return false;
    *flag = false;
    return true;
}

TrackHeaderClicks& TrackHeaderPendingClicks() {
    static TrackHeaderClicks clicks;
    DOVRANE_MAIN_THREAD_STATIC(clicks);
    return clicks;
}

bool ConsumeHeaderClick(int32_t track, const std::string& id) {
    // ImGui's frame count needs a context, so without one the frame is 0.
    const int64_t frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    return TrackHeaderPendingClicks().Take(track, id, frame);
}
