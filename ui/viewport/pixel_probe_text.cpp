#include "ui/viewport/pixel_probe_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// "1/2" for the usual proxy steps, else two decimals.
std::string ScaleText(float scale) {
    const float inverse = 1.0f / scale;
    const float whole = std::round(inverse);
    if (whole >= 2.0f && std::fabs(inverse - whole) < 1e-3f) return "1/" + std::to_string(static_cast<int>(whole));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(scale));
    return text;
}

}  // namespace

std::string ProbeText(const float rgb[3], float scale) {
    char text[96];
    std::snprintf(text, sizeof text, "R: %.4f\nG: %.4f\nB: %.4f", static_cast<double>(rgb[0]),
                  static_cast<double>(rgb[1]), static_cast<double>(rgb[2]));
    std::string out = text;
    const bool black = rgb[0] < 0.001f && rgb[1] < 0.001f && rgb[2] < 0.001f;
    const bool white = rgb[0] > 0.999f && rgb[1] > 0.999f && rgb[2] > 0.999f;
    if (black) out += "\nBlack (0.0)";
    if (white) out += "\nWhite (1.0)";
    if (scale > 0.0f && scale < 0.999999f) out += "\npreview (" + ScaleText(scale) + ")";
    return out;
}

bool ProbeOnLight(const float rgb[3]) { return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2] > 0.5f; }

double ProbeShownUntil(double last_move, double original_at) { return std::max(last_move, original_at) + 3.0; }
