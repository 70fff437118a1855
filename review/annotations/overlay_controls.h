#pragma once
// The viewer's on-picture controls (the wipe line and its handle, the empty-B
// hint, ...) as the interface frame drew them: the main loop asks which one is
// under the pointer (the one drawn last wins), keeps the press on it and picks
// the cursor; a script or a popover that must keep clear of them reads them.
#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr int32_t kOverlayWipeLine = 0;
inline constexpr int32_t kOverlayWipeHandle = 1;
inline constexpr int32_t kOverlayEmptyBHint = 2;
inline constexpr int32_t kOverlayReducedBadge = 3;
inline constexpr int32_t kOverlayLevelsPicker = 4;

inline constexpr int32_t kOverlayRect = 0;
inline constexpr int32_t kOverlayCircle = 1;
inline constexpr int32_t kOverlayBand = 2;  // a segment with a reach on both sides

inline constexpr int32_t kOverlayCursorArrow = 0;
inline constexpr int32_t kOverlayCursorHand = 1;
inline constexpr int32_t kOverlayCursorMove = 2;

struct HitShape {
    int32_t item = 0;
    int32_t shape = kOverlayRect;
    // Screen pixels: a rect's corners (smaller first), a band's two end points, a circle's centre twice.
    std::array<float, 4> rect{};
    float radius = 0.0f;  // a circle's radius
    float reach = 0.0f;   // how far from the shape the control still takes the pointer
    int32_t cursor = kOverlayCursorArrow;

    bool Contains(float x, float y) const;
};

// The list of the current interface frame: it starts empty in each new frame.
std::vector<HitShape>& FrameOverlayControls(int64_t frame);

// Read between frames: the list of this frame or the one before, else none.
std::vector<HitShape> RecentOverlayControls(int64_t now);

HitShape& AddRectHitShape(std::vector<HitShape>& list, int32_t item, float x0, float y0, float x1, float y1,
                          float scale, int32_t cursor);
void AddWipeHitShapes(std::vector<HitShape>& list, float x0, float y0, float x1, float y1, float handle_x,
                      float handle_y, bool handle_shown, float scale);

// The index of the last shape that holds the point, or -1.
int32_t HitTestShapes(const std::vector<HitShape>& list, float x, float y);
// The item of the shape at `index`, -1 outside the list.
int32_t HitItemAt(const std::vector<HitShape>& list, int32_t index);
int32_t HitShapeCursor(const std::vector<HitShape>& list, int32_t index);
// The cursor an item asks for: move for the wipe, the hand for the hint, badge and picker.
int32_t HitItemCursor(int32_t item);
// "wipe_line", "wipe_handle", "empty_b_hint", "reduced_badge", "levels_picker"; "" for anything else.
const char* HitItemName(int32_t item);

// Which item a left press went to, kept while the button stays down.
struct ViewerPressState {
    bool held = false;
    int32_t pressed_item = -1;
    int32_t pointer_item = -1;  // the item of the last press, kept after the release

    // `continue_press`: this press carries on the last one (the second click
    // of a double click), so it keeps the item even when that moved away.
    bool Update(const std::vector<HitShape>& list, int32_t index, bool pressed_now, bool button_down,
                bool continue_press);
};

bool IsSingleClick(bool clicked, bool double_click);
bool PressTargetValid(int32_t index, bool pressed_now, bool continue_press, const ViewerPressState& state);
bool HasPressTarget(const ViewerPressState& state, int32_t index, bool active);

// {"items": [{"kind", "shape", "rect", "radius", "reach", "cursor"}], "press_held", "press_kind", "pointer_kind"}.
nlohmann::json HitStateJson(const std::vector<HitShape>& list, const ViewerPressState& state);

// {"frame", "pressed", "controls": [...]} for the paint report: the list of the
// last frame that recorded one (empty when that is older than the last frame).
nlohmann::json OverlayControlsJson(int64_t now, bool pointer_pressed);
