#pragma once
// The A/B wipe divider on the viewer: the pointer near it moves it (left
// drag), turns it (right drag around the handle) or steps its angle (double
// click); its line is drawn whenever the wipe line is switched on, its handle
// and label fade when the pointer rests or leaves the picture.
#include <optional>

#include <nlohmann/json_fwd.hpp>

class RAMCache;
struct ClipFacts;
struct MainLoopState;

// Inside the viewer window, before the drawings take the pointer. True while
// the divider has the pointer (near it or a gesture under way); `busy` (a
// drawing under way) keeps it from taking a new press. Its menu sets the
// frame locks in `cache`.
bool RunWipeDividerInput(MainLoopState& state, const ClipFacts& facts, RAMCache* cache, bool busy);
// Whether the divider had the pointer at its last input step (near it or a
// gesture under way); false outside the wipe.
bool WipeDividerHeld();
// After the drawings, so the divider stays on top of them.
void DrawWipeDivider(const MainLoopState& state);
// The handle's opacity after the last draw and whether it was wanted then (0, false outside the wipe).
struct WipeLineLook {
    float alpha = 0.0f;
    bool wanted = false;
};
WipeLineLook LastWipeLineLook();
// The two screen points of the wipe line for a picture at (x, y) of w by h on
// screen, with the viewer's flips and turn.
struct WipeSegment;
WipeSegment WipeLineEndPoints(float position, float angle, float x, float y, float w, float h);
// The handle's point on screen for a picture at `origin` of `size`: the pivot
// kept in picture space while the wipe's position and angle stand, so it
// follows the view's flips and turn.
struct PixelPoint;
PixelPoint WipeHandlePoint(const MainLoopState& state, PixelPoint origin, PixelPoint size);
// Whether the pointer at (x, y) is over track B: never with compare off or
// A alone, always with B alone; in the wipe, B's side of the line while over
// the picture, else whether edits go to B. With the viewer's flips and turn.
bool PointerShowsBAt(const MainLoopState& state, float x, float y);
// The same at the pointer's current place.
bool PointerShowsB(const MainLoopState& state);
// A point in the middle of track B's part of the compare picture on screen
// (its middle when the wipe leaves B too little); none with compare off or
// before the picture has a size.
std::optional<PixelPoint> TrackBSideCentre(const MainLoopState& state);
// The "wipe" object of "status": the wipe and its handle on screen, or null
// unless compare shows the split on a picture of some size.
nlohmann::json WipeHandleJson(const MainLoopState& state);
// The handle's circle with its reach, while the wipe shows; false otherwise.
bool WipeHandleCircle(const MainLoopState& state, float& x, float& y, float& radius);
