/*
 * Tells which physical key stands for a wanted key on a keyboard layout and what its cap says.
 * Physical keys are named by their US position, and a KeyboardLayout maps each to the texts it
 * types plain, shifted and with AltGr. KeyboardLayoutTable chooses the layout once, from the
 * environment override, the server or the built-in US table, and keeps it in a static for the run.
 * LayoutKeysFor turns a wanted key into physical ones, PhysicalKeyLabel gives a key's cap text,
 * and KeyLabelOnLayout joins the two.
 */
#include "ui/keyboard_layout.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "platform/main_thread.h"
#include "ui/keyboard_layout_xkb.h"

namespace {

// The named keys from Tab (512) to Oem102 (631), in code order.
constexpr std::array<std::string_view, 120> kNamedKeys = {
    "Tab",
    "LeftArrow",
    "RightArrow",
    "UpArrow",
    "DownArrow",
    "PageUp",
    "PageDown",
    "Home",
    "End",
    "Insert",
    "Delete",
    "Backspace",
    "Space",
    "Enter",
    "Escape",
    "LeftCtrl",
    "LeftShift",
    "LeftAlt",
    "LeftSuper",
    "RightCtrl",
    "RightShift",
    "RightAlt",
    "RightSuper",
    "Menu",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "F13",
    "F14",
    "F15",
    "F16",
    "F17",
    "F18",
    "F19",
    "F20",
    "F21",
    "F22",
    "F23",
    "F24",
    "Apostrophe",
    "Comma",
    "Minus",
    "Period",
    "Slash",
    "Semicolon",
    "Equal",
    "LeftBracket",
    "Backslash",
    "RightBracket",
    "GraveAccent",
    "CapsLock",
    "ScrollLock",
    "NumLock",
    "PrintScreen",
    "Pause",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadDecimal",
    "KeypadDivide",
    "KeypadMultiply",
    "KeypadSubtract",
    "KeypadAdd",
    "KeypadEnter",
    "KeypadEqual",
    "AppBack",
    "AppForward",
    "Oem102",
};

constexpr int32_t Letter(char c) { return kKeyA + (c - 'A'); }
constexpr int32_t Digit(int d) { return kKey0 + d; }

// One row of a reference table; `dead` names the dead texts: "p" plain, "s" shifted, "a" AltGr.
struct Row {
    // The physical position by its US name, so the German row for Letter('Y') holds "z".
    int32_t key;
    const char* plain;
    const char* shifted;
    const char* alt_gr;
    const char* dead = "";
};

// Starts with all 26 letters as on US caps, then overwrites or adds the listed rows, so a table
// needs to list a letter only where it differs or has an AltGr text. A later row for the same key
// replaces the earlier entry whole, AltGr text and dead flags included.
KeyboardLayout LayoutWithLetters(const char* name, bool alt_gr, const char* keypad_decimal,
                                 std::initializer_list<Row> rows) {
    KeyboardLayout layout;
    layout.name = name;
    layout.source = "reference table";
    layout.has_alt_gr = alt_gr;
    layout.keypad_decimal = keypad_decimal;
    for (char c = 'A'; c <= 'Z'; ++c)
        layout.keys[Letter(c)] = KeyCaps{std::string(1, static_cast<char>(c - 'A' + 'a')), std::string(1, c), ""};
    for (const Row& row : rows) {
        // "ps", as on the German kKeyEqual row, marks the plain and shifted texts dead but not the
        // AltGr one.
        const std::string_view dead = row.dead;
        layout.keys[row.key] = KeyCaps{row.plain,
                                       row.shifted,
                                       row.alt_gr,
                                       dead.find('p') != std::string_view::npos,
                                       dead.find('s') != std::string_view::npos,
                                       dead.find('a') != std::string_view::npos};
    }
    return layout;
}

KeyboardLayout UsTable() {
    return LayoutWithLetters(
        "US (QWERTY)", false, "",
        {{kKeyGraveAccent, "`", "~", ""}, {Digit(1), "1", "!", ""},        {Digit(2), "2", "@", ""},
         {Digit(3), "3", "#", ""},        {Digit(4), "4", "$", ""},        {Digit(5), "5", "%", ""},
         {Digit(6), "6", "^", ""},        {Digit(7), "7", "&", ""},        {Digit(8), "8", "*", ""},
         {Digit(9), "9", "(", ""},        {Digit(0), "0", ")", ""},        {kKeyMinus, "-", "_", ""},
         {kKeyEqual, "=", "+", ""},       {kKeyLeftBracket, "[", "{", ""}, {kKeyRightBracket, "]", "}", ""},
         {kKeySemicolon, ";", ":", ""},   {kKeyApostrophe, "'", "\"", ""}, {kKeyBackslash, "\\", "|", ""},
         {kKeyOem102, "\\", "|", ""},     {kKeyComma, ",", "<", ""},       {kKeyPeriod, ".", ">", ""},
         {kKeySlash, "/", "?", ""}});
}

// Letters are listed here only to add their AltGr texts; plain and shifted match the defaults.
KeyboardLayout UnitedKingdomTable() {
    return LayoutWithLetters(
        "United Kingdom (QWERTY)", true, "",
        {{kKeyGraveAccent, "`", "¬", "¦"}, {Digit(1), "1", "!", ""},         {Digit(2), "2", "\"", ""},
         {Digit(3), "3", "£", ""},         {Digit(4), "4", "$", "€"},        {Digit(5), "5", "%", ""},
         {Digit(6), "6", "^", ""},         {Digit(7), "7", "&", ""},         {Digit(8), "8", "*", ""},
         {Digit(9), "9", "(", ""},         {Digit(0), "0", ")", ""},         {kKeyMinus, "-", "_", ""},
         {kKeyEqual, "=", "+", ""},        {Letter('E'), "e", "E", "é"},     {Letter('U'), "u", "U", "ú"},
         {Letter('I'), "i", "I", "í"},     {Letter('O'), "o", "O", "ó"},     {Letter('A'), "a", "A", "á"},
         {kKeyLeftBracket, "[", "{", ""},  {kKeyRightBracket, "]", "}", ""}, {kKeySemicolon, ";", ":", ""},
         {kKeyApostrophe, "'", "@", ""},   {kKeyBackslash, "#", "~", ""},    {kKeyOem102, "\\", "|", ""},
         {kKeyComma, ",", "<", ""},        {kKeyPeriod, ".", ">", ""},       {kKeySlash, "/", "?", ""}});
}

// Y and Z trade places: the key at US position Y types "z" and the one at Z types "y". Q, E and M
// are listed for their AltGr texts alone.
KeyboardLayout GermanTable() {
    return LayoutWithLetters("German (QWERTZ)", true, ",",
                             {{kKeyGraveAccent, "^", "°", "", "p"},
                              {Digit(1), "1", "!", ""},
                              {Digit(2), "2", "\"", "²"},
                              {Digit(3), "3", "§", "³"},
                              {Digit(4), "4", "$", ""},
                              {Digit(5), "5", "%", ""},
                              {Digit(6), "6", "&", ""},
                              {Digit(7), "7", "/", "{"},
                              {Digit(8), "8", "(", "["},
                              {Digit(9), "9", ")", "]"},
                              {Digit(0), "0", "=", "}"},
                              {kKeyMinus, "ß", "?", "\\"},
                              {kKeyEqual, "´", "`", "", "ps"},
                              {Letter('Q'), "q", "Q", "@"},
                              {Letter('E'), "e", "E", "€"},
                              {Letter('Y'), "z", "Z", ""},
                              {kKeyLeftBracket, "ü", "Ü", ""},
                              {kKeyRightBracket, "+", "*", "~"},
                              {kKeySemicolon, "ö", "Ö", ""},
                              {kKeyApostrophe, "ä", "Ä", ""},
                              {kKeyBackslash, "#", "'", ""},
                              {kKeyOem102, "<", ">", "|"},
                              {Letter('Z'), "y", "Y", ""},
                              {Letter('M'), "m", "M", "µ"},
                              {kKeyComma, ",", ";", ""},
                              {kKeyPeriod, ".", ":", ""},
                              {kKeySlash, "-", "_", ""}});
}

// The digit row types signs plain and digits shifted, yet those keys still count as digits in
// LayoutKeysFor and PhysicalKeyLabel. "m" sits at the US semicolon, and the US M position types a
// comma.
KeyboardLayout FrenchTable() {
    return LayoutWithLetters("French (AZERTY)", true, "",
                             {{kKeyGraveAccent, "²", "", ""},
                              {Digit(1), "&", "1", ""},
                              {Digit(2), "é", "2", "~", "a"},
                              {Digit(3), "\"", "3", "#"},
                              {Digit(4), "'", "4", "{"},
                              {Digit(5), "(", "5", "["},
                              {Digit(6), "-", "6", "|"},
                              {Digit(7), "è", "7", "`", "a"},
                              {Digit(8), "_", "8", "\\"},
                              {Digit(9), "ç", "9", "^"},
                              {Digit(0), "à", "0", "@"},
                              {kKeyMinus, ")", "°", "]"},
                              {kKeyEqual, "=", "+", "}"},
                              {Letter('Q'), "a", "A", ""},
                              {Letter('W'), "z", "Z", ""},
                              {Letter('E'), "e", "E", "€"},
                              {kKeyLeftBracket, "^", "¨", "", "ps"},
                              {kKeyRightBracket, "$", "£", "¤"},
                              {Letter('A'), "q", "Q", ""},
                              {kKeySemicolon, "m", "M", ""},
                              {kKeyApostrophe, "ù", "%", ""},
                              {kKeyBackslash, "*", "µ", ""},
                              {kKeyOem102, "<", ">", ""},
                              {Letter('Z'), "w", "W", ""},
                              {Letter('M'), ",", "?", ""},
                              {kKeyComma, ";", ".", ""},
                              {kKeyPeriod, ":", "/", ""},
                              {kKeySlash, "!", "§", ""}});
}

bool IsDigitKey(int32_t key) { return key >= kKey0 && key <= kKey0 + 9; }

// ASCII a-z and the two-byte Latin-1 letters à to þ (not ÷) in capitals.
std::string UpperCase(const std::string& text) {
    if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') return std::string(1, static_cast<char>(text[0] - 32));
    // In UTF-8 these letters are 0xC3 plus a second byte, with the capital 32 lower: é is C3 A9
    // and É is C3 89. The same step would turn ÷ into × and ÿ (0xBF) into ß, so both are left
    // alone.
    if (text.size() == 2 && static_cast<unsigned char>(text[0]) == 0xC3) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0xA0 && second <= 0xBE && second != 0xB7)
            return std::string{text[0], static_cast<char>(second - 32)};
    }
    return text;
}

struct CurrentLayout {
    KeyboardLayout layout;
    bool built = false;
    uint64_t builds = 0;
};

CurrentLayout& Current() {
    static CurrentLayout current;
    DOVRANE_MAIN_THREAD_STATIC(current);
    return current;
}

}  // namespace

// The first source that answers wins: a recognised name, then the server's layout, then the US
// table. A null or unrecognised name is no error and falls through to the server.
KeyboardLayout ChooseKeyboardLayout(const char* wanted) {
    if (wanted != nullptr) {
        if (const std::optional<ReferenceLayoutKind> kind = ParseLayoutName(wanted)) {
            KeyboardLayout layout = ReferenceLayout(*kind);
            // Replaces the source set by the table, so that a forced layout can be told from a
            // fallback.
            layout.source = "reference table, DOVRANE_KEYBOARD_LAYOUT";
            return layout;
        }
    }
    if (std::optional<KeyboardLayout> server = ServerKeyboardLayout()) return std::move(*server);
    return UsReferenceLayout();
}

// The order follows the keyboard's rows and decides the result where several keys match, since
// LayoutKeysFor keeps it and KeyLabelOnLayout falls back to the first. The size must follow the
// list: with too few entries std::array would fill up with key 0.
const std::array<int32_t, 48>& LayoutDependentKeys() {
    static const std::array<int32_t, 48> keys = {
        kKeyGraveAccent, Digit(1),      Digit(2),        Digit(3),         Digit(4),    Digit(5),    Digit(6),
        Digit(7),        Digit(8),      Digit(9),        Digit(0),         kKeyMinus,   kKeyEqual,   Letter('Q'),
        Letter('W'),     Letter('E'),   Letter('R'),     Letter('T'),      Letter('Y'), Letter('U'), Letter('I'),
        Letter('O'),     Letter('P'),   kKeyLeftBracket, kKeyRightBracket, Letter('A'), Letter('S'), Letter('D'),
        Letter('F'),     Letter('G'),   Letter('H'),     Letter('J'),      Letter('K'), Letter('L'), kKeySemicolon,
        kKeyApostrophe,  kKeyBackslash, kKeyOem102,      Letter('Z'),      Letter('X'), Letter('C'), Letter('V'),
        Letter('B'),     Letter('N'),   Letter('M'),     kKeyComma,        kKeyPeriod,  kKeySlash,
    };
    return keys;
}

int32_t ScanCodeOfKey(int32_t key) {
    static const std::map<int32_t, int32_t> codes = [] {
        std::map<int32_t, int32_t> table;
        // Digits run 1 to 9 and then 0 along the row: 1 gets 2, 9 gets 10, and 0 follows at 11
        // instead of preceding 1.
        for (int d = 1; d <= 9; ++d) table[Digit(d)] = d + 1;
        table[Digit(0)] = 11;
        table[kKeyMinus] = 12;
        table[kKeyEqual] = 13;
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const int32_t starts[] = {16, 30, 44};
        // Letters in a row have consecutive codes, so the index is added to the row's start: E is
        // at index 2 of the first row and gets 16 + 2 = 18. The strings give physical order, not
        // alphabetical.
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i] != '\0'; ++i) table[Letter(rows[r][i])] = starts[r] + i;
        table[kKeyLeftBracket] = 26;
        table[kKeyRightBracket] = 27;
        table[kKeySemicolon] = 39;
        table[kKeyApostrophe] = 40;
        table[kKeyGraveAccent] = 41;
        table[kKeyBackslash] = 43;
        table[kKeyComma] = 51;
        table[kKeyPeriod] = 52;
        table[kKeySlash] = 53;
        table[kKeyOem102] = 86;
        return table;
    }();
    const auto found = codes.find(key);
    // 0 means the key has no entry here, as for F1 or Enter.
    return found == codes.end() ? 0 : found->second;
}

KeyboardLayout ReferenceLayout(ReferenceLayoutKind kind) {
    switch (kind) {
        case ReferenceLayoutKind::French: return FrenchTable();
        case ReferenceLayoutKind::German: return GermanTable();
        case ReferenceLayoutKind::UnitedKingdom: return UnitedKingdomTable();
        case ReferenceLayoutKind::Us: break;
    }
    return UsTable();
}

KeyboardLayout UsReferenceLayout() { return UsTable(); }

// The whole text must match one of the names; case is ignored for ASCII letters and blanks are not
// trimmed, so "FR-fr" is French but "fr" with a blank before it is nothing.
std::optional<ReferenceLayoutKind> ParseLayoutName(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lowered == "us" || lowered == "en-us" || lowered == "qwerty") return ReferenceLayoutKind::Us;
    if (lowered == "fr" || lowered == "fr-fr" || lowered == "azerty") return ReferenceLayoutKind::French;
    if (lowered == "de" || lowered == "de-de" || lowered == "qwertz") return ReferenceLayoutKind::German;
    if (lowered == "uk" || lowered == "gb" || lowered == "en-gb") return ReferenceLayoutKind::UnitedKingdom;
    return std::nullopt;
}

// The environment is read at the first call only, so a later change to it or to the system layout
// has no effect. The reference points into the static and stays valid.
const KeyboardLayout& KeyboardLayoutTable() {
    CurrentLayout& current = Current();
    if (!current.built) {
        current.layout = ChooseKeyboardLayout(std::getenv("DOVRANE_KEYBOARD_LAYOUT"));
        current.built = true;
        ++current.builds;
    }
    return current.layout;
}

// 0 until KeyboardLayoutTable is first called, then 1, as the layout is not rebuilt; asking does
// not build it.
uint64_t KeyboardLayoutBuilds() { return Current().builds; }

bool IsIsoLayout(const KeyboardLayout& layout) {
    // The key at the US backslash tells the shapes apart: the US table types "\" there, while the
    // British and German ones type "#" and the French "*". A missing key or one without plain text
    // counts as not ISO.
    const auto found = layout.keys.find(kKeyBackslash);
    return found != layout.keys.end() && !found->second.plain.empty() && found->second.plain != "\\";
}

// `fallback` is returned for whatever has no key of its own, including the two-byte "é"; callers
// pass the physical key, which then stands for itself, or 0 to learn that nothing matched.
int32_t KeyFromChar(int32_t fallback, const std::string& text) {
    if (text.size() != 1) return fallback;
    const char c = text[0];
    if (c >= '0' && c <= '9') return Digit(c - '0');
    if (c >= 'A' && c <= 'Z') return Letter(c);
    if (c >= 'a' && c <= 'z') return Letter(static_cast<char>(c - 'a' + 'A'));
    switch (c) {
        case '`': return kKeyGraveAccent;
        case '-': return kKeyMinus;
        case '=': return kKeyEqual;
        case '[': return kKeyLeftBracket;
        case ']': return kKeyRightBracket;
        case '\\': return kKeyBackslash;
        case ',': return kKeyComma;
        case ';': return kKeySemicolon;
        case '\'': return kKeyApostrophe;
        case '.': return kKeyPeriod;
        case '/': return kKeySlash;
        default: return fallback;
    }
}

std::vector<int32_t> LayoutKeysFor(const KeyboardLayout& layout, int32_t key) {
    std::vector<int32_t> found;
    for (const int32_t physical : LayoutDependentKeys()) {
        const auto caps = layout.keys.find(physical);
        if (caps == layout.keys.end()) continue;
        // A digit key matches by position alone: the French Digit(6) types "-" but still stands
        // for 6, not for minus. Other keys match by what they type plain, or by position if that
        // names no key: on the German layout kKeySlash types "-" and kKeyMinus types "ß", so both
        // are found for kKeyMinus.
        const bool match = IsDigitKey(physical) ? physical == key : KeyFromChar(physical, caps->second.plain) == key;
        if (match) found.push_back(physical);
    }
    return found;
}

std::string PhysicalKeyLabel(const KeyboardLayout& layout, int32_t physical) {
    // Labelled by position, so the French key that types "&" says "1".
    if (IsDigitKey(physical)) return std::string(1, static_cast<char>('0' + (physical - kKey0)));
    const auto caps = layout.keys.find(physical);
    if (caps == layout.keys.end() || caps->second.plain.empty()) return {};
    const std::string& plain = caps->second.plain;
    const std::string upper = UpperCase(plain);
    if (upper == plain) return plain;
    // A capital is not used where Shift gives something else: the German "ü" becomes "Ü", but the
    // French "ù" has "%" on Shift and stays small.
    if (!caps->second.shifted.empty() && caps->second.shifted != upper) return plain;
    return upper;
}

std::string NamedKeyName(int32_t key) {
    // Widened before subtracting, so no int32_t key can overflow. With Tab at 512, key 546 gives
    // index 34, "A".
    const int64_t index = static_cast<int64_t>(key) - kKeyTab;
    if (index < 0 || index >= static_cast<int64_t>(kNamedKeys.size())) return {};
    return std::string(kNamedKeys[static_cast<size_t>(index)]);
}

std::string KeyLabelOnLayout(const KeyboardLayout& layout, int32_t key) {
    // Key caps say "Left", not the library's "LeftArrow".
    std::string own = NamedKeyName(key);
    if (own.size() > 5 && own.compare(own.size() - 5, 5, "Arrow") == 0) own.resize(own.size() - 5);
    const std::string fallback = own.empty() ? "Unknown" : own;
    const std::vector<int32_t> candidates = LayoutKeysFor(layout, key);
    // Empty for keys the layout does not move, such as F1, and where no key types the character
    // plain: the German "/" is on Shift+7, so kKeySlash is labelled "Slash".
    if (candidates.empty()) return fallback;
    int32_t chosen = candidates.front();
    for (const int32_t physical : candidates) {
        // Prefers a key that types the character over one that matched by position: for kKeyMinus
        // on the German layout the list is kKeyMinus ("ß"), then kKeySlash ("-"), and the second
        // is chosen. `at` cannot throw here, as LayoutKeysFor skips keys the layout lacks.
        if (KeyFromChar(0, layout.keys.at(physical).plain) != key) continue;
        chosen = physical;
        break;
    }
    const std::string label = PhysicalKeyLabel(layout, chosen);
    return label.empty() ? fallback : label;
}
