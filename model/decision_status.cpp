/*
 * Turns a decision or icon number into its word, label, icon name and icon shape. The shapes are
 * built once in unit coordinates, and StatusIconSvg scales them by 100 into its view box. Numbers
 * outside the range fall back to pending or the clock, except in DecisionStatusId, which gives an
 * empty text.
 */
#include "model/decision_status.h"

#include <cmath>
#include <cstdio>

namespace {

// The position in each table is the status number, so all three must keep the same order.
constexpr std::array<const char*, 3> kWords = {"pending", "approved", "not_approved"};
constexpr std::array<const char*, 3> kLabels = {"Pending", "Approved", "Not Approved"};
constexpr std::array<const char*, 3> kIconNames = {"clock", "check", "cross"};

// The status is signed and may be the -1 of a failed lookup, so this must come before it is used
// as an index.
bool IsDecision(DecisionStatus status) { return status >= 0 && status <= 2; }

IconPolyline Open(std::vector<std::array<float, 2>> points) { return {std::move(points), false}; }

}  // namespace

DecisionStatus DecisionStatusFromId(std::string_view word) {
    for (int32_t i = 0; i < 3; ++i)
        if (word == kWords[i]) return i;
    return -1;
}

std::string DecisionStatusId(DecisionStatus status) { return IsDecision(status) ? kWords[status] : ""; }

std::string DecisionStatusLabel(DecisionStatus status) {
    return status == 1 || status == 2 ? kLabels[status] : kLabels[0];
}

// The index is unsigned: a status of -1 converted to it becomes a huge number and lands on the
// clock.
std::string StatusIconName(uint32_t index) { return kIconNames[index < 3 ? index : 0]; }

StatusIconShapeRecord BuildStatusIconShape(uint32_t index) {
    StatusIconShapeRecord shape;
    if (index == 1) {
        // With y downwards, the tick falls to its low point at 0.78 and then rises to the right.
        shape.lines.push_back(Open({{0.14f, 0.54f}, {0.40f, 0.78f}, {0.86f, 0.24f}}));
        shape.stroke_width = 0.15f;
    } else if (index == 2) {
        shape.lines.push_back(Open({{0.22f, 0.22f}, {0.78f, 0.78f}}));
        shape.lines.push_back(Open({{0.78f, 0.22f}, {0.22f, 0.78f}}));
        shape.stroke_width = 0.15f;
    } else {
        IconPolyline circle;
        circle.closed = true;
        const double two_pi = 2.0 * 3.14159265358979323846;
        // Twenty points 18 degrees apart: i = 0 gives (0.9, 0.5) and i = 5 gives (0.5, 0.9), the
        // bottom. The first point is not repeated, since `closed` joins the ends. With half the
        // 0.11 stroke added, the ring reaches 0.955 and stays inside the unit square.
        for (int i = 0; i < 20; ++i)
            circle.points.push_back({static_cast<float>(0.5 + 0.4 * std::cos(two_pi * i / 20)),
                                     static_cast<float>(0.5 + 0.4 * std::sin(two_pi * i / 20))});
        shape.lines.push_back(std::move(circle));
        shape.lines.push_back(Open({{0.5f, 0.27f}, {0.5f, 0.5f}, {0.67f, 0.6f}}));
        shape.stroke_width = 0.11f;
    }
    return shape;
}

const StatusIconShapeRecord& StatusIconShape(uint32_t index) {
    // A local static is built on the first call, even with several threads calling, so the
    // returned reference stays valid until the process ends.
    static const std::array<StatusIconShapeRecord, 3> shapes = {BuildStatusIconShape(0), BuildStatusIconShape(1),
                                                                BuildStatusIconShape(2)};
    return shapes[index < 3 ? index : 0];
}

std::string StatusIconSvg(uint32_t index, int32_t size, std::string_view colour) {
    const StatusIconShapeRecord& shape = StatusIconShape(index);
    char number[64];
    // A width of 0.15 becomes "15", in the units of the 100 by 100 view box; `size` changes only
    // the outer width and height.
    std::snprintf(number, sizeof number, "%.0f", shape.stroke_width * 100.0);
    std::string svg = "<svg class='status-icon status-icon-" + StatusIconName(index) + "' width='" +
                      std::to_string(size) + "' height='" + std::to_string(size) +
                      "' viewBox='0 0 100 100' style='vertical-align:-0.15em' aria-hidden='true' fill='none' stroke='" +
                      std::string(colour) + "' stroke-width='" + number +
                      "' stroke-linecap='round' stroke-linejoin='round'>";
    for (const IconPolyline& line : shape.lines) {
        // A polygon joins its last point to the first by itself; a polyline stays open.
        svg += line.closed ? "<polygon points='" : "<polyline points='";
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            // The tick comes out as "14.0,54.0 40.0,78.0 86.0,24.0", with a space before every
            // point but the first.
            std::snprintf(number, sizeof number, "%s%.1f,%.1f", i == 0 ? "" : " ", line.points[i][0] * 100.0,
                          line.points[i][1] * 100.0);
            svg += number;
        }
        svg += "'/>";
    }
    return svg + "</svg>";
}

std::string DecisionBracketLabel(DecisionStatus status) { return "[ " + DecisionStatusLabel(status) + " ]"; }
