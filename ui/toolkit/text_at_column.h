#pragma once
// Wrapped text that starts at a screen column of the current line and wraps
// within a given width, in one colour; the colour and wrap are restored.
#include <cstdint>
#include <string_view>

void TextAtColumn(std::string_view text, float x, float wrap_width, uint32_t colour);
