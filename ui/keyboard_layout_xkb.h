#pragma once
// Keyboard layouts read through XKB: what each key types at its plain,
// Shift and AltGr (third) levels, dead keys from their dead_* keysyms.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/keyboard_layout.h"

struct xkb_keymap;

// The layout `layout_index` of a compiled keymap; source "XKB", named by XKB.
KeyboardLayout LayoutFromXkbKeymap(xkb_keymap* keymap, uint32_t layout_index);

// A layout compiled from the system's XKB data by its names ("fr", "de",
// "gb", with an optional variant): the tests' stand-in for the X server's
// layout, no server needed. None when XKB does not know it.
namespace detail {
std::optional<KeyboardLayout> XkbLayoutFromNamesForTest(const std::string& layout, const std::string& variant = "");
}  // namespace detail

// The X server's active layout; none without a server or its XKB extension.
std::optional<KeyboardLayout> ServerKeyboardLayout();
