#pragma once
// Pen input. X11 tablets are not read in this build (the pen is the mouse,
// pressure unknown), but a script can impersonate a pen through the "pen"
// member of "debug-mouse": its pressure shapes brush lines as a tablet's would.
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
// value when no pen pressure is known. `pointer_active`: a script's pointer is
// in use; without it the automation pen is put down.
float SamplePenPressure(bool pointer_active);
