#include "review/annotations/overlay_controls.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace {

struct FrameControls {
    int64_t frame = -1;
    std::vector<OverlayControl> list;
};

FrameControls& Controls() {
    static FrameControls controls;  // main thread
    return controls;
}

const char* OverlayKindName(int32_t kind) {
    switch (kind) {
        case kOverlayWipeLine: return "wipe_line";
        case kOverlayWipeHandle: return "wipe_handle";
        case kOverlayEmptyBHint: return "empty_b_hint";
        case kOverlayReducedBadge: return "reduced_badge";
        case kOverlayLevelsPicker: return "levels_picker";
        default: return "unknown";
    }
}

const char* OverlayShapeName(int32_t shape) {
    return shape == kOverlayCircle ? "circle" : shape == kOverlayBand ? "band" : "rect";
}

const char* OverlayCursorName(int32_t cursor) {
    return cursor == kOverlayCursorHand ? "hand" : cursor == kOverlayCursorMove ? "move" : "arrow";
}

}  // namespace

std::vector<OverlayControl>& FrameOverlayControls(int64_t frame) {
    FrameControls& controls = Controls();
    if (controls.frame != frame) {
        controls.frame = frame;
        controls.list.clear();
    }
    return controls.list;
}

OverlayControl& AddHitShape(std::vector<OverlayControl>& list, int32_t kind, float x0, float y0, float x1,
                                      float y1, float scale, int32_t cursor) {
    OverlayControl control;
    control.kind = kind;
    control.shape = kOverlayRect;
    control.rect = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    control.radius = std::round(6.0f * scale);
    control.cursor = cursor;
    list.push_back(control);
    return list.back();
}

void AddWipeHitShapes(std::vector<OverlayControl>& list, float x0, float y0, float x1, float y1, float handle_x,
                            float handle_y, bool handle_shown, float scale) {
    list.push_back({kOverlayWipeLine, kOverlayBand, {x0, y0, x1, y1}, 0.0f, 20.0f, kOverlayCursorMove});
    const float radius = handle_shown ? std::round(scale * 40.0f * 0.5f) : 10.0f;
    list.push_back({kOverlayWipeHandle, kOverlayCircle, {handle_x, handle_y, handle_x, handle_y}, radius,
                    std::round(scale * 6.0f), kOverlayCursorMove});
}

nlohmann::json OverlayControlsJson(int64_t now, bool pointer_pressed) {
    const FrameControls& controls = Controls();
    // Read between frames: the list of this frame or the one before is current.
    const bool current = controls.frame >= 0 && controls.frame + 1 >= now;
    nlohmann::json list = nlohmann::json::array();
    if (current)
        for (const OverlayControl& control : controls.list)
            list.push_back({{"kind", OverlayKindName(control.kind)},
                            {"shape", OverlayShapeName(control.shape)},
                            {"cursor", OverlayCursorName(control.cursor)},
                            {"rect", {control.rect[0], control.rect[1], control.rect[2], control.rect[3]}},
                            {"radius", control.radius},
                            {"reach", control.reach}});
    return {{"frame", current ? controls.frame : -1}, {"pressed", pointer_pressed}, {"controls", std::move(list)}};
}
