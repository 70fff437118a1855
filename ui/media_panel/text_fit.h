#pragma once
// Shortening texts to a pixel width with a trailing ellipsis.
#include <string>

struct ImFont;

// FitCaption's rule: whole UTF-8 characters cut from the end until the rest
// plus "…" fits; a text that already fits (or is empty) comes back unchanged. `cut`, when
// given, tells whether anything was removed. A null font means the current one.
std::string FitTextToWidth(const std::string& text, ImFont* font, float size, float max_width, bool* cut = nullptr);
