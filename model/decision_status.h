#pragma once
// The vocabulary of a row's review decision: its words, labels, captions and
// status icons, the last both as strokes for the screen and as inline SVG for
// the HTML reports. Every view, message and report takes its words from here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 0 pending, 1 approved, 2 not approved (`PlaylistItem::status`).
using DecisionStatus = int32_t;

// "pending", "approved" or "not_approved" (whole text, case-sensitive) give
// 0, 1 or 2; anything else gives -1.
DecisionStatus DecisionStatusFromId(std::string_view word);
// The word of 0..2; the empty text for any other value.
std::string DecisionStatusId(DecisionStatus status);
// "Approved" for 1, "Not Approved" for 2, "Pending" for anything else.
std::string DecisionStatusLabel(DecisionStatus status);

// "clock", "check" or "cross"; 3 and above give "clock".
std::string StatusIconName(uint32_t index);

struct IconPolyline {
    std::vector<std::array<float, 2>> points;  // unit square, y downwards
    bool closed = false;
};

struct StatusIconShapeRecord {
    std::vector<IconPolyline> lines;
    float stroke_width = 0.0f;  // a fraction of the icon's size
};

StatusIconShapeRecord BuildStatusIconShape(uint32_t index);
// The shape built once per process; 3 and above give the clock.
const StatusIconShapeRecord& StatusIconShape(uint32_t index);

// The icon as one inline SVG element of `size` pixels square, stroked in
// `colour` (any SVG paint); one line of text.
std::string StatusIconSvg(uint32_t index, int32_t size, std::string_view colour);

// "[ Pending ]", "[ Approved ]" or "[ Not Approved ]" (a value outside 0..2
// reads "Pending"): the storyboard's title panels.
std::string DecisionBracketLabel(DecisionStatus status);
