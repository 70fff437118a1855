#pragma once
// Key codes and the keyboard layout in use: what each key types, so that
// shortcuts read the way the user's keyboard is printed.
//
// Key codes are the interface library's named-key numbers, the numbers that
// "keymap.json" stores (512 Tab ... 631 the extra ISO key beside left Shift).
#include <cstdint>
#include <map>
#include <string>

inline constexpr int32_t kKeyTab = 512;
inline constexpr int32_t kKeyEscape = 526;
inline constexpr int32_t kKey0 = 536;  // to kKey0 + 9
inline constexpr int32_t kKeyA = 546;  // to kKeyA + 25
inline constexpr int32_t kKeyF1 = 572;  // to kKeyF1 + 23
inline constexpr int32_t kKeyApostrophe = 596;
inline constexpr int32_t kKeyComma = 597;
inline constexpr int32_t kKeyMinus = 598;
inline constexpr int32_t kKeyPeriod = 599;
inline constexpr int32_t kKeySlash = 600;
inline constexpr int32_t kKeySemicolon = 601;
inline constexpr int32_t kKeyEqual = 602;
inline constexpr int32_t kKeyLeftBracket = 603;
inline constexpr int32_t kKeyBackslash = 604;
inline constexpr int32_t kKeyRightBracket = 605;
inline constexpr int32_t kKeyGraveAccent = 606;
inline constexpr int32_t kKeyOem102 = 631;

struct KeyboardLayout {
    std::string name;
    // Per key code, the text (UTF-8) the key types without modifiers; empty
    // when it types nothing printable. A key the layout does not map has no entry.
    std::map<int32_t, std::string> keys;
};

// The US (QWERTY) reference layout.
KeyboardLayout UsReferenceLayout();

// The layout in use; the US reference layout until the system's layout is read.
// Main thread.
const KeyboardLayout& KeyboardLayoutTable();

// The interface library's own name of a key ("Tab", "LeftArrow", "F11",
// "Keypad1", "Backslash", ...); empty for a code that names no key.
std::string NamedKeyName(int32_t key);

// The key's label on the layout: what it types (letters in capitals) when the
// layout maps it, else its own name, else "Unknown".
std::string KeyLabelOnLayout(const KeyboardLayout& layout, int32_t key);
