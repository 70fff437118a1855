#include "ui/command_pressed.h"

#include <imgui.h>

#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "ui/named_key_state.h"

namespace {

bool ChordPressed(const KeyBinding& chord, bool repeat) {
    if (chord.key == 0) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl != chord.ctrl || io.KeyShift != chord.shift || io.KeyAlt != chord.alt) return false;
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
