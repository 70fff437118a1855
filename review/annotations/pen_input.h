#pragma once
// Pen input: a tablet's pen on X11 (pen_tablet.h), or a script impersonating
// a pen through the "pen" member of "debug-mouse"; either's pressure shapes
// brush lines.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct AutomationPen {
    bool active = false;
    bool eraser = false;
    bool barrel = false;
    bool has_pressure = false;
    float pressure = 1.0f;
};
AutomationPen& AutomationPenState();

// false resets the pen; an object sets it. False with the error text (and the
// pen unchanged) for any other value.
bool ParsePenArgument(const nlohmann::json& value, std::string& error);

// The pen's pressure for the brush (0..1, in 1/1024 steps), or a negative
// value when no pen pressure is known (a mouse: the brush takes 1). The
// script's pen wins over the tablet. `pointer_active`: a script's pointer is
// in use; without it the automation pen is put down.
float SamplePenPressure(bool pointer_active);
// The last value SamplePenPressure gave (-1 at start and for a mouse).
float LastPenWidth();

// Turning the pen over: while its eraser end touches, the Eraser is the tool;
// on the first frame it no longer touches (no button held or just released)
// the tool it replaced comes back, unless the user chose another meanwhile.
struct EraserEnd {
    bool on = false;
    int32_t back_to = -1;
};
// The tool to use from now on (the current one when nothing changes).
int32_t FollowEraserEnd(EraserEnd& end, bool touching, bool busy, int32_t tool);
// The one eraser end of the process.
EraserEnd& PenEraserEnd();

// Whether the pen (the script's, else the tablet's) touches with its eraser end.
bool EraserEndTouches(bool pointer_active, bool left_down);
