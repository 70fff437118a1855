#include "ui/toolkit/shared_helpers.h"

#include <algorithm>
#include <cmath>

#include "ui/keyboard_layout.h"
#include "ui/keymap.h"
#include "ui/shortcut_label.h"

namespace {

constexpr int32_t kToggleFullscreenCommand = 5;
constexpr int kEscapeKey = 526;
constexpr size_t kMaxVersionDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t DigitsValue(std::string_view text, size_t from) {
    int32_t value = 0;
    for (size_t i = from; i < text.size() && i - from < kMaxVersionDigits && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

int32_t VersionNumberOf(std::string_view text) {
    if (text.empty()) return -1;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == 'v' || text[i] == 'V') && IsDigit(text[i + 1])) return DigitsValue(text, i + 1);
    }
    if (std::all_of(text.begin(), text.end(), IsDigit)) return DigitsValue(text, 0);
    return -1;
}

int32_t ScaleSize(int32_t size, float factor) {
    if (factor == 1.0f) return size;
    const float scaled = std::round(static_cast<float>(size) * factor);
    // Compared as a float: NaN, 0 and anything past the 32-bit range keep the size.
    if (!(scaled > 0.0f) || scaled >= 2147483648.0f) return size;
    return static_cast<int32_t>(scaled);
}

std::string ShortcutLabelSkippingEscape(bool skip_escape) {
    KeyBinding primary = BindingOf(PrimaryKeymap(), kToggleFullscreenCommand);
    KeyBinding secondary = BindingOf(SecondaryKeymap(), kToggleFullscreenCommand);
    if (skip_escape) {
        if (primary.key == kEscapeKey) primary = KeyBinding{};
        if (secondary.key == kEscapeKey) secondary = KeyBinding{};
        if (primary.key == 0 && secondary.key == 0) return "";
    }
    return FormatShortcutPair(primary, secondary, KeyboardLayoutTable(), ShortcutModifierNames());
}
