#pragma once
// The viewer's hit list each frame: the items drawn over the picture add
// their shapes while they are drawn; after them the main loop finds the item
// under the pointer, keeps the press on it and shows that item's cursor.
// Main thread.
#include <cstdint>

#include <imgui.h>
#include <nlohmann/json_fwd.hpp>

struct MainLoopState;
struct SessionUiRect;

// The interface library's cursor for a hit cursor kind (hand, move, else the arrow).
ImGuiMouseCursor CursorKindToImGui(int32_t kind);

// The empty-B hint's shape: B's empty part of the picture, where a double
// click asks for B's file and a dropped row still goes on B.
void AddEmptyBHintShape(const SessionUiRect& empty_side, float ui_scale);

// The item of the frame's list under the pointer now, -1 for none.
int32_t ViewerItemUnderPointer();

// After every item has drawn: the press state and the cursor. `viewer_hovered`:
// the pointer is over the viewer and not taken by a window above it.
void TrackHitShapePress(bool viewer_hovered);

// A left press that began on one of the items is still held: the picture's
// own drags leave the pointer to it.
bool ViewerHitShapeHeld();

// "status" viewport "hit": the frame's list and the press state.
nlohmann::json ViewerHitJson();
