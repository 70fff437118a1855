#pragma once
// The left button on the viewport's picture when no drawing tool takes it:
// a click plays or pauses, a double-click goes full screen, a drag scrubs.
// Also hides the pointer when it rests over the picture.
#include <functional>

struct ClipFacts;
struct GLFWwindow;
struct KeyboardCommandState;
struct MainLoopState;
struct PlaybackOutlets;
struct PlaybackToolbarOutput;
struct ViewportPictureState;
struct PictureClickState;
struct GradeDragModes;

// Inside the viewport window, after the drawings had their turn;
// `divider_has_pointer`: the A/B divider is hovered or dragged this frame.
// What the clicks read and change of the running player. A click's play or
// pause goes the toolbar's way, which the loop carries out.
struct PictureClickInputs {
    MainLoopState& state;
    const ViewportPictureState& picture;
    const KeyboardCommandState& keys;
    const ClipFacts& facts;
    PlaybackOutlets& outlets;
    bool full_screen;
    std::function<void(const PlaybackToolbarOutput&)> apply_toolbar;
};

void RunViewportPictureClicks(const PictureClickInputs& parts, bool divider_has_pointer);
// While a grade drag mode is on, the pointer shows the drag runs left and right.
void ShowGradeDragCursor(const GradeDragModes& modes);
// After the drawings: the brush's or eraser's reach around the pointer.
void DrawBrushCursor(const MainLoopState& state, const ViewportPictureState& picture);
// Last in the viewport window: the system cursor goes after 3 s at rest.
void HideRestingPointer(const MainLoopState& state, GLFWwindow* window);
// The window-clock time the mouse last moved (noted each tick by the callers).
double LastMouseMoveAt();
void NoteMouseMove();
// Whether the pointer still stands where a menu or popup had it when it
// closed: the click that chose an item (or dismissed the popup) was the
// popup's, so the viewer takes the pointer as not on the picture until it
// moves. Call once a frame.
bool PointerLeftByPopup();
