#pragma once
// The measured paint settings bar: its width, where its group separators
// stand, and the two buttons at its end (the presets and the close button).
// Positions are x from the bar's left edge, in pixels.
#include <array>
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
// four forms that fits, widest first: the tool buttons' names and the
// values' labels, then the names without the labels, then neither (the tool
// buttons show their glyphs), then folded (the tools behind one button of
// the tool in hand, the colours behind one of the current colour). When even
// the folded form is wider than the room, the bar is drawn folded and does
// not fit.
struct PaintBarForm {
    bool tool_names = true;
    bool labels = true;
    bool fits = true;
    bool folded = false;
    bool operator==(const PaintBarForm&) const = default;
};

// `widths` the bar's whole width in each form, fullest first; `room` the
// width the viewer leaves it, 0 (or less) for no limit.
PaintBarForm ChoosePaintBarForm(const std::array<float, 4>& widths, float room);
