#include "app/automation/review/dictation_commands.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/loop/state/main_loop_state.h"
#include "app/preference_values/preference_values_live.h"
#include "dictation/dictation_control.h"
#include "model/preference_values.h"
#include "settings/session_config.h"

namespace {

DictationCommandHooks CommandHooksFor(const MainLoopState& state) {
    DictationCommandHooks hooks;
    const int32_t frame = state.current_frame;
    hooks.save_settings = [frame] { SaveSessionConfig(frame); };
    // As the Preferences window applies them, so both roads behave alike.
    hooks.apply_switch_and_language = [frame](bool enabled, int32_t language) {
        const PreferenceValues before = CapturePreferenceValues();
        PreferenceValues after = before;
        after.dictation_on = enabled;
        after.dictation_language_pos = DictationLanguagePosition(language);
        PreferenceApplyTargets targets;
        targets.playhead = frame;
        ApplyPreferenceValues(before, after, targets);
        SaveSessionConfig(frame);
    };
    hooks.text_input_active = [] { return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput; };
    return hooks;
}

}  // namespace

void RegisterDictationCommands(CommandTable& table) {
    for (const char* name : {"dictation", "dictation-inject"})
        RegisterCommand(table, name, [](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
            return DictationCommand(request.Command(), request.Json(), CommandHooksFor(state)).dump();
        });
}
