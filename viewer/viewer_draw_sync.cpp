#include "viewer/viewer_draw_sync.h"

#include <cmath>

#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"

namespace {

// 2 shows A alone and -1 B alone whatever the slider says.
float WipeSplitOfView(int32_t ab_view, float slider) {
    if (ab_view == 0) return 2.0f;
    if (ab_view == 2) return -1.0f;
    return slider;
}

}  // namespace

bool DividerIsSteep(float angle_deg) {
    constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
    const double angle = static_cast<double>(angle_deg) * kDegreesToRadians;
    // The diagonals count as horizontal: rounding alone must not tip 135 over.
    constexpr double kTie = 1e-6;
    return std::fabs(std::cos(angle)) + kTie < std::fabs(std::sin(angle));
}

void SyncDrawStateFromFacts(const ViewerSyncFacts& facts, uint32_t black, ViewerDrawState& draw) {
    draw.ab_compare = facts.ab_compare_on ? 1 : 0;
    draw.texture_b = facts.track_b_shown && facts.texture_b != 0 ? facts.texture_b : black;
    draw.wipe_position = WipeSplitOfView(facts.ab_view, facts.wipe_position);
    draw.wipe_vertical = DividerIsSteep(facts.wipe_angle) ? 1 : 0;
    draw.wipe_angle_deg = facts.wipe_angle;
    StoreChannelMasks(facts.channel_a, facts.channel_b, draw);
}
