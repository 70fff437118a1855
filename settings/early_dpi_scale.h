#pragma once
// The interface scale, read before the interface and its fonts exist.
#include <string_view>

// The settings file's member the scale is kept in, as its entry in the
// catalogue (settings/preference_declarations.cpp) names it too.
inline constexpr const char* kDpiScaleKey = "dpi_scale";

// The saved interface scale, or 0 for none. Never fails: a missing or
// unreadable file, a missing key or a value outside 0.5..4 all give 0, and
// the start-up then keeps the default scale.
float ReadEarlyDpiScale();

// The same reading of the file's whole text. It ignores the JSON structure on
// purpose (the file is not parsed this early): the first `"dpi_scale"`
// anywhere counts, followed by a colon and a decimal number.
float EarlyDpiScaleFromText(std::string_view text);
