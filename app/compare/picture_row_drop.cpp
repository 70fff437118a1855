/*
 * Turns the wipe line into the part of the picture that shows B and offers that part as a drop
 * zone for a dragged playlist row. The picture's rectangle is clipped to the half plane past the
 * line, and the resulting polygon goes to the drop target. Whether the pointer itself is over B is
 * tested separately, from its position as a fraction of the picture. Both use the same threshold,
 * angle, flips and rotation, so a change to one must reach the other.
 */
#include "app/compare/picture_row_drop.h"

#include <imgui.h>

#include "app/compare/compare_row_as_b.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/viewer_hit_step.h"
#include "playback/ab_compare/ab_view.h"
#include "review/annotations/overlay_controls.h"
#include "review/annotations/wipe_divider.h"
#include "ui/theme_style.h"
#include "ui/timeline/row_drop_target.h"
#include "viewer/viewer_draw_state.h"

namespace {

PictureMapping PictureOf(float x, float y, float w, float h) {
    const ViewerDrawState& viewer = MainViewerDrawState();
    return PictureMapping{x, y, w, h, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation};
}

}  // namespace

// Walks the edges p to q, the last one closing back to the first, keeping each p inside and adding
// a point where an edge crosses the line. An empty polygon gives an empty result.
std::vector<ZonePoint> ClipPolygonToHalfPlane(const std::vector<ZonePoint>& polygon, const HalfPlane& plane) {
    std::vector<ZonePoint> out;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const ZonePoint& p = polygon[i];
        const ZonePoint& q = polygon[(i + 1) % n];
        const float fp = plane.a * p.x + plane.b * p.y + plane.c;
        const float fq = plane.a * q.x + plane.b * q.y + plane.c;
        if (fp >= 0.0f) out.push_back(p);
        if ((fp >= 0.0f) != (fq >= 0.0f)) {
            // The signs differ here, so the divisor is never zero: fp = 3 and fq = -1 give s =
            // 0.75, three quarters of the way to q.
            const float s = fp / (fp - fq);
            out.push_back(ZonePoint{p.x + s * (q.x - p.x), p.y + s * (q.y - p.y)});
        }
    }
    return out;
}

HalfPlane WipeBSideHalfPlane(bool keep_b, float threshold, float angle, const PictureMapping& picture) {
    const WipeHalfPlanes sides = WipeSides(picture, angle, threshold);
    return keep_b ? sides.b : sides.a;
}

std::vector<ZonePoint> PictureBSide(const PictureMapping& p, float angle, float threshold) {
    const std::vector<ZonePoint> corners{{p.x, p.y}, {p.x + p.w, p.y}, {p.x + p.w, p.y + p.h}, {p.x, p.y + p.h}};
    return ClipPolygonToHalfPlane(corners, WipeBSideHalfPlane(true, threshold, angle, p));
}

int32_t AcceptRowDropOnPicture(MainLoopState& state, float x, float y, float w, float h) {
    // The size check also guards the divisions by w and h below.
    if (DraggedPlaylistRowNow() < 0 || w <= 1.0f || h <= 1.0f) return -1;
    const PictureMapping picture = PictureOf(x, y, w, h);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float u = (mouse.x - x) / w, v = (mouse.y - y) / h;
    const float threshold = WipePositionForView(static_cast<AbView>(state.ab_view), state.wipe_position);
    const bool inside = u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
    // Over another viewer item (the wipe line, its handle) the drop is that item's, not B's.
    const int32_t item = ViewerItemUnderPointer();
    const bool free = item < 0 || item == kOverlayEmptyBHint;
    const bool on_b = inside && free &&
                      PointShowsB(state.ab_compare_on, 1, u, v, threshold, state.wipe_angle, picture.flip_x,
                                  picture.flip_y, picture.rotation);
    const std::vector<ZonePoint> zone = PictureBSide(picture, state.wipe_angle, threshold);
    std::vector<float> points;
    for (const ZonePoint& point : zone) {
        points.push_back(point.x);
        points.push_back(point.y);
    }
    // The target spans the whole picture, while the polygon narrows it to B's side; its count is
    // in points, half the number of floats.
    const RowDropResult drop =
        PlaylistRowDropTarget("##PlaylistRowOnPicture", x, y, x + w, y + h, on_b ? kRowDropPictureB : kRowDropNone,
                              points.data(), static_cast<int32_t>(zone.size()), UiScale());
    if (drop.hovered) NoteRowHoversTrackB();
    return drop.row;
}
