/*
 * Remembers the last noted frame and compares later frames with it.
 */
#include "ui/toolkit/view_mode_control_activity.h"

namespace {

constexpr int32_t kNeverActive = -1000;
int32_t g_last_active_frame = kNeverActive;

}  // namespace

void NoteViewModeControlActive(int32_t frame) { g_last_active_frame = frame; }

bool ViewModeControlActiveRecently(int32_t frame) {
    if (g_last_active_frame == kNeverActive) return false;
    // Subtracting in 64 bits cannot overflow; a noted frame later than `frame` answers false.
    const int64_t since = static_cast<int64_t>(frame) - g_last_active_frame;
    return since >= 0 && since <= 1;
}
