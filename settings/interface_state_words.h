#pragma once
// The words that two text-valued interface preferences store.
#include <cstdint>
#include <string_view>

// When the A/B labels show: 0 "always", 1 "interaction", 2 "never".
inline constexpr int32_t kAbLabelAlways = 0;
inline constexpr int32_t kAbLabelOnInteraction = 1;
inline constexpr int32_t kAbLabelNever = 2;

// ASCII letter case ignored ("NEVER" is 2). False, and `mode` untouched, for any
// other word. Also serves the automation command that sets the mode.
bool ParseAbLabelMode(std::string_view word, int32_t& mode);
// The mode of a word; 1 (on interaction) for an unknown word.
int32_t AbLabelModeFromText(std::string_view word);
// "always" for 0, "never" for 2, "interaction" for anything else.
const char* AbLabelModeName(int32_t mode);

// The F13 to F24 row of the key map window: 0 "auto", 1 "shown", 2 "hidden".
// Letter case counts: "Shown" gives 0.
int32_t ParseF13F24Row(std::string_view word);
// "shown" for 1, "hidden" for 2, "auto" for anything else.
const char* F13F24RowName(int32_t row);
