#pragma once
// The viewer's on-picture controls (the wipe line and its handle, ...) as the
// interface frame drew them, so a script or a popover that must keep clear
// of them knows where they are and how far they take the pointer.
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

inline constexpr int32_t kOverlayCursorHand = 1;
inline constexpr int32_t kOverlayCursorMove = 2;

struct OverlayControl {
    int32_t kind = 0;
    int32_t shape = kOverlayRect;
    // Screen pixels: a rect's corners, a band's two end points, a circle's centre twice.
    std::array<float, 4> rect{};
    float radius = 0.0f;  // a rect's corner radius, a circle's radius
    float reach = 0.0f;   // how far from the shape the control still takes the pointer
    int32_t cursor = 0;   // 1 hand, 2 move, else the arrow
};

// The list of the current interface frame: it starts empty in each new frame.
std::vector<OverlayControl>& FrameOverlayControls(int64_t frame);

OverlayControl& AddHitShape(std::vector<OverlayControl>& list, int32_t kind, float x0, float y0, float x1,
                                      float y1, float scale, int32_t cursor);
void AddWipeHitShapes(std::vector<OverlayControl>& list, float x0, float y0, float x1, float y1, float handle_x,
                            float handle_y, bool handle_shown, float scale);

// {"frame", "pressed", "controls": [{"kind", "shape", "cursor", "rect", "radius", "reach"}]}, names for the
// numbers; the list of the last frame that recorded one (empty when that is older than the last frame).
nlohmann::json OverlayControlsJson(int64_t now, bool pointer_pressed);
