/*
 * Builds the pixel readout's text and decides its colour side, its lifetime and its box, each from
 * the arguments alone. The placing step ranks four boxes around the pointer by how the covering
 * windows meet them, and gives an empty box when even the best is touched.
 */
#include "ui/viewport/pixel_probe_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

namespace {

// "1/2" for the usual proxy steps, else two decimals.
std::string ScaleText(float scale) {
    const float inverse = 1.0f / scale;
    const float whole = std::round(inverse);
    // The tolerance absorbs float rounding: 0.25 gives 1/4, while 0.4 has the inverse 2.5 and
    // prints as 0.40.
    if (whole >= 2.0f && std::fabs(inverse - whole) < 1e-3f) return "1/" + std::to_string(static_cast<int>(whole));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(scale));
    return text;
}

float OverlapArea(const ScreenRect& a, const ScreenRect& b) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    // Both sides are tested because two negative ones would multiply to a positive area.
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// Where covers overlap each other the shared part counts twice, which is enough for ranking boxes.
float CoveredArea(const ScreenRect& box, const std::vector<ScreenRect>& covers) {
    float area = 0.0f;
    for (const ScreenRect& cover : covers)
        if (!cover.IsEmpty()) area += OverlapArea(box, cover);
    return area;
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
    // A scale of 0 or less gets no note, which also keeps `ScaleText` from dividing by zero.
    if (scale > 0.0f && scale < 0.999999f) out += "\npreview (" + ScaleText(scale) + ")";
    return out;
}

bool ProbeOnLight(const float rgb[3]) { return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2] > 0.5f; }

double ProbeShownUntil(double last_move, double original_at) { return std::max(last_move, original_at) + 3.0; }

ScreenRect PlaceProbeReadout(float x, float y, float width, float height, const ScreenRect& room,
                             const std::vector<ScreenRect>& covers) {
    constexpr float kOffset = 15.0f;
    const float lefts[2] = {x + kOffset, x - kOffset - width};
    const float tops[2] = {y + kOffset, y - kOffset - height};
    // A clear side first, one that stands where it was asked before one
    // pushed into the room (that one slides under the pointer).
    using Rank = std::tuple<bool, bool, float>;
    ScreenRect best;
    Rank best_rank{true, true, std::numeric_limits<float>::max()};
    for (const float top : tops)
        for (const float left : lefts) {
            const float x0 = KeptInSpan(left, width, room.x0, room.x1);
            const float y0 = KeptInSpan(top, height, room.y0, room.y1);
            const ScreenRect box{x0, y0, x0 + width, y0 + height};
            const float covered = CoveredArea(box, covers);
            // Tuples compare left to right and false sorts before true: an uncovered box that was
            // pushed beats a covered one that was not, and the area only settles ties.
            const Rank rank{covered > 0.0f, x0 != left || y0 != top, covered};
            // Strictly less keeps the earlier box on a tie, so below right wins when all four are
            // clear and unmoved.
            if (rank < best_rank) {
                best = box;
                best_rank = rank;
            }
        }
    // Half a readout under a window reads as other values: none is better.
    return std::get<0>(best_rank) ? ScreenRect{} : best;
}
