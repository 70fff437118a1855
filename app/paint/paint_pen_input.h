#pragma once
// The pen as the paint tools see it: the tablet's pen read on the player's
// window, or the script's while it drives the pointer; the pen's eraser end,
// which takes the Eraser while it touches; and the pen's member of the status
// answer.
#include <nlohmann/json_fwd.hpp>

#include "review/annotations/pen_tablet.h"

struct GLFWwindow;
struct MainLoopState;

// Marks the player's window for pen events and reads the tablet's pen.
void UpdatePenInput(GLFWwindow* window);
// The pen the paint tools see: the script's while it drives the pointer, else the tablet's.
TabletPen PenOnScreen();
// The pen's eraser end picks the Eraser while it touches, and gives the tool back.
void FollowPenEraserEnd(MainLoopState& state);
// The pen and its quick menu for the status answer's "paint_over".
nlohmann::json PenSnapshotJson();
