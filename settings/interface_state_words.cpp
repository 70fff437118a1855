/*
 * Maps two preferences between their stored words and numbers, with unknown words ending at
 * "interaction" or "auto". The A/B words are lowered before comparison, while the F13 to F24 words
 * must match exactly.
 */
#include "settings/interface_state_words.h"

#include <string>

#include "foundation/text.h"

bool ParseAbLabelMode(std::string_view word, int32_t& mode) {
    const std::string lowered = ToLowerAscii(word);
    if (lowered == "always") mode = kAbLabelAlways;
    else if (lowered == "interaction")
        mode = kAbLabelOnInteraction;
    else if (lowered == "never")
        mode = kAbLabelNever;
    else
        return false;
    return true;
}

int32_t AbLabelModeFromText(std::string_view word) {
    int32_t mode = kAbLabelOnInteraction;
    // The result is ignored because a failed parse leaves the default set above.
    ParseAbLabelMode(word, mode);
    return mode;
}

const char* AbLabelModeName(int32_t mode) {
    if (mode == kAbLabelAlways) return "always";
    if (mode == kAbLabelNever) return "never";
    return "interaction";
}

int32_t ParseF13F24Row(std::string_view word) {
    if (word == "shown") return 1;
    if (word == "hidden") return 2;
    return 0;
}

const char* F13F24RowName(int32_t row) {
    if (row == 1) return "shown";
    if (row == 2) return "hidden";
    return "auto";
}
