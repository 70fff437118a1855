#include "app/input/reading/keyboard_reading.h"

#include <imgui.h>

#include "ui/command_pressed.h"
#include "ui/named_key_state.h"

KeyboardReading ReadInterfaceKeyboard(bool picture_preview_open) {
    KeyboardReading keys;
    if (ImGui::GetCurrentContext() == nullptr) {
        keys.command = [](int32_t, bool) { return false; };
        keys.key = [](int32_t, bool) { return false; };
        return keys;
    }
    const ImGuiIO& io = ImGui::GetIO();
    keys.command = IsCommandPressed;
    keys.key = IsNamedKeyPressed;
    // The modifiers as the last frame began, when its key presses were taken:
    // the live flags may already show a modifier released after the key.
    keys.ctrl = (io.KeyMods & ImGuiKeyModFlags_Ctrl) != 0;
    keys.shift = (io.KeyMods & ImGuiKeyModFlags_Shift) != 0;
    keys.alt = (io.KeyMods & ImGuiKeyModFlags_Alt) != 0;
    keys.text_field = KeyboardTakenByUi();
    // A dialog or menu of the interface, or the picture viewer while it is
    // asked for or shown, keeps the keys.
    keys.modal_input = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || picture_preview_open;
    return keys;
}
