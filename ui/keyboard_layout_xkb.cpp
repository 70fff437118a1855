/*
 * Turns an XKB keymap into a KeyboardLayout by asking, for each layout-dependent key, what its
 * first three shift levels type. The keymap comes either from the X server's core keyboard or from
 * layout names compiled locally, and both routes end in LayoutFromXkbKeymap. That function reads
 * one level at a time through KeyCharText, which in turn takes the cap character of dead keys from
 * a small table. The result holds its own strings, so it outlives the XKB objects, which are freed
 * on return.
 */
#include "ui/keyboard_layout_xkb.h"

#include <cstring>
#include <memory>
#include <string_view>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// Evdev key codes are the PC scan codes plus 8.
constexpr uint32_t kEvdevOffset = 8;
constexpr uint32_t kKeypadDecimalScanCode = 83;

// These deleters let unique_ptr release the C objects on every early return. Locals are destroyed
// in reverse order, so a state goes before its keymap, and the keymap before its context and
// connection.
struct ContextFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateFree {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
struct ConnectionFree {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The character a dead key puts on its cap.
std::string DeadKeyCharacter(std::string_view name) {
    static const std::pair<std::string_view, const char*> table[] = {
        {"dead_grave", "`"},     {"dead_acute", "´"},       {"dead_circumflex", "^"}, {"dead_tilde", "~"},
        {"dead_diaeresis", "¨"}, {"dead_cedilla", "¸"},     {"dead_abovering", "°"},  {"dead_macron", "¯"},
        {"dead_caron", "ˇ"},     {"dead_doubleacute", "˝"}, {"dead_breve", "˘"},      {"dead_abovedot", "˙"},
        {"dead_ogonek", "˛"},
    };
    for (const auto& [dead, character] : table)
        if (dead == name) return character;
    // A dead key outside the table gives empty text, yet KeyCharText still reports it as dead.
    return {};
}

// The text one level of a key types, and whether it is a dead key.
std::string KeyCharText(xkb_keymap* keymap, xkb_keycode_t code, uint32_t layout, uint32_t level, bool& dead) {
    dead = false;
    const xkb_keysym_t* syms = nullptr;
    // A level the key does not have yields no keysyms and so empty text. When a level carries
    // several keysyms, the first one alone is used.
    if (xkb_keymap_key_get_syms_by_level(keymap, code, layout, level, &syms) < 1 || syms == nullptr) return {};
    char name[64] = {};
    xkb_keysym_get_name(syms[0], name, sizeof name);
    // Dead keysyms are recognised by name before the UTF-8 conversion, because they have no text
    // of their own and would otherwise come out as empty, ordinary levels.
    if (std::string_view(name).rfind("dead_", 0) == 0) {
        dead = true;
        return DeadKeyCharacter(name);
    }
    char text[16] = {};
    // The conversion returns 0 for a keysym without a character and a negative number when the
    // buffer is too small.
    if (xkb_keysym_to_utf8(syms[0], text, sizeof text) <= 0) return {};
    const auto first = static_cast<unsigned char>(text[0]);
    // Control characters, Delete (127) included, are not something a key cap shows, so they count
    // as typing nothing.
    if (first < 32 || first == 127) return {};
    return text;
}

}  // namespace

KeyboardLayout LayoutFromXkbKeymap(xkb_keymap* keymap, uint32_t layout_index) {
    KeyboardLayout layout;
    layout.source = "XKB";
    if (const char* name = xkb_keymap_layout_get_name(keymap, layout_index)) layout.name = name;
    for (const int32_t key : LayoutDependentKeys()) {
        // The A key, for example, has scan code 30 and so XKB key code 38.
        const auto code = static_cast<xkb_keycode_t>(ScanCodeOfKey(key) + kEvdevOffset);
        // A key the keymap does not define gets no entry at all, so lookups in layout.keys must
        // allow for a missing key.
        if (xkb_keymap_num_levels_for_key(keymap, code, layout_index) == 0) continue;
        KeyCaps caps;
        caps.plain = KeyCharText(keymap, code, layout_index, 0, caps.dead_plain);
        caps.shifted = KeyCharText(keymap, code, layout_index, 1, caps.dead_shifted);
        caps.alt_gr = KeyCharText(keymap, code, layout_index, 2, caps.dead_alt_gr);
        // One key with text at the third level is enough to mark the whole layout.
        if (!caps.alt_gr.empty()) layout.has_alt_gr = true;
        layout.keys[key] = caps;
    }
    // The keypad's decimal key types its character with Num Lock on, its second level.
    bool dead = false;
    const std::string decimal = KeyCharText(keymap, kKeypadDecimalScanCode + kEvdevOffset, layout_index, 1, dead);
    // Without a printable character at that level the default "." stays.
    if (!decimal.empty()) layout.keypad_decimal = decimal;
    return layout;
}

namespace detail {

std::optional<KeyboardLayout> XkbLayoutFromNamesForTest(const std::string& layout, const std::string& variant) {
    const std::unique_ptr<xkb_context, ContextFree> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return std::nullopt;
    xkb_rule_names names{};
    names.rules = "evdev";
    // The evdev rules give key codes that fit the offset of 8 used above.
    names.model = "pc105";
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    const std::unique_ptr<xkb_keymap, KeymapFree> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    return LayoutFromXkbKeymap(keymap.get(), 0);
}

}  // namespace detail

std::optional<KeyboardLayout> ServerKeyboardLayout() {
    const std::unique_ptr<xcb_connection_t, ConnectionFree> connection(xcb_connect(nullptr, nullptr));
    // xcb_connect reports failure through a connection object in an error state, which still has
    // to be passed to xcb_disconnect; the deleter does that here.
    if (!connection || xcb_connection_has_error(connection.get()) != 0) return std::nullopt;
    // The extension must be set up on this connection before the other xkb_x11 calls are made on
    // it.
    if (xkb_x11_setup_xkb_extension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr) == 0)
        return std::nullopt;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
    if (device < 0) return std::nullopt;
    const std::unique_ptr<xkb_context, ContextFree> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return std::nullopt;
    const std::unique_ptr<xkb_keymap, KeymapFree> keymap(
        xkb_x11_keymap_new_from_device(context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return std::nullopt;
    const std::unique_ptr<xkb_state, StateFree> state(
        xkb_x11_state_new_from_device(keymap.get(), connection.get(), device));
    // The effective group is the layout active at this moment, say 1 when the second of two is
    // switched on. If the state cannot be read, the first layout is used.
    const uint32_t group = state ? xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    return LayoutFromXkbKeymap(keymap.get(), group);
}
