#pragma once
// Who takes the Escape key among the painting features: the pen's quick menu,
// a typed paint value, an open list of the paint bar, a select gesture under
// way, the selection, then the select bar. The paint snapshot reports the record of the last Escape and
// the paint features' own records in "paint_over".
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct PaintToolParts;
struct KeyboardReading;

struct PaintEscapeRecord {
    std::string taken_for = "none";  // "none", "pen_menu", "field", "bar_list", "gesture", "selection" or "select_bar"
    int64_t frame = -1;              // the interface frame of the last Escape press
};

// The facts the decision reads, so it can be tried without a window.
struct PaintEscapeFacts {
    int64_t now = 0;                  // the interface frame
    int64_t pen_menu_frame = -100;    // the frame the pen's quick menu was last drawn open
    bool typing = false;              // a paint value's field is open
    int64_t escape_frame = -100;      // the frame typing last ended with Escape
    int64_t typed_closed_frame = -1;  // the frame the last typing ended
    int64_t bar_list_frame = -100;    // the frame the paint bar was last drawn with a list open
    bool gesture = false;             // a select gesture is under way
    bool selected = false;            // drawings are selected
    bool select_bar = false;          // the select tool is in hand with its bar
};
// What takes the press, "none" when no painting feature does.
std::string PaintEscapeTaker(const PaintEscapeFacts& facts);

// Once per interface frame, before the player's own Escape handling: true
// when a painting feature took this frame's Escape (and did its part).
bool HandlePaintEscape(const PaintToolParts& parts, const KeyboardReading& keys);

// The records of the paint features that "paint_over" reports besides its
// main members: "field", "field_closed", "escape", "overlay_controls",
// "hold"."drawn" and "index_builds", "masks"."warmed_total", "kept_for_notes"
// and "live", and "selection"."pivot_custom", "last_press" and "let_go".
void AddPaintFeatureRecords(nlohmann::json& paint_over, bool picture_hovered, int64_t now);
