#pragma once
// The toolkit counts a second press as a double-click when its own clock,
// which moves once a frame, says the two came within its double-click time.
// With slow frames (software drawing on a busy machine) a quick pair is
// shown frames apart and reads as two clicks, and with fast frames two
// presses far apart could read as one pair if they were shown close
// together. Each press is timed instead by when the window system delivered
// it: the toolkit's last-click time is set so that its comparison sees the
// gap between the two presses' events, not between the frames that showed
// them.
#include <array>
#include <optional>

struct ImGuiIO;

class PressEventTiming {
public:
    static constexpr int kButtons = 5;

    // Before the toolkit's new frame that shows a press of `button` made at
    // `event_at` (seconds on the window system's event clock), or, when only
    // bounds are known, no earlier than `earliest` and no later than
    // `event_at`: the pair is a double-click when the least gap the bounds
    // allow is within the double-click time.
    void ShowPress(ImGuiIO& io, int button, double event_at) { ShowPress(io, button, event_at, event_at); }
    void ShowPress(ImGuiIO& io, int button, double earliest, double event_at);

private:
    std::array<std::optional<double>, kButtons> last_press_{};
};
