#pragma once
// The measured paint settings bar: its width, where its group separators
// stand, and the two buttons at its end (the presets and the close button).
// Positions are x from the bar's left edge, in pixels.
#include <array>
#include <optional>
#include <vector>

struct PaintBarLayout {
    float width = 0.0f;
    std::vector<float> separators;
    float presets_x = 0.0f, presets_width = 0.0f;
    float close_x = 0.0f, close_width = 0.0f;

    bool operator==(const PaintBarLayout&) const = default;
};

// Closes the measured bar: a separator after its last group, the presets
// button and the close button (34 px squares at `scale`, a scale that is not
// positive or not a number counting as 1), and the new width. `measured` is
// moved into `result`, lists included, and left empty; returns `result`.
PaintBarLayout& AppendPaintBarEndButtons(PaintBarLayout& result, PaintBarLayout& measured, float scale);

// The form the floating bar takes in the room it has: the fullest of its
// three forms that fits, widest first: the tool buttons' names and the
// values' labels, then the names without the labels, then neither (the tool
// buttons show their glyphs). When even the narrowest is wider than the room,
// the bar is drawn at its narrowest and does not fit.
struct PaintBarForm {
    bool tool_names = true;
    bool labels = true;
    bool fits = true;
    bool operator==(const PaintBarForm&) const = default;
};

// `widths` the bar's whole width in each form, fullest first; `room` the
// width the viewer leaves it, 0 (or less) for no limit.
PaintBarForm ChoosePaintBarForm(const std::array<float, 3>& widths, float room);

// The viewer as a floating bar keeps to it: its left and top edges, and the
// right and bottom lines the bar stays short of; `margin` is how far in from
// the viewer's left and top a bar that came back is put.
struct PaintBarRoom {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    float margin = 0.0f;
};

// Where a bar at `x`, `y`, `width` x `height` goes when it sticks out past
// any side of the viewer (the viewer narrowed under it, or its rows
// wrapped): back inside, the left and top winning when it is larger than
// the room. Empty when it lies inside.
std::optional<std::array<float, 2>> PaintBarBackInside(const PaintBarRoom& room, float x, float y, float width,
                                                       float height);
