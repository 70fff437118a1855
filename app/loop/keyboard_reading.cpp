#include "app/loop/keyboard_reading.h"

#include <imgui.h>

#include "ui/command_pressed.h"
#include "ui/named_key_state.h"

KeyboardReading ReadInterfaceKeyboard() {
    KeyboardReading keys;
    if (ImGui::GetCurrentContext() == nullptr) {
        keys.command = [](int32_t, bool) { return false; };
        keys.key = [](int32_t, bool) { return false; };
        return keys;
    }
    const ImGuiIO& io = ImGui::GetIO();
    keys.command = IsCommandPressed;
    keys.key = IsNamedKeyPressed;
    keys.ctrl = io.KeyCtrl;
    keys.shift = io.KeyShift;
    keys.alt = io.KeyAlt;
    keys.text_field = KeyboardTakenByUi();
    // A dialog or menu of the interface keeps the keys while it is open.
    keys.modal_input = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    return keys;
}
