#pragma once
// Whether a switch's text (an environment variable, a setting) says yes.
#include <string_view>

// Blanks removed wherever they stand and lower-cased: "1", "true", "yes" or "on".
bool IsTruthyText(std::string_view text);
