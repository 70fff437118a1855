#include "ui/command_pressed.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "ui/named_key_state.h"

namespace {

// The interface frame in which a text field last had the keyboard.
int64_t& TextFieldFrame() {
    static int64_t frame = -2;
    DOVRANE_MAIN_THREAD_STATIC(frame);
    return frame;
}

bool ChordPressed(const KeyBinding& chord, bool repeat) {
    if (chord.key == 0) return false;
    // The modifiers as the frame began, like the key presses: the live flags
    // may already show a modifier released after the key. The Windows key
    // belongs to the system: a chord never fires while it is held.
    const ImGuiKeyModFlags mods = ImGui::GetIO().KeyMods;
    if ((mods & ImGuiKeyModFlags_Super) != 0) return false;
    if (((mods & ImGuiKeyModFlags_Ctrl) != 0) != chord.ctrl || ((mods & ImGuiKeyModFlags_Shift) != 0) != chord.shift ||
        ((mods & ImGuiKeyModFlags_Alt) != 0) != chord.alt)
        return false;
    return IsNamedKeyPressed(chord.key, repeat);
}

bool& TakenByPictureText() {
    static bool taken = false;
    DOVRANE_MAIN_THREAD_STATIC(taken);
    return taken;
}

bool& TakenByWindow() {
    static bool taken = false;
    DOVRANE_MAIN_THREAD_STATIC(taken);
    return taken;
}

}  // namespace

void SetKeyboardTakenByWindow(bool taken) { TakenByWindow() = taken; }

void SetKeyboardTakenByPictureText(bool taken) { TakenByPictureText() = taken; }

void NoteTextFieldOpening() {
    if (ImGui::GetCurrentContext() != nullptr) TextFieldFrame() = ImGui::GetFrameCount();
}

bool KeyboardTakenByUi() {
    if (ImGui::GetCurrentContext() == nullptr) return false;
    if (TakenByWindow() || TakenByPictureText()) return true;
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    const int64_t frame = ImGui::GetFrameCount();
    // A text field that was active in the last frame still owns the key that closed it.
    if (context.ActiveId != 0 && context.InputTextState.ID == context.ActiveId) TextFieldFrame() = frame;
    return ImGui::GetIO().WantTextInput || frame - TextFieldFrame() <= 1;
}

bool DecisionKeysBlocked() {
    if (ImGui::GetCurrentContext() == nullptr) return true;
    return KeyboardTakenByUi() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || ImGui::IsAnyItemActive();
}

bool IsCommandPressed(int32_t command, bool repeat) {
    if (ImGui::GetCurrentContext() == nullptr || KeyboardTakenByUi()) return false;
    if (CommandTriggeredIn(command, ImGui::GetFrameCount())) return true;
    return ChordPressed(BindingOf(PrimaryKeymap(), command), repeat) ||
           ChordPressed(BindingOf(SecondaryKeymap(), command), repeat);
}
