#pragma once
// The compare part of the draw record, worked out from the live settings the
// main loop gathers. Kept free of OpenGL so the rules can be checked alone.
#include <cstdint>

struct ViewerDrawState;

struct ViewerSyncFacts {
    bool ab_compare_on = false;
    int32_t ab_view = 1;         // 0 track A alone, 1 the wipe (and the difference views), 2 track B alone
    float wipe_position = 0.5f;  // the wipe slider
    float wipe_angle = 0.0f;     // the split direction, degrees
    bool track_b_shown = true;   // the eye button of track B's row
    uint32_t texture_b = 0;      // track B's current picture; 0 before it has one
    int32_t channel_a = 0;
    int32_t channel_b = 0;
    // The pictures' sizes in pixels; 0 while a track has none.
    int32_t width_a = 0, height_a = 0;
    int32_t width_b = 0, height_b = 0;
};

// Where B's picture lies inside A's, in A's picture coordinates (0..1 each
// way): B keeps its own shape, as large as fits and centred, so a wider B
// gets bars above and below and a narrower one bars at the sides.
struct TrackBPlacement {
    float scale_x = 1.0f, scale_y = 1.0f;
    float offset_x = 0.0f, offset_y = 0.0f;
    bool operator==(const TrackBPlacement&) const = default;
};
TrackBPlacement PlacementOfB(int32_t width_a, int32_t height_a, int32_t width_b, int32_t height_b);

// True while the split is nearer top-bottom than left-right (|cos| < |sin|):
// 90 and any angle near it, not 0, 45 or 135.
bool DividerIsSteep(float angle_deg);

// Fills the compare fields and the channel masks; `black` is what track B
// shows while it is hidden or has no picture yet. The flips and the rotation
// are set on the record itself by their menus, so they are not copied here.
// Compare off still fills B and the wipe: the viewer program ignores both
// while ab_compare is 0.
void SyncDrawStateFromFacts(const ViewerSyncFacts& facts, uint32_t black, ViewerDrawState& draw);
