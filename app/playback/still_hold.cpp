#include "app/playback/still_hold.h"

#include <algorithm>

bool HoldStillAtEnd(StillHoldState& hold, const StillHoldInputs& in) {
    const double gap = std::max(in.fps > 0.0 ? 1.5 / in.fps : 0.25, 0.25);
    if (in.row != hold.row || hold.last_call < 0.0 || in.now - hold.last_call > gap) {
        hold.start = in.now;
        hold.row = in.row;
    }
    hold.last_call = in.now;
    if (!in.still) return false;
    if (!in.follower && in.continuous) return in.now - hold.start < static_cast<double>(in.still_seconds);
    return true;
}
