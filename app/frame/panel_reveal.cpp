/*
 * Turns pointer position and time into a slide amount: one function judges whether the panel is
 * called, the other moves `reveal` toward that answer.
 */
#include "app/frame/panel_reveal.h"

#include <algorithm>

bool LeftPanelWanted(float reveal, const PanelRevealInput& input) {
    if (input.seconds_in_full_screen < kRevealQuietAfterEntry) return false;
    const float zone = kRevealEdgeZone * std::max(input.scale, 1.0f);
    // An open panel holds over its visible part: 300 wide at 0.5 holds below 150. At 0.01 that is
    // 3, so the edge zone takes over.
    if (reveal > 0.0f) return input.pointer_x < std::max(input.panel_width * reveal, zone);
    return !input.button_held && input.pointer_x >= 0.0f && input.pointer_x < zone;
}

float StepPanelReveal(float reveal, bool wanted, float frame_seconds) {
    const float step = kPanelSlideSpeed * std::clamp(frame_seconds, 0.0f, kLongestSlideStep);
    return std::clamp(reveal + (wanted ? step : -step), 0.0f, 1.0f);
}

FullScreenTestStep FullScreenTestStepAt(int32_t tick) {
    switch (tick) {
        case 50: return FullScreenTestStep::kEnter;
        case 150: return FullScreenTestStep::kLeave;
        case 250: return FullScreenTestStep::kFinish;
        default: return FullScreenTestStep::kNothing;
    }
}
