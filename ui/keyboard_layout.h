#pragma once
// Key codes and the keyboard layout in use: what each key types, so that
// shortcuts read the way the user's keyboard is printed.
//
// Key codes are the named-key numbers that "keymap.json" stores (512 Tab ...
// 631 the extra ISO key beside left Shift). A layout is keyed by the physical
// key, named by its position on a US keyboard.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr int32_t kKeyTab = 512;
inline constexpr int32_t kKeyDelete = 522;
inline constexpr int32_t kKeyEscape = 526;
inline constexpr int32_t kKey0 = 536;   // to kKey0 + 9
inline constexpr int32_t kKeyA = 546;   // to kKeyA + 25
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
inline constexpr int32_t kKeyKeypadDecimal = 622;
inline constexpr int32_t kKeyOem102 = 631;

// What one physical key types: each text one character (UTF-8) or empty.
struct KeyCaps {
    std::string plain;
    std::string shifted;
    std::string alt_gr;
    bool dead_plain = false;
    bool dead_shifted = false;
    bool dead_alt_gr = false;

    bool operator==(const KeyCaps&) const = default;
};

struct KeyboardLayout {
    std::string name;
    std::string source;  // "reference table", "reference table, DOVRANE_KEYBOARD_LAYOUT" or "XKB"
    bool has_alt_gr = false;
    std::string keypad_decimal = ".";  // what the keypad's decimal key types
    std::map<int32_t, KeyCaps> keys;
};

// The 48 keys whose character depends on the layout, in keyboard row order.
const std::array<int32_t, 48>& LayoutDependentKeys();

// The PC set-1 scan code of a layout-dependent key at its US position; 0 for others.
int32_t ScanCodeOfKey(int32_t key);

enum class ReferenceLayoutKind { Us = 0, French = 1, German = 2, UnitedKingdom = 3 };

// The built-in tables of four common layouts.
KeyboardLayout ReferenceLayout(ReferenceLayoutKind kind);
KeyboardLayout UsReferenceLayout();

// "us", "en-us", "qwerty"; "fr", "fr-fr", "azerty"; "de", "de-de", "qwertz";
// "uk", "gb", "en-gb" (any case); none for anything else.
std::optional<ReferenceLayoutKind> ParseLayoutName(const std::string& text);

// The reference layout `wanted` names (the value of DOVRANE_KEYBOARD_LAYOUT),
// else the X server's layout read through XKB, else US.
KeyboardLayout ChooseKeyboardLayout(const char* wanted);

// The layout in use: DOVRANE_KEYBOARD_LAYOUT's reference layout when it
// names one, else the X server's layout read through XKB, else US. Built on
// the first call. Main thread.
const KeyboardLayout& KeyboardLayoutTable();

// Grows by one at every build of the layout in use.
uint64_t KeyboardLayoutBuilds();

// True when the layout's key at the US backslash position types something
// other than a backslash: an ISO keyboard.
bool IsIsoLayout(const KeyboardLayout& layout);

// The key code a one-byte text names (digits, letters of either case and the
// eleven punctuation characters ` - = [ ] \ , ; ' . /); `fallback` otherwise.
int32_t KeyFromChar(int32_t fallback, const std::string& text);

// The physical keys that produce `key` on the layout, in row order.
std::vector<int32_t> LayoutKeysFor(const KeyboardLayout& layout, int32_t key);

// The label printed on a physical key: its digit, or its plain character in
// capitals when that is a letter whose capital is what Shift types.
std::string PhysicalKeyLabel(const KeyboardLayout& layout, int32_t physical);

// The interface library's own name of a key ("Tab", "LeftArrow", "F11",
// "Keypad1", "Backslash", ...); empty for a code that names no key.
std::string NamedKeyName(int32_t key);

// The key's label on the layout: the label of the key that types it, else
// its own name (the arrows without "Arrow": "Left"), else "Unknown".
std::string KeyLabelOnLayout(const KeyboardLayout& layout, int32_t key);
