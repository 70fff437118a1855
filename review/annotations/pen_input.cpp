#include "review/annotations/pen_input.h"

#include <cmath>

#include <nlohmann/json.hpp>

AutomationPen& AutomationPenState() {
    static AutomationPen pen;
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

float SamplePenPressure(bool pointer_active) {
    AutomationPen& pen = AutomationPenState();
    if (!pointer_active) pen = AutomationPen{};
    if (!pen.active || !pen.has_pressure) return -1.0f;
    return std::min(std::round(pen.pressure * 1024.0f), 1024.0f) / 1024.0f;
}
