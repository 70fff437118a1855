#include "ui/keyboard_layout.h"

#include <array>
#include <string_view>

namespace {

// The named keys from Tab (512) to Oem102 (631), in code order.
constexpr std::array<std::string_view, 120> kNamedKeys = {
    "Tab", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "PageUp", "PageDown", "Home", "End", "Insert",
    "Delete", "Backspace", "Space", "Enter", "Escape", "LeftCtrl", "LeftShift", "LeftAlt", "LeftSuper",
    "RightCtrl", "RightShift", "RightAlt", "RightSuper", "Menu", "0", "1", "2", "3", "4", "5", "6", "7", "8",
    "9", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24", "Apostrophe", "Comma",
    "Minus", "Period", "Slash", "Semicolon", "Equal", "LeftBracket", "Backslash", "RightBracket",
    "GraveAccent", "CapsLock", "ScrollLock", "NumLock", "PrintScreen", "Pause", "Keypad0", "Keypad1",
    "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9", "KeypadDecimal",
    "KeypadDivide", "KeypadMultiply", "KeypadSubtract", "KeypadAdd", "KeypadEnter", "KeypadEqual", "AppBack",
    "AppForward", "Oem102",
};

std::string UpperAsciiLetter(const std::string& text) {
    if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') return std::string(1, static_cast<char>(text[0] - 32));
    return text;
}

}  // namespace

KeyboardLayout UsReferenceLayout() {
    KeyboardLayout layout;
    layout.name = "US (QWERTY)";
    for (int32_t i = 0; i < 26; ++i) layout.keys[kKeyA + i] = std::string(1, static_cast<char>('a' + i));
    for (int32_t i = 0; i < 10; ++i) layout.keys[kKey0 + i] = std::string(1, static_cast<char>('0' + i));
    layout.keys[kKeyGraveAccent] = "`";
    layout.keys[kKeyMinus] = "-";
    layout.keys[kKeyEqual] = "=";
    layout.keys[kKeyLeftBracket] = "[";
    layout.keys[kKeyRightBracket] = "]";
    layout.keys[kKeyBackslash] = "\\";
    layout.keys[kKeySemicolon] = ";";
    layout.keys[kKeyApostrophe] = "'";
    layout.keys[kKeyComma] = ",";
    layout.keys[kKeyPeriod] = ".";
    layout.keys[kKeySlash] = "/";
    return layout;
}

const KeyboardLayout& KeyboardLayoutTable() {
    static const KeyboardLayout layout = UsReferenceLayout();
    return layout;
}

std::string NamedKeyName(int32_t key) {
    const int64_t index = static_cast<int64_t>(key) - kKeyTab;
    if (index < 0 || index >= static_cast<int64_t>(kNamedKeys.size())) return {};
    return std::string(kNamedKeys[static_cast<size_t>(index)]);
}

std::string KeyLabelOnLayout(const KeyboardLayout& layout, int32_t key) {
    const auto found = layout.keys.find(key);
    if (found != layout.keys.end() && !found->second.empty()) return UpperAsciiLetter(found->second);
    const std::string name = NamedKeyName(key);
    return name.empty() ? "Unknown" : name;
}
