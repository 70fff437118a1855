/*
 * Decides each frame whether the timeline is one line and which height to ask for.
 * UpdateOneLineAuto first serves a running hold, then lets TrackPress compare the panel with its
 * height at the press, and Decide picks the form from that. The shared record links the frames,
 * and HoldOneLineChoice prepares it for a switch of window.
 */
#include "ui/timeline/one_line_auto.h"

#include <algorithm>
#include <cmath>

#include "platform/main_thread.h"
#include "ui/timeline/transport_geometry.h"

namespace {

constexpr int32_t kHoldFrames = 8;

int32_t Index(int32_t level) { return level == 0 ? 0 : 1; }

struct PressTrack {
    bool just_released = false;
    bool resizing = false;
};

// The height is taken on the first frame down, so a press never counts as moved at once. Pressed
// at 100 and now 130 is a resize; let go at 130, just_released holds for that one frame. A click
// that leaves the height alone sets neither.
PressTrack TrackPress(OneLineAutoRecord& record, float a, bool down) {
    PressTrack track;
    if (down && !record.mouse_was_down) record.press_height = a;
    const bool moved = std::abs(a - record.press_height) > 0.5f;
    track.just_released = !down && record.mouse_was_down && moved;
    track.resizing = down && moved;
    record.mouse_was_down = down;
    return track;
}

OneLineAutoOutcome Decide(OneLineAutoRecord& record, const OneLineAutoInput& in, bool changed, PressTrack press) {
    const int32_t i = Index(in.level);
    const float a = in.panel_height, b = in.full_minimum, c = in.one_line_height, g = in.thumbs_minimum;
    const OneLineAutoOutcome by_default{a < b - 0.5f, 0.0f};
    if (!in.resizable) return by_default;
    const bool now = record.one_line[i];
    // After a level change or a hold the stored choice stands, and a height is requested only if
    // the panel does not fit it: one line in a panel of 200 with a full minimum of 150 asks for
    // the one-line height.
    if (changed) {
        if (now) return {true, a >= b - 0.5f ? c : 0.0f};
        return {false, a < b - 0.5f ? OneLineFullHeightBack(in.level, g, b, in.default_full) : 0.0f};
    }
    if (press.resizing && g > 0.0f) {
        const OneLineChoice choice = OneLineResizeDecision(a, now, c, g, in.hysteresis);
        return {choice.one_line, choice.one_line != now ? (choice.one_line ? c : g) : 0.0f};
    }
    // Let go between the two forms: the nearer one wins, a tie the one line.
    if (press.just_released && a > c + 0.5f && a < b - 0.5f) {
        // With c 40 and b 140, a panel of 80 is 60 from full and 40 from one line, so it folds; 90
        // is the tie and folds; 100 opens to 140.
        const bool one_line = b - a >= a - c;
        return {one_line, one_line ? c : b};
    }
    return by_default;
}

}  // namespace

OneLineAutoRecord& OneLineAuto() {
    static OneLineAutoRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

OneLineAutoOutcome UpdateOneLineAuto(const OneLineAutoInput& in) {
    OneLineAutoRecord& record = OneLineAuto();
    const int32_t i = Index(in.level);
    if (record.countdown > 0 && !in.resizable) {
        --record.countdown;
        record.last_resizable = false;
        return {record.one_line[i], 0.0f};
    }
    // A countdown still running when the window is resizable again counts as a change, so the held
    // choice is applied rather than judged anew from the height.
    const bool changed = record.last_level != in.level || record.countdown > 0;
    record.countdown = 0;
    record.last_level = in.level;
    record.last_resizable = in.resizable;
    const PressTrack press = TrackPress(record, in.panel_height, in.mouse_down);
    const OneLineAutoOutcome outcome = Decide(record, in, changed, press);
    record.one_line[i] = outcome.one_line;
    // A height with a request pending is about to be replaced, so only a settled full height is
    // remembered.
    if (!outcome.one_line && outcome.request <= 0.0f) record.full_height[i] = in.panel_height;
    return outcome;
}

void HoldOneLineChoice(int32_t level) {
    OneLineAutoRecord& record = OneLineAuto();
    record.last_level = level;
    // A button still down is then taken as a new press with a new starting height, so the jump
    // between windows does not read as a drag.
    record.mouse_was_down = false;
    record.countdown = record.last_resizable ? kHoldFrames : 0;
}

bool OneLineLevelChoice(int32_t level) { return OneLineAuto().one_line[Index(level)]; }

void SetOneLineLevelChoice(int32_t level, bool on) { OneLineAuto().one_line[Index(level)] = on; }

float OneLineFullHeightBack(int32_t level, float thumbs_minimum, float full_minimum, float default_full) {
    const float kept = OneLineAuto().full_height[Index(level)];
    return std::max({thumbs_minimum, full_minimum, kept > 0.0f ? kept : default_full});
}
