#include "ui/command_pressed.h"

#include <imgui.h>

#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "ui/named_key_state.h"

namespace {

bool ChordPressed(const KeyBinding& chord, bool repeat) {
    if (chord.key == 0) return false;
    // The modifiers as the frame began, like the key presses: the live flags
    // may already show a modifier released after the key.
    const ImGuiKeyModFlags mods = ImGui::GetIO().KeyMods;
    if (((mods & ImGuiKeyModFlags_Ctrl) != 0) != chord.ctrl || ((mods & ImGuiKeyModFlags_Shift) != 0) != chord.shift ||
        ((mods & ImGuiKeyModFlags_Alt) != 0) != chord.alt)
        return false;
    return IsNamedKeyPressed(chord.key, repeat);
}

}  // namespace

bool KeyboardTakenByUi() { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput; }

bool IsCommandPressed(int32_t command, bool repeat) {
    if (ImGui::GetCurrentContext() == nullptr || KeyboardTakenByUi()) return false;
    if (CommandTriggeredIn(command, ImGui::GetFrameCount())) return true;
    return ChordPressed(BindingOf(PrimaryKeymap(), command), repeat) ||
           ChordPressed(BindingOf(SecondaryKeymap(), command), repeat);
}
