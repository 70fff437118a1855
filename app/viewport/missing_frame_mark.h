#pragma once
// The mark over a frame that has no picture (its file is missing or cannot
// be read): the viewer shows the decode's empty stand-in under the frame's
// number and says so in the middle of the picture, paused, stepping or
// playing. Main thread, inside the viewer window after the picture.
#include <cstdint>
#include <string>

struct MainLoopState;
struct DisplayedFramesState;

// "Frame 1010 missing" for the frame numbered `display_number`.
std::string MissingFrameMarkText(int32_t display_number);

void DrawMissingFrameMark(const MainLoopState& state, const DisplayedFramesState& shown);

// "status" viewport "missing_mark": the mark of the last frame drawn, "" when none.
std::string MissingFrameMarkShown();
