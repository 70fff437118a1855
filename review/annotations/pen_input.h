#pragma once
// Pen input: a tablet's pen on X11 (pen_tablet.h), or a script impersonating
// a pen through the "pen" member of "debug-mouse"; either's pressure shapes
// brush lines.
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
