#pragma once
// When the main loop sends the captured view to the other seats of a review
// session: a change is sent at most every 0.05 s while the view keeps moving,
// and the view is checked once more 0.15 s after it stopped changing so that
// the final position always arrives.
#include <optional>

#include "model/viewport_state.h"

inline constexpr double kViewportSendInterval = 0.05;  // seconds between sends
inline constexpr double kViewportSettleDelay = 0.15;   // seconds after the last change

class ViewportSendPacer {
public:
    // Takes this tick's capture at `now` (seconds, any steady clock); true when
    // it must be sent now, in which case it is remembered as the last sent state.
    bool ShouldSend(const ViewportState& current, double now);

private:
    std::optional<ViewportState> last_captured_;
    double last_change_time_ = 0.0;
    bool settle_pending_ = false;
    std::optional<ViewportState> last_sent_;
    double last_send_time_ = 0.0;
};
