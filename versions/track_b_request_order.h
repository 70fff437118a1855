#pragma once
// Which track's frames the main loop asks for first in A/B compare, and
// whether track B is on screen at all: B alone on screen goes first; with
// both on screen (wipe, difference views) their paused fills alternate; with
// A alone on screen B waits until A has had its turn.
#include <cstdint>

// The A/B views as the main loop numbers them; higher numbers are the
// difference views, which show both tracks.
inline constexpr int32_t kAbViewA = 0;
inline constexpr int32_t kAbViewWipe = 1;
inline constexpr int32_t kAbViewB = 2;

struct TrackBRequestOrder {
    int32_t first = 0;    // track asked first (0 = A, 1 = B)
    int32_t second = -1;  // the other track, -1 when B takes no part
    bool both_on_screen = false;
    bool b_off_screen = false;

    bool operator==(const TrackBRequestOrder&) const = default;
};

TrackBRequestOrder TrackBRequestOrderFor(bool ab_on, int32_t ab_view, int64_t frame_count_b);
