/*
 * Picks the order from the view; with A/B off or no frames in B the defaults stand, track 0 first
 * and no second.
 */
#include "versions/track_b_request_order.h"

TrackBRequestOrder TrackBRequestOrderFor(bool ab_on, int32_t ab_view, int64_t frame_count_b) {
    TrackBRequestOrder order;
    if (!ab_on || frame_count_b <= 0) return order;
    if (ab_view == kAbViewB) {
        order.first = 1;
        order.second = 0;
        return order;
    }
    order.first = 0;
    order.second = 1;
    if (ab_view == kAbViewA) {
        order.b_off_screen = true;
    } else {
        order.both_on_screen = true;
    }
    return order;
}
