/*
 * Keeps the shapes of the controls laid over the picture for one frame at a time and answers which
 * one the pointer is on. FrameOverlayControls hands out the list to fill, RecentOverlayControls a
 * copy to test, and HitTestShapes an index into it for the item, the cursor and ViewerPressState.
 * An index means something only together with the list it came from. The JSON functions report the
 * same state by name.
 */
#include "platform/main_thread.h"
#include "review/annotations/overlay_controls.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

struct FrameControls {
    int64_t frame = -1;
    std::vector<HitShape> list;
};

FrameControls& Controls() {
    static FrameControls controls;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(controls);
    return controls;
}

bool RecentFrame(int64_t now) {
    const FrameControls& controls = Controls();
    // Accepts the list of this frame or the one before, so hits can be tested before the new list
    // is filled: a list from frame 10 serves at 10 and 11, not at 12.
    return controls.frame >= 0 && controls.frame + 1 >= now;
}

const char* ShapeName(int32_t shape) {
    return shape == kOverlayCircle ? "circle" : shape == kOverlayBand ? "band" : "rect";
}

const char* CursorName(int32_t cursor) {
    return cursor == kOverlayCursorHand ? "hand" : cursor == kOverlayCursorMove ? "move" : "arrow";
}

// A band's rect holds two end points, not sorted corners. The pointer is projected onto the line
// and held between the ends; a band of no length is measured as a point.
float DistanceToSegment(const HitShape& band, float x, float y) {
    const float dx = band.rect[2] - band.rect[0], dy = band.rect[3] - band.rect[1];
    const float length2 = dx * dx + dy * dy;
    float t = 0.0f;
    if (length2 > 0.0f) t = std::clamp(((x - band.rect[0]) * dx + (y - band.rect[1]) * dy) / length2, 0.0f, 1.0f);
    return std::hypot(x - (band.rect[0] + t * dx), y - (band.rect[1] + t * dy));
}

nlohmann::json ShapesJson(const std::vector<HitShape>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const HitShape& shape : list)
        out.push_back({{"kind", HitItemName(shape.item)},
                       {"shape", ShapeName(shape.shape)},
                       {"cursor", CursorName(shape.cursor)},
                       {"rect", {shape.rect[0], shape.rect[1], shape.rect[2], shape.rect[3]}},
                       {"radius", shape.radius},
                       {"reach", shape.reach}});
    return out;
}

}  // namespace

bool HitShape::Contains(float x, float y) const {
    switch (shape) {
        case kOverlayRect: {
            // Both distances are 0 inside the rect, so the reach adds a margin with rounded
            // corners. Around 0, 0, 10, 10 with reach 6, the point 13, 14 hits (9 + 16 = 25
            // against 36) and 15, 15 misses with 50. The corners must be sorted.
            const float dx = std::max({rect[0] - x, 0.0f, x - rect[2]});
            const float dy = std::max({rect[1] - y, 0.0f, y - rect[3]});
            return dx * dx + dy * dy <= reach * reach;
        }
        // The centre is the rect's first pair; the second pair is not read.
        case kOverlayCircle: return std::hypot(x - rect[0], y - rect[1]) <= radius + reach;
        case kOverlayBand: return DistanceToSegment(*this, x, y) < reach;
        default: return false;
    }
}

std::vector<HitShape> RecentOverlayControls(int64_t now) {
    return RecentFrame(now) ? Controls().list : std::vector<HitShape>{};
}

std::vector<HitShape>& FrameOverlayControls(int64_t frame) {
    FrameControls& controls = Controls();
    // The first request of a new frame empties the list, and later ones in the same frame add to
    // it. The reference always names the same vector, so what it shows changes with the frame.
    if (controls.frame != frame) {
        controls.frame = frame;
        controls.list.clear();
    }
    return controls.list;
}

// Takes the corners in any order and sorts them, as Contains needs. The returned reference lets
// the caller adjust the stored shape, but holds only until the next push, which may move the
// vector's storage.
HitShape& AddRectHitShape(std::vector<HitShape>& list, int32_t item, float x0, float y0, float x1, float y1,
                          float scale, int32_t cursor) {
    HitShape shape;
    shape.item = item;
    shape.shape = kOverlayRect;
    shape.rect = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    shape.reach = std::round(6.0f * scale);
    shape.cursor = cursor;
    list.push_back(shape);
    return list.back();
}

void AddWipeHitShapes(std::vector<HitShape>& list, float x0, float y0, float x1, float y1, float handle_x,
                      float handle_y, bool handle_shown, float scale) {
    // Pushed before the handle because HitTestShapes searches from the back: where the two
    // overlap, the handle wins. The 20 pixel reach does not follow the scale.
    list.push_back({kOverlayWipeLine, kOverlayBand, {x0, y0, x1, y1}, 0.0f, 20.0f, kOverlayCursorMove});
    // At scale 2 a shown handle has radius 40 and answers up to 52 pixels from its centre, its
    // reach of 12 included. A hidden one keeps a radius of 10 at any scale.
    const float radius = handle_shown ? std::round(scale * 20.0f) : 10.0f;
    list.push_back({kOverlayWipeHandle,
                    kOverlayCircle,
                    {handle_x, handle_y, handle_x, handle_y},
                    radius,
                    std::round(scale * 6.0f),
                    kOverlayCursorMove});
}

int32_t HitTestShapes(const std::vector<HitShape>& list, float x, float y) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].Contains(x, y)) return static_cast<int32_t>(i);
    return -1;
}

int32_t HitItemAt(const std::vector<HitShape>& list, int32_t index) {
    // Tests the range as well as the sign, because an index may come from a longer, earlier list.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].item : -1;
}

int32_t HitShapeCursor(const std::vector<HitShape>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].cursor
                                                                  : kOverlayCursorArrow;
}

int32_t HitItemCursor(int32_t item) {
    switch (item) {
        case kOverlayWipeLine:
        case kOverlayWipeHandle: return kOverlayCursorMove;
        case kOverlayEmptyBHint:
        case kOverlayReducedBadge:
        case kOverlayLevelsPicker: return kOverlayCursorHand;
        default: return kOverlayCursorArrow;
    }
}

const char* HitItemName(int32_t item) {
    switch (item) {
        case kOverlayWipeLine: return "wipe_line";
        case kOverlayWipeHandle: return "wipe_handle";
        case kOverlayEmptyBHint: return "empty_b_hint";
        case kOverlayReducedBadge: return "reduced_badge";
        case kOverlayLevelsPicker: return "levels_picker";
        default: return "";
    }
}

// Follows a press through three fields: held lasts while the button stays down, pressed_item is
// dropped with it, and pointer_item outlives the release until a new press replaces or clears it.
// A button that went down beside the controls never becomes held by moving onto one, since only
// the pressed_now branch sets it.
bool ViewerPressState::Update(const std::vector<HitShape>& list, int32_t index, bool pressed_now, bool button_down,
                              bool continue_press) {
    const bool on = index >= 0 && static_cast<size_t>(index) < list.size();
    // A continued press that misses all shapes still belongs to the item pressed last, for example
    // when the pointer slipped off it between two clicks. Without an earlier item there is nothing
    // to carry.
    const bool carry = pressed_now && continue_press && pointer_item >= 0;
    if (pressed_now) {
        held = on || carry;
        if (on) pressed_item = pointer_item = list[static_cast<size_t>(index)].item;
        else if (!carry)
            pressed_item = pointer_item = -1;
        else
            pressed_item = pointer_item;
        return held;
    }
    if (!button_down) held = false;
    if (!held) pressed_item = -1;
    return held;
}

bool IsSingleClick(bool clicked, bool double_click) { return clicked && !double_click; }

bool PressTargetValid(int32_t index, bool pressed_now, bool continue_press, const ViewerPressState& state) {
    if (index < 0) return false;
    // Refuses a shape only in the frame of a fresh press that is neither continued nor held;
    // hovering and later frames pass.
    return !(pressed_now && !continue_press && !state.held);
}

bool HasPressTarget(const ViewerPressState& state, int32_t index, bool active) {
    // The remembered item keeps this true after the release, even with the pointer off every
    // shape, until a press on nothing clears it.
    return active && (index >= 0 || state.pointer_item >= 0);
}

nlohmann::json HitStateJson(const std::vector<HitShape>& list, const ViewerPressState& state) {
    // The item names are empty strings when nothing is pressed, because HitItemName has no name
    // for -1.
    return {{"items", ShapesJson(list)},
            {"press_held", state.held},
            {"press_kind", HitItemName(state.pressed_item)},
            {"pointer_kind", HitItemName(state.pointer_item)}};
}

nlohmann::json OverlayControlsJson(int64_t now, bool pointer_pressed) {
    // An outdated list is reported as frame -1 with no controls, so the two fields agree.
    const bool current = RecentFrame(now);
    return {{"frame", current ? Controls().frame : -1},
            {"pressed", pointer_pressed},
            {"controls", ShapesJson(RecentOverlayControls(now))}};
}
