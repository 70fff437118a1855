#pragma once
// Commits the paint tools' edit under way from outside the viewer's window: a
// session message or a proposal's chip that takes drawings away does it
// first, or a later commit of that edit would bring them back.
#include <cstdint>
#include <string>

struct MainLoopState;

// Commits the edit under way with a reason. A track below 0 takes the edit on
// screen; otherwise only an edit on that track and frame goes.
void FlushPaintEditUnderWay(const MainLoopState& state, int32_t track, int32_t frame, const std::string& reason);
