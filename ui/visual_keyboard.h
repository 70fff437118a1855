#pragma once
// The drawn keyboard of the Keyboard Mapping window as data: where each
// physical key sits (ISO or ANSI, with or without the F13-F24 row), which
// bindings lie on a key, and whether the rarely present top row is shown.
#include <cstdint>
#include <vector>

#include "foundation/key_binding.h"
#include "ui/keymap.h"

// One key, in key units (one unit is a letter key's width).
struct KeyboardKeyRect {
    int32_t key = 0;  // the physical key
    float x = 0.0f;
    float y = 0.0f;
    float w = 1.0f;
    float h = 1.0f;
    bool l_shape = false;  // ISO Enter: a wide top and a narrower lower part
    float lower_x = 0.0f;
    float lower_w = 0.0f;
};

inline constexpr float kKeyboardGeometryWidth = 22.5f;

// The full-size keyboard; the list order is only the drawing order.
std::vector<KeyboardKeyRect> BuildKeyboardGeometry(bool iso, bool show_top_row);
// 7.25 units with the F13-F24 row, 6.25 without.
float KeyboardGeometryHeight(bool show_top_row);

struct KeyOnBinding {
    KeyBinding chord;
    int32_t command = 0;
    bool secondary = false;
};

// Every binding on `key`, the primary map then the secondary one (each in
// command order), stably sorted so fewer modifiers come first and, among
// equal counts, Ctrl before Shift before Alt.
std::vector<KeyOnBinding> BindingsOnKey(const Keymap& primary, const Keymap& secondary, int32_t key);
// The bindings on the chord's key less those with exactly the chord's modifiers.
std::vector<KeyOnBinding> BindingsOnKeyWithOtherModifiers(const Keymap& primary, const Keymap& secondary,
                                                          const KeyBinding& chord);

inline constexpr int32_t kF13F24RowAuto = 0, kF13F24RowShown = 1, kF13F24RowHidden = 2;
bool IsTopRowKey(int32_t key);  // F13 to F24
// Shown while a pending chord is on the row or the setting says so; hidden
// when the setting says so; automatic: shown when any binding is on the row.
bool F13F24RowVisible(int32_t setting, int32_t pending_key, const Keymap& primary, const Keymap& secondary);
// Ticking the box back to what the automatic rule gives stores "auto".
int32_t F13F24RowSettingFor(bool shown, bool automatic_answer);

bool ChordMatches(const KeyBinding& binding, int32_t key, bool ctrl, bool shift, bool alt);
// Left and right Ctrl, Shift, Alt and Super.
bool IsModifierKey(int32_t key);
bool IsSuperKey(int32_t key);
