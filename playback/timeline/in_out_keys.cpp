/*
 * Merges the key map's commands and the fixed keys into one request, then writes the current frame
 * to the requested points.
 */
#include "playback/timeline/in_out_keys.h"

InOutRequest InOutRequestOf(const InOutKeys& keys) {
    InOutRequest request;
    request.in = keys.set_in_command;
    request.out = keys.set_out_command;
    // The commands are already copied, so a text field blocks only the fixed keys.
    if (keys.keyboard_taken) return request;
    // The brackets count with any modifier.
    request.in = request.in || keys.left_bracket || (keys.key_9 && keys.shift && !keys.ctrl) ||
                 (keys.key_5 && !keys.shift && !keys.ctrl);
    request.out = request.out || keys.right_bracket || (keys.key_0 && keys.shift && !keys.ctrl) ||
                  (keys.key_minus && !keys.shift && !keys.ctrl);
    return request;
}

void ApplyInOutRequest(PlaybackRange& range, const InOutRequest& request, int32_t current_frame) {
    if (request.in) range.in_point = current_frame;
    if (request.out) range.out_point = current_frame;
}
