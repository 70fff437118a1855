/*
 * Works out the compare fields of the draw record from plain settings: which picture stands for B,
 * where it sits inside A, and where and how the wipe splits.
 */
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
    // At 135 degrees both magnitudes are about 0.7071, so the sine has to win by more than a
    // millionth to count as steep.
    return std::fabs(std::cos(angle)) + kTie < std::fabs(std::sin(angle));
}

TrackBPlacement PlacementOfB(int32_t width_a, int32_t height_a, int32_t width_b, int32_t height_b) {
    TrackBPlacement place;
    // A missing size would divide by zero below; the default placement covers all of A.
    if (width_a < 1 || height_a < 1 || width_b < 1 || height_b < 1) return place;
    // B's aspect over A's: above 1 B is the wider picture.
    const double ratio = (static_cast<double>(width_b) / height_b) / (static_cast<double>(width_a) / height_a);
    // A of 1000x1000 with B of 2000x1000 gives ratio 2, so scale_y is 0.5 and offset_y 0.25. B of
    // 500x1000 gives 0.5, so scale_x is 0.5 and offset_x 0.25.
    if (ratio > 1.0) {
        place.scale_y = static_cast<float>(1.0 / ratio);
        place.offset_y = (1.0f - place.scale_y) * 0.5f;
    } else {
        place.scale_x = static_cast<float>(ratio);
        place.offset_x = (1.0f - place.scale_x) * 0.5f;
    }
    return place;
}

void SyncDrawStateFromFacts(const ViewerSyncFacts& facts, uint32_t black, ViewerDrawState& draw) {
    draw.ab_compare = facts.ab_compare_on ? 1 : 0;
    draw.texture_b = facts.track_b_shown && facts.texture_b != 0 ? facts.texture_b : black;
    draw.wipe_position = WipeSplitOfView(facts.ab_view, facts.wipe_position);
    draw.wipe_vertical = DividerIsSteep(facts.wipe_angle) ? 1 : 0;
    draw.wipe_angle_deg = facts.wipe_angle;
    draw.place_b = PlacementOfB(facts.width_a, facts.height_a, facts.width_b, facts.height_b);
    StoreChannelMasks(facts.channel_a, facts.channel_b, draw);
}
