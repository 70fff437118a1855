/*
 * Merges two pen sources, the automation pen held here and the tablet pen, into one pressure and
 * one eraser-end answer. ParsePenArgument fills the automation pen, which overrides the tablet
 * while it is active; SampleOf resets it once the script's pointer is out of use. FollowEraserEnd
 * turns the eraser-end answer into a tool number, with its memory between calls held in the
 * EraserEnd passed in.
 */
#include "review/annotations/pen_input.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "review/annotations/pen_tablet.h"

AutomationPen& AutomationPenState() {
    static AutomationPen pen;
    DOVRANE_MAIN_THREAD_STATIC(pen);
    return pen;
}

bool ParsePenArgument(const nlohmann::json& value, std::string& error) {
    if (value.is_boolean() && !value.get<bool>()) {
        AutomationPenState() = AutomationPen{};
        return true;
    }
    if (!value.is_object()) {
        error = R"('pen' must be false or an object {"pressure": 0..1, "eraser": bool, "barrel": bool})";
        return false;
    }
    // Built aside and stored after the last check, so a bad member leaves the previous pen whole.
    // Members left out take their defaults, not the values of an earlier call.
    AutomationPen pen;
    pen.active = true;
    if (auto pressure = value.find("pressure"); pressure != value.end()) {
        const bool fine = pressure->is_number() && std::isfinite(pressure->get<double>()) &&
                          pressure->get<double>() >= 0.0 && pressure->get<double>() <= 1.0;
        if (!fine) {
            error = "'pen.pressure' must be a number from 0 to 1";
            return false;
        }
        pen.pressure = pressure->get<float>();
        pen.has_pressure = true;
    }
    for (const char* key : {"eraser", "barrel"}) {
        auto flag = value.find(key);
        if (flag == value.end()) continue;
        if (!flag->is_boolean()) {
            error = std::string("'pen.") + key + "' must be true or false";
            return false;
        }
        (std::string(key) == "eraser" ? pen.eraser : pen.barrel) = flag->get<bool>();
    }
    AutomationPenState() = pen;
    return true;
}

namespace {

float& LastWidth() {
    static float width = -1.0f;
    DOVRANE_MAIN_THREAD_STATIC(width);
    return width;
}

float SampleOf(bool pointer_active) {
    AutomationPen& pen = AutomationPenState();
    if (!pointer_active) pen = AutomationPen{};
    // An active script pen without pressure gives -1 and does not fall through to the tablet. A
    // pressure of 0.3 scales to 307.2 and comes out as 307/1024.
    if (pen.active) return pen.has_pressure ? std::min(std::round(pen.pressure * 1024.0f), 1024.0f) / 1024.0f : -1.0f;
    // The tablet's contact may be read a moment after the press: a pen
    // pressing on it already reports pressure.
    const TabletPen& tablet = TabletPenState();
    if (tablet.present && tablet.has_pressure && (tablet.in_contact || tablet.pressure > 0.0f)) return tablet.pressure;
    return -1.0f;
}

}  // namespace

float SamplePenPressure(bool pointer_active) { return LastWidth() = SampleOf(pointer_active); }

float LastPenWidth() { return LastWidth(); }

EraserEnd& PenEraserEnd() {
    static EraserEnd end;
    DOVRANE_MAIN_THREAD_STATIC(end);
    return end;
}

// With tool 0, the first touching call stores 0 in back_to and returns 5. After the lift, calls
// keep returning the current tool while busy is set, and the first one without it returns 0.
int32_t FollowEraserEnd(EraserEnd& end, bool touching, bool busy, int32_t tool) {
    constexpr int32_t kEraser = 5;
    if (touching) {
        if (end.on) return tool;
        end.on = true;
        end.back_to = tool;
        return kEraser;
    }
    if (!end.on || busy) return tool;
    end.on = false;
    // A tool other than 5 was picked during the touch and stays. If the Eraser was already the
    // tool before, there is nothing to bring back.
    if (tool != kEraser || end.back_to == kEraser) return tool;
    return end.back_to;
}

bool EraserEndTouches(bool pointer_active, bool left_down) {
    const AutomationPen& script = AutomationPenState();
    if (pointer_active && script.active) return script.eraser && left_down;
    const TabletPen& tablet = TabletPenState();
    return tablet.present && tablet.eraser && (tablet.in_contact || left_down);
}
