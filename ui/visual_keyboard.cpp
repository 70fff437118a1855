/*
 * Builds the drawn keyboard as a list of rectangles in key units and answers questions about which
 * chords lie on a key. The geometry is written for the tall form with the extra top row, and a
 * builder lifts the caps by one unit when that row is absent. The binding queries work only on the
 * keymaps passed in and keep no state. Key number 0 stands for no key throughout, so an entry
 * without a key does not match.
 */
#include "ui/visual_keyboard.h"

#include <algorithm>

#include "ui/keyboard_layout.h"

namespace {

// Some of these numbers are used as ranges: the keypad digits are reached as kVkKeypad0 + n, and
// IsModifierKey needs 527 to 534 to stay together.
constexpr int32_t kVkLeft = 513, kVkRight = 514, kVkUp = 515, kVkDown = 516, kVkPageUp = 517, kVkPageDown = 518,
                  kVkHome = 519, kVkEnd = 520, kVkInsert = 521, kVkDelete = 522, kVkBackspace = 523, kVkSpace = 524,
                  kVkEnter = 525, kVkLeftCtrl = 527, kVkLeftShift = 528, kVkLeftAlt = 529, kVkLeftSuper = 530,
                  kVkRightCtrl = 531, kVkRightShift = 532, kVkRightAlt = 533, kVkRightSuper = 534, kVkMenu = 535,
                  kVkCapsLock = 607, kVkScrollLock = 608, kVkNumLock = 609, kVkPrintScreen = 610, kVkPause = 611,
                  kVkKeypad0 = 612, kVkKeypadDivide = 623, kVkKeypadMultiply = 624, kVkKeypadSubtract = 625,
                  kVkKeypadAdd = 626, kVkKeypadEnter = 627;

// Collects the caps in drawing order. Callers give y as if the top row were present; `shift` is
// what gets taken off.
class GeometryBuilder {
public:
    explicit GeometryBuilder(float shift) : shift_(shift) {}
    // Appends one key cap at (column, row) in key units.
    void AddKeyCap(int32_t key, float x, float y, float w = 1.0f, float h = 1.0f) {
        keys_.push_back(KeyboardKeyRect{key, x, y - shift_, w, h, false, 0.0f, 0.0f});
    }
    // Lays `count` one-unit caps side by side, which works only where the key numbers are
    // consecutive.
    void Run(int32_t first, int32_t count, float x, float y) {
        for (int32_t i = 0; i < count; ++i) AddKeyCap(first + i, x + static_cast<float>(i), y);
    }
    // Takes capitals A to Z only, since each key number is found by its distance from 'A'.
    void Letters(const char* letters, float x, float y) {
        for (int32_t i = 0; letters[i] != '\0'; ++i)
            AddKeyCap(kKeyA + (letters[i] - 'A'), x + static_cast<float>(i), y);
    }
    std::vector<KeyboardKeyRect>& Keys() { return keys_; }

private:
    float shift_;
    std::vector<KeyboardKeyRect> keys_;
};

// Lower ranks sort first. The second part is at most 7, so the weight of 8 lets the number of
// modifiers decide: none gives 7, Ctrl 11, Shift 13, Alt 14, Ctrl+Shift 17.
int32_t ModifierRank(const KeyBinding& chord) {
    const int32_t count = (chord.ctrl ? 1 : 0) + (chord.shift ? 1 : 0) + (chord.alt ? 1 : 0);
    return 8 * count + (chord.ctrl ? 0 : 4) + (chord.shift ? 0 : 2) + (chord.alt ? 0 : 1);
}

bool AnyOnTopRow(const Keymap& keymap) {
    return std::any_of(keymap.begin(), keymap.end(), [](const auto& entry) { return IsTopRowKey(entry.second.key); });
}

}  // namespace

std::vector<KeyboardKeyRect> BuildKeyboardGeometry(bool iso, bool show_top_row) {
    GeometryBuilder b(show_top_row ? 0.0f : 1.0f);
    if (show_top_row) {
        for (int32_t i = 0; i < 12; ++i) {
            const float group = static_cast<float>(i / 4);
            // The integer division adds half a unit after each four keys: i = 4 lands at 2 + 4 +
            // 0.5 = 6.5, right above F5. These caps skip AddKeyCap, which is sound because they
            // exist only when the shift is 0.
            KeyboardKeyRect key{kKeyF1 + 12 + i, 2.0f + static_cast<float>(i) + 0.5f * group, 0.0f, 1.0f, 0.8f};
            b.Keys().push_back(key);
        }
    }
    // Row 1: Escape, the function keys in groups of four, the three system keys.
    b.AddKeyCap(kKeyEscape, 0, 1);
    b.Run(kKeyF1, 4, 2, 1);
    b.Run(kKeyF1 + 4, 4, 6.5f, 1);
    b.Run(kKeyF1 + 8, 4, 11, 1);
    b.AddKeyCap(kVkPrintScreen, 15.25f, 1);
    b.AddKeyCap(kVkScrollLock, 16.25f, 1);
    b.AddKeyCap(kVkPause, 17.25f, 1);
    // Row 2: digits.
    b.AddKeyCap(kKeyGraveAccent, 0, 2.25f);
    // The digit 0 has the lowest number but sits to the right of 9, so it is placed separately.
    b.Run(kKey0 + 1, 9, 1, 2.25f);
    b.AddKeyCap(kKey0, 10, 2.25f);
    b.AddKeyCap(kKeyMinus, 11, 2.25f);
    b.AddKeyCap(kKeyEqual, 12, 2.25f);
    b.AddKeyCap(kVkBackspace, 13, 2.25f, 2);
    b.AddKeyCap(kVkInsert, 15.25f, 2.25f);
    b.AddKeyCap(kVkHome, 16.25f, 2.25f);
    b.AddKeyCap(kVkPageUp, 17.25f, 2.25f);
    b.AddKeyCap(kVkNumLock, 18.5f, 2.25f);
    b.AddKeyCap(kVkKeypadDivide, 19.5f, 2.25f);
    b.AddKeyCap(kVkKeypadMultiply, 20.5f, 2.25f);
    b.AddKeyCap(kVkKeypadSubtract, 21.5f, 2.25f);
    // Row 3: Q to P.
    b.AddKeyCap(kKeyTab, 0, 3.25f, 1.5f);
    b.Letters("QWERTYUIOP", 1.5f, 3.25f);
    b.AddKeyCap(kKeyLeftBracket, 11.5f, 3.25f);
    b.AddKeyCap(kKeyRightBracket, 12.5f, 3.25f);
    // Only ANSI has Backslash here; on ISO the Enter key fills this space and Backslash moves down
    // to row 4.
    if (!iso) b.AddKeyCap(kKeyBackslash, 13.5f, 3.25f, 1.5f);
    b.AddKeyCap(kVkDelete, 15.25f, 3.25f);
    b.AddKeyCap(kVkEnd, 16.25f, 3.25f);
    b.AddKeyCap(kVkPageDown, 17.25f, 3.25f);
    b.AddKeyCap(kVkKeypad0 + 7, 18.5f, 3.25f);
    b.AddKeyCap(kVkKeypad0 + 8, 19.5f, 3.25f);
    b.AddKeyCap(kVkKeypad0 + 9, 20.5f, 3.25f);
    // Two units tall, so row 4 adds nothing in this keypad column.
    b.AddKeyCap(kVkKeypadAdd, 21.5f, 3.25f, 1, 2);
    if (iso) {
        b.AddKeyCap(kVkEnter, 13.5f, 3.25f, 1.5f, 2);
        // These lines change the cap added last, so they must directly follow its AddKeyCap. Both
        // parts end at the same right edge: 13.5 + 1.5 = 13.75 + 1.25 = 15.
        b.Keys().back().l_shape = true;
        b.Keys().back().lower_x = 13.75f;
        b.Keys().back().lower_w = 1.25f;
    }
    // Row 4: A to L.
    b.AddKeyCap(kVkCapsLock, 0, 4.25f, 1.75f);
    b.Letters("ASDFGHJKL", 1.75f, 4.25f);
    b.AddKeyCap(kKeySemicolon, 10.75f, 4.25f);
    b.AddKeyCap(kKeyApostrophe, 11.75f, 4.25f);
    if (iso) b.AddKeyCap(kKeyBackslash, 12.75f, 4.25f);
    else
        b.AddKeyCap(kVkEnter, 12.75f, 4.25f, 2.25f);
    b.AddKeyCap(kVkKeypad0 + 4, 18.5f, 4.25f);
    b.AddKeyCap(kVkKeypad0 + 5, 19.5f, 4.25f);
    b.AddKeyCap(kVkKeypad0 + 6, 20.5f, 4.25f);
    // Row 5: Z to Slash.
    if (iso) {
        // The short Shift and the extra key together take 1.25 + 1 = 2.25 units, the width of the
        // ANSI Shift, so Z starts at the same place in both forms.
        b.AddKeyCap(kVkLeftShift, 0, 5.25f, 1.25f);
        b.AddKeyCap(kKeyOem102, 1.25f, 5.25f);
    } else {
        b.AddKeyCap(kVkLeftShift, 0, 5.25f, 2.25f);
    }
    b.Letters("ZXCVBNM", 2.25f, 5.25f);
    b.AddKeyCap(kKeyComma, 9.25f, 5.25f);
    b.AddKeyCap(kKeyPeriod, 10.25f, 5.25f);
    b.AddKeyCap(kKeySlash, 11.25f, 5.25f);
    b.AddKeyCap(kVkRightShift, 12.25f, 5.25f, 2.75f);
    b.AddKeyCap(kVkUp, 16.25f, 5.25f);
    b.AddKeyCap(kVkKeypad0 + 1, 18.5f, 5.25f);
    b.AddKeyCap(kVkKeypad0 + 2, 19.5f, 5.25f);
    b.AddKeyCap(kVkKeypad0 + 3, 20.5f, 5.25f);
    b.AddKeyCap(kVkKeypadEnter, 21.5f, 5.25f, 1, 2);
    // Row 6: the space bar row.
    b.AddKeyCap(kVkLeftCtrl, 0, 6.25f, 1.25f);
    b.AddKeyCap(kVkLeftSuper, 1.25f, 6.25f, 1.25f);
    b.AddKeyCap(kVkLeftAlt, 2.5f, 6.25f, 1.25f);
    b.AddKeyCap(kVkSpace, 3.75f, 6.25f, 6.25f);
    b.AddKeyCap(kVkRightAlt, 10, 6.25f, 1.25f);
    b.AddKeyCap(kVkRightSuper, 11.25f, 6.25f, 1.25f);
    b.AddKeyCap(kVkMenu, 12.5f, 6.25f, 1.25f);
    b.AddKeyCap(kVkRightCtrl, 13.75f, 6.25f, 1.25f);
    b.AddKeyCap(kVkLeft, 15.25f, 6.25f);
    b.AddKeyCap(kVkDown, 16.25f, 6.25f);
    b.AddKeyCap(kVkRight, 17.25f, 6.25f);
    b.AddKeyCap(kVkKeypad0, 18.5f, 6.25f, 2);
    b.AddKeyCap(kKeyKeypadDecimal, 20.5f, 6.25f);
    // Keys() returns a reference to a member, so without the move the whole list would be copied
    // out of the builder.
    return std::move(b.Keys());
}

// The bottom row starts at 6.25 and is one unit tall, which gives 7.25; this must be kept in step
// with the rows built above.
float KeyboardGeometryHeight(bool show_top_row) { return show_top_row ? 7.25f : 6.25f; }

std::vector<KeyOnBinding> BindingsOnKey(const Keymap& primary, const Keymap& secondary, int32_t key) {
    std::vector<KeyOnBinding> found;
    for (const auto& [command, chord] : primary)
        if (chord.key != 0 && chord.key == key) found.push_back({chord, command, false});
    for (const auto& [command, chord] : secondary)
        if (chord.key != 0 && chord.key == key) found.push_back({chord, command, true});
    // Stability matters: for equal modifiers it keeps the primary binding ahead of the secondary
    // one.
    std::stable_sort(found.begin(), found.end(), [](const KeyOnBinding& a, const KeyOnBinding& b) {
        return ModifierRank(a.chord) < ModifierRank(b.chord);
    });
    return found;
}

// An exact match is dropped from both maps, so a second command on the very same chord is left out
// too.
std::vector<KeyOnBinding> BindingsOnKeyWithOtherModifiers(const Keymap& primary, const Keymap& secondary,
                                                          const KeyBinding& chord) {
    std::vector<KeyOnBinding> found = BindingsOnKey(primary, secondary, chord.key);
    std::erase_if(found, [&](const KeyOnBinding& entry) {
        return entry.chord.ctrl == chord.ctrl && entry.chord.shift == chord.shift && entry.chord.alt == chord.alt;
    });
    return found;
}

bool IsTopRowKey(int32_t key) { return key >= kKeyF1 + 12 && key < kKeyF1 + 24; }

bool F13F24RowVisible(int32_t setting, int32_t pending_key, const Keymap& primary, const Keymap& secondary) {
    // A pending key on the row wins even over the hidden setting, so the chord being recorded can
    // be seen.
    if (IsTopRowKey(pending_key) || setting == kF13F24RowShown) return true;
    if (setting == kF13F24RowHidden) return false;
    return AnyOnTopRow(primary) || AnyOnTopRow(secondary);
}

int32_t F13F24RowSettingFor(bool shown, bool automatic_answer) {
    // With a binding on the row the automatic answer is true: ticking stores auto and clearing
    // stores hidden. Without one, ticking stores shown and clearing stores auto.
    if (shown == automatic_answer) return kF13F24RowAuto;
    return shown ? kF13F24RowShown : kF13F24RowHidden;
}

bool ChordMatches(const KeyBinding& binding, int32_t key, bool ctrl, bool shift, bool alt) {
    // Without the test for 0, an unbound entry would match a key that has no number.
    return binding.key != 0 && binding.key == key && binding.ctrl == ctrl && binding.shift == shift &&
           binding.alt == alt;
}

bool IsModifierKey(int32_t key) { return key >= kVkLeftCtrl && key <= kVkRightSuper; }

bool IsSuperKey(int32_t key) { return key == kVkLeftSuper || key == kVkRightSuper; }
