#include "app/input/press_event_timing.h"

#include <algorithm>

#include <imgui.h>

void PressEventTiming::ShowPress(ImGuiIO& io, int button, double earliest, double event_at) {
    if (button < 0 || button >= kButtons) return;
    const auto index = static_cast<std::size_t>(button);
    // The toolkit's clock after the coming new frame advanced it.
    const double shown_at = ImGui::GetTime() + static_cast<double>(io.DeltaTime);
    if (last_press_[index]) {
        const double gap = std::max(0.0, std::min(earliest, event_at) - *last_press_[index]);
        io.MouseClickedTime[button] = shown_at - gap;
    } else {
        io.MouseClickedTime[button] = shown_at - 1e9;  // no earlier press to pair with
    }
    last_press_[index] = event_at;
}
