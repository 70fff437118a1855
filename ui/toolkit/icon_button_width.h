#pragma once
// The width of an icon-and-label button, for laying out a row of them before
// any is drawn.
#include <string>

struct ImFont;

// round(2 x round(10 s) + (round(6 s) + icon size, when the icon size is
// above 0) + the label's width). `icon_size` is in pixels already; the label
// is measured in `font` at `text_size`, the current font and its size when
// null or not above 0. A scale not above 0 counts as 1. Needs a frame's font.
float IconButtonWidth(const std::string& label, float scale, float icon_size, ImFont* font = nullptr,
                      float text_size = 0.0f);
