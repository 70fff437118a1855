#pragma once
// The left button on the viewport's picture when no drawing tool takes it:
// a click plays or pauses, a double-click goes full screen, a drag scrubs.
// Also hides the pointer when it rests over the picture.
struct PlayerLoop;
struct PictureClickState;
struct GradeDragModes;

// Inside the viewport window, after the drawings had their turn;
// `divider_has_pointer`: the A/B divider is hovered or dragged this frame.
void RunViewportPictureClicks(PlayerLoop& loop, bool divider_has_pointer);
// While a grade drag mode is on, the pointer shows the drag runs left and right.
void ShowGradeDragCursor(const GradeDragModes& modes);
// After the drawings: the brush's or eraser's reach around the pointer.
void DrawBrushCursor(const PlayerLoop& loop);
// Last in the viewport window: the system cursor goes after 3 s at rest.
void HideRestingPointer(PlayerLoop& loop);
// The window-clock time the mouse last moved (noted each tick by the callers).
double LastMouseMoveAt();
void NoteMouseMove();
// Whether the pointer still stands where a menu or popup had it when it
// closed: the click that chose an item (or dismissed the popup) was the
// popup's, so the viewer takes the pointer as not on the picture until it
// moves. Call once a frame.
bool PointerLeftByPopup();
