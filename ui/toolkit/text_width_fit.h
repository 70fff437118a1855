#pragma once
// Measuring texts and fitting one line into a width with an ellipsis, for
// title lines that must keep as much of their start as they can.
#include <functional>
#include <string>
#include <string_view>

struct ImFont;

// The width of `text` in `font` at `size`; a null font means the current one.
float TextWidthWith(ImFont* font, float size, std::string_view text);
// The width of `text` in the current font at its current size.
float TextWidth(std::string_view text);

// "…" when the current font has the glyph, else "...".
const char* EllipsisForCurrentFont();

using TextMeasure = std::function<float(std::string_view)>;

// The text itself when it fits `max_width`; "" when not even the ellipsis
// fits; otherwise the longest prefix ending at a character start whose width
// with the ellipsis is at most `max_width`, its trailing spaces removed, and
// the ellipsis. Widths grow with the prefix, so the prefix is found by a
// binary search over the character starts.
std::string FitTextWithEllipsis(std::string_view text, float max_width, std::string_view ellipsis,
                                const TextMeasure& width);
// The same measured with the current font.
std::string FitTextWithEllipsis(std::string_view text, float max_width, std::string_view ellipsis);
