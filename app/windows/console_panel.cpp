/*
 * Connects the console window to the running player. Each draw builds the window's facts and hooks
 * afresh from the loop state and the channel, while the menu, the shortcut and loaded layouts
 * change one shared visibility record. That record is kept apart from the interface level, so the
 * console can be open and still not shown.
 */
#include "app/windows/console_panel.h"

#include <imgui.h>

#include "app/input/reading/keyboard_reading.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/console_channel.h"
#include "viewer/presentation_mode.h"
#include "foundation/console_window_model.h"
#include "foundation/level_windows.h"
#include "settings/interface_state_level.h"
#include "settings/session_config.h"
#include "ui/console/console_window.h"
#include "ui/keymap.h"

namespace {

constexpr int32_t kCommandToggleConsole = 82;

ConsoleHooks ConsoleHooksOf(IpcConsoleChannel& console, MainLoopState& state, bool main_window) {
    ConsoleHooks hooks;
    // The hooks hold the addresses of the channel and the loop state, so both must outlive them.
    // The frame saved by history_changed is the one current when it runs, not when the hooks were
    // built.
    hooks.send = [channel = &console](const std::string& request) { return channel->PostRequest(request); };
    hooks.copy = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
    hooks.history_changed = [loop_state = &state] { SaveSessionConfig(loop_state->current_frame); };
    // Only the main window gets the toggle binding; a panel copy's hooks leave it at its default.
    if (main_window) hooks.toggle_binding = BindingOf(PrimaryKeymap(), kCommandToggleConsole);
    hooks.ui_scale = state.ui_scale;
    return hooks;
}

}  // namespace

void ToggleConsole() { ToggleConsoleWindow(TheConsoleVisibility(), TheInterfaceLevelRecord()); }

bool ConsoleShown() {
    return PanelShownAtLevel(TheInterfaceLevelRecord(), kLevelWindowConsole, TheConsoleVisibility().visible);
}

bool ConsoleOpenFlag() { return TheConsoleVisibility().visible; }

void ShowConsole(bool shown) { TheConsoleVisibility().visible = shown; }

void RunConsoleToggleKey(const KeyboardReading& keys) {
    if (keys.command && keys.command(kCommandToggleConsole, false)) ToggleConsole();
}

void DrawConsole(IpcConsoleChannel& console, MainLoopState& state) {
    ConsoleWindowFacts facts;
    facts.level = TheInterfaceLevelRecord();
    facts.presentation = PresentationModeOn();
    facts.ui_scale = state.ui_scale;
    DrawConsoleWindow(facts, ConsoleHooksOf(console, state, true), &console);
}

void DrawConsoleCopyContent(IpcConsoleChannel& console, MainLoopState& state, const std::string& window_name) {
    DrawConsoleContent(window_name, ConsoleHooksOf(console, state, false));
}
