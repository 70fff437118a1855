#pragma once
// A graphics tablet's pen on X11, read through XInput2: the pen devices are
// the pointers with an "Abs Pressure" valuator, and their raw events give the
// pressure, the contact and the eraser end. Raw events reach every client
// whatever grab is active, so the pressure keeps flowing while the viewer
// holds the button during a line. Any other pointer leaves the pen absent,
// and the brush then takes pressure 1.
#include <cstdint>
#include <string>
#include <vector>

// The pen as the last pointer event left it.
struct TabletPen {
    bool present = false;     // the last pointer event came from a pen
    bool in_contact = false;  // the pen touches the tablet
    bool eraser = false;      // the eraser end
    bool barrel = false;      // a barrel button is held
    bool has_pressure = false;
    float pressure = 1.0f;  // 0..1 in 1/1024 steps; 1 without a reading
};
TabletPen& TabletPenState();
// The last right-button press came from a pen (its barrel button), not a mouse.
bool& RightClickFromPen();

// A valuator's value as a pressure 0..1 in 1/1024 steps; negative when the
// range is empty or the value is not a number.
float PressureFromValuator(double value, double min, double max);

// What a pointer device is to the pen code.
struct PenDevice {
    int32_t id = -1;
    int32_t pressure_valuator = -1;  // -1: not a pen
    double min = 0.0, max = 0.0;
    bool eraser = false;  // the tablet driver's eraser device
};
// A device is a pen when one of its valuators is labelled "Abs Pressure"; the
// eraser end comes as its own device whose name ends in "eraser".
PenDevice ClassifyPointerDevice(int32_t id, const std::string& name, const std::vector<std::string>& valuator_labels,
                                const std::vector<std::pair<double, double>>& ranges);

// One raw pointer event: its device (null for one that is no pen), the
// pressure valuator's value when the event carries it, and a button change
// (0 none; +n pressed, -n released). A right-button press also says whether a
// pen made it (`RightClickFromPen`).
void ApplyPenEvent(TabletPen& pen, const PenDevice* device, const double* pressure_value, int32_t button_change);

// The handles of `current` that are neither null nor in `remembered`, in
// order; `remembered` becomes `current`.
std::vector<uintptr_t> NewWindowHandles(const std::vector<uintptr_t>& current, std::vector<uintptr_t>& remembered);

struct GLFWwindow;
// The X11 window id of a window of the interface; 0 when there is none.
uintptr_t NativeWindowOf(GLFWwindow* window);

// Starts reading the pen for the given native windows (X11 window ids): the
// first time a window is seen the raw pointer events of its screen are
// selected. Returns how many windows are marked so far (0 without XInput2).
int32_t MarkPenWindows(const std::vector<uintptr_t>& windows);
// Takes the pen events that arrived since the last call (once per interface frame).
void PollTabletPen();
