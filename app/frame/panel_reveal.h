#pragma once
// Full screen hides the side panels; with auto-hide on, a panel slides back
// in while the pointer rests at its window edge and slides out once the
// pointer leaves it. Plain arithmetic, tested without a window.
#include <cstdint>

inline constexpr float kPanelSlideSpeed = 6.0f;          // slide amount per second
inline constexpr float kLongestSlideStep = 1.0f / 30.0f;  // a slow frame does not jump
inline constexpr double kRevealQuietAfterEntry = 2.0;     // seconds after entering full screen
inline constexpr float kRevealEdgeZone = 8.0f;            // pixels at the window edge that call a panel

struct PanelRevealInput {
    float pointer_x = 0.0f;  // in the window
    float panel_width = 0.0f;
    double seconds_in_full_screen = 0.0;
    bool button_held = false;  // a drag that started elsewhere does not call the panel
    float scale = 1.0f;
};

// Whether the left panel should be shown given how far it is out now.
bool LeftPanelWanted(float reveal, const PanelRevealInput& input);

// The reveal amount (0 hidden, 1 shown) one frame on toward `wanted`.
float StepPanelReveal(float reveal, bool wanted, float frame_seconds);

// What the full-screen test hook does at a tick: 0 nothing, 1 enter full
// screen, 2 leave it, 3 report success and close the window.
enum class FullScreenTestStep : int32_t { kNothing = 0, kEnter = 1, kLeave = 2, kFinish = 3 };
FullScreenTestStep FullScreenTestStepAt(int32_t tick);
