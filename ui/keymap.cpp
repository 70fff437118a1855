#include "ui/keymap.h"

Keymap& PrimaryKeymap() {
    static Keymap keymap;
    return keymap;
}

Keymap& SecondaryKeymap() {
    static Keymap keymap;
    return keymap;
}

KeyBinding BindingOf(const Keymap& keymap, int32_t command) {
    const auto found = keymap.find(command);
    return found == keymap.end() ? KeyBinding{} : found->second;
}
