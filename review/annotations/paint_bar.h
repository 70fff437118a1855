#pragma once
// The floating paint bar over the viewer: the drawing tools, the colours and
// the size, opacity and softness of new drawings, the hold of new drawings,
// undo, redo and clear of the frame, showing or hiding the drawings, the onion
// skin with its settings, and the named presets.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/item_rect.h"

struct PaintBarContext {
    float left = 0.0f;  // where the bar first shows: the viewer's bottom-left corner
    float bottom = 0.0f;
    int32_t* tool = nullptr;  // the main loop's paint tool (-1 none or Select)
    bool* select_mode = nullptr;
    int32_t undo_depth = 0;
    int32_t redo_depth = 0;
    int32_t strokes = 0;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> clear;
    // The onion skin's or a preset's change is saved at once.
    std::function<void()> save_now;
    // A circle on the picture the popovers keep clear of (the wipe divider's handle).
    bool keep_clear = false;
    float clear_x = 0.0f, clear_y = 0.0f, clear_radius = 0.0f;
    float scale = 1.0f;  // the interface scale of the bar's end buttons
    // The viewer's left edge and width: the bar's rows wrap to stay 10 x scale
    // inside its right side (no limit while the width is 0).
    float viewer_x = 0.0f, viewer_width = 0.0f, viewer_height = 0.0f;
    // Moves the bar to (place_x, place_y) this frame.
    bool place = false;
    float place_x = 0.0f, place_y = 0.0f;
};

// True when the bar is shown: a drawing tool or the select tool is in hand;
// its close button puts the tool down.
bool PaintBarShown(int32_t tool, bool select_mode);
void DrawPaintColorBar(const PaintBarContext& context);

// Where the bar and its parts were last drawn, for the status report.
struct PaintBarItem {
    std::string item;   // "brush", "undo", "size", ...
    std::string group;  // "tool", "color", "settings", "display", "history"
    ItemRect rect;
    bool operator==(const PaintBarItem&) const = default;
};

struct PaintBarSwatch {
    std::string label;
    std::array<float, 4> colour{};
    ItemRect rect;
    bool operator==(const PaintBarSwatch&) const = default;
};

struct PaintBarReport {
    int64_t frame = -1;  // the interface frame it was drawn in; -1 never
    ItemRect rect;
    std::vector<PaintBarItem> items;
    std::vector<PaintBarSwatch> swatches;
    int32_t undo_state = 0, redo_state = 0, clear_state = 0;  // 0 unavailable, 1 available, 2 hovered
    int32_t undo_steps = 0, redo_steps = 0, strokes = 0;
    std::vector<std::string> open_popovers;
    std::string tool_tooltip;  // the tool tooltip shown in this draw, empty when none
    ItemRect close;            // the close button at the bar's end
    ItemRect presets_popover;
    int64_t presets_popover_frame = -1;
    int64_t history_frame = -1;  // the last frame the essential row drew the history
    ItemRect grip;               // the handle at the bar's left that drags it
    bool grip_hovered = false;
    bool dragging = false;  // the grip is held and the bar has moved
    // The width the viewer leaves the bar (its sides less the margins); 0 when
    // it sets no limit. The bar takes the fullest of its forms that keeps
    // within it: the tool buttons' names and the values' labels drop as room
    // shortens, then the tools and the swatches fold behind a button each;
    // `fits` is false when even the folded form is wider, and its rows then
    // wrap to stay within the room.
    float room_width = 0.0f;
    bool tool_names_shown = true;
    bool labels_shown = true;
    bool fits = true;
    bool folded = false;
    bool operator==(const PaintBarReport&) const = default;
};

// Where the floating bar stands: dragged by its grip to `moved_place`, or at
// its home place (the viewer's lower left corner), where a double-click on
// the grip sends it back. Not kept between runs.
struct PaintBarPlace {
    bool moved = false;
    float moved_x = 0.0f, moved_y = 0.0f;
    float home_x = 0.0f, home_y = 0.0f;
    bool operator==(const PaintBarPlace&) const = default;
};
const PaintBarPlace& CurrentPaintBarPlace();

// At the Essential level the viewer's toolbar holds the tools; the paint bar
// shrinks to a row under it with the rest: the drawing settings while a
// drawing tool is in hand, the selection modes, the history, show or hide and
// the presets. Drawn in its own window with its top-left corner at (x, y).
inline constexpr const char* kPaintToolsEssentialRowName = "Paint Tools Essential Row";
void DrawPaintBarEssentialRow(const PaintBarContext& context, float x, float y);

struct EssentialPaintRowReport {
    int64_t frame = -1;  // the interface frame it was drawn in; -1 never
    ItemRect rect;
    std::vector<PaintBarItem> items;
    bool operator==(const EssentialPaintRowReport&) const = default;
};
const EssentialPaintRowReport& LastEssentialPaintRow();

const PaintBarReport& LastPaintBarReport();

// Closes the bar's open lists (tools, palette, onion settings, presets) the
// next time it is drawn: an Escape pressed over one takes it away and leaves
// the tool in hand.
void ClosePaintBarLists();
// The interface frame the bar last drew one of those lists open; -100 never.
int64_t PaintBarListOpenFrame();
