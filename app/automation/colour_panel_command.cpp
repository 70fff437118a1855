/*
 * Handles two scripted grading commands, "color-panel" and "set-stage", and answers each with one
 * line of JSON text. A "color-panel" body is first read whole into a request of optional values,
 * then checked against what the player has loaded, and then applied step by step to the colour
 * panel, its editor windows and the grade. "set-stage" is smaller: it sets or clears one bit in
 * the grade of the track it names, inside the main viewer's draw state.
 */
#include "app/automation/colour_panel_command.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "app/automation/command_dispatch.h"
#include "app/automation/command_readers.h"
#include "app/frame/grade_menu_items.h"
#include "app/automation/grade_edit_commands.h"
#include "app/loop/colour_editor_windows.h"
#include "app/loop/colour_panel_tab.h"
#include "app/loop/colour_presets_live.h"
#include "app/loop/view_segments.h"
#include "app/loop/main_loop_state.h"
#include "colour/scopes/level_pickers.h"
#include "foundation/json_text.h"
#include "automation/ipc_arguments.h"
#include "playback/track_b_loading.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

// An empty member means the script did not give that key, and the handler then leaves the matching
// setting alone. That is why a false "before_after" differs from an absent one.
struct ColourPanelRequest {
    std::optional<int32_t> target, picker;
    std::optional<bool> before_after, levels_auto, curves_window, hue_ranges_window;
    std::optional<std::string> preset_save, preset_apply;
};

// The contains test must come first: indexing a const json object with a key it lacks is undefined
// in nlohmann::json.
bool Absent(const json& body, const char* key) { return !body.contains(key) || body[key].is_null(); }

// Returns the refusal text, or an empty string for success. An absent key is a success too and
// leaves `out` empty.
std::string ReadBoolKey(const json& body, const char* key, std::optional<bool>& out) {
    if (Absent(body, key)) return {};
    if (!body[key].is_boolean()) return std::string("'") + key + "' must be true or false";
    out = body[key].get<bool>();
    return {};
}

// A value of another type becomes empty text, which matches none of the accepted names, so
// "target": 1 gets the same refusal as an unknown name and get<std::string>() cannot throw here.
std::string Text(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

std::string ReadColorPanelRequest(const json& body, ColourPanelRequest& out) {
    if (!Absent(body, "target")) {
        const std::string t = Text(body["target"]);
        if (t == "A") out.target = 0;
        else if (t == "B") out.target = 1;
        else if (t == "A+B") out.target = 2;
        else return "'target' must be A, B or A+B";
    }
    if (std::string refusal = ReadBoolKey(body, "before_after", out.before_after); !refusal.empty()) return refusal;
    if (!Absent(body, "picker")) {
        const std::string p = Text(body["picker"]);
        if (p == "black") out.picker = kPickerBlack;
        else if (p == "grey" || p == "gray") out.picker = kPickerGrey;
        else if (p == "white") out.picker = kPickerWhite;
        else if (p == "none") out.picker = kPickerNone;
        else return "'picker' must be black, grey, white or none";
    }
    if (std::string refusal = ReadBoolKey(body, "levels_auto", out.levels_auto); !refusal.empty()) return refusal;
    if (std::string refusal = ReadBoolKey(body, "curves_window", out.curves_window); !refusal.empty()) return refusal;
    if (std::string refusal = ReadBoolKey(body, "hue_ranges_window", out.hue_ranges_window); !refusal.empty())
        return refusal;
    // Each key is paired with a pointer to its slot, so both names pass the same test. An empty
    // name is refused rather than taken as not given.
    for (const auto& [key, slot] : {std::pair{"preset_save", &out.preset_save}, std::pair{"preset_apply", &out.preset_apply}}) {
        if (Absent(body, key)) continue;
        if (!body[key].is_string() || body[key].get<std::string>().empty())
            return std::string("'") + key + "' must be a preset's name";
        *slot = body[key].get<std::string>();
    }
    return {};
}

// The limit holds for one wait. A request that saves a preset waits once for the list and again
// for the write, so it can take about 6 s.
constexpr std::chrono::milliseconds kScriptPresetsWait{3000};

// The answer tells the save's outcome, so the script waits for the write.
bool SavePresetForScript(const MainLoopState& state, const std::string& name) {
    // Each false return leaves its explanation to the panel's notice, which the caller sends back
    // as the reason.
    if (!SaveGradeAsPreset(state, name, ColourPanel().notice)) return false;
    if (WaitForColorPresets(kScriptPresetsWait)) return LastColorPresetWorkOk();
    ColourPanel().notice = "the preset is still being written";
    return false;
}

json ColorPanelErrorReply(const std::string& reason) {
    return {{"status", "error"}, {"cmd", "color-panel"}, {"reason", reason}};
}

// The refusals up to the preset lookup return before anything has changed. A failed save or failed
// auto levels comes later, so the target, picker and window choices of the same request are
// already applied by then.
std::string HandleColorPanelCommand(IpcRequest& request, MainLoopState& state, PlayerServices&, CommandHooks&) {
    ColourPanelRequest asked;
    if (std::string refusal = ReadColorPanelRequest(request.Json(), asked); !refusal.empty())
        return JsonText(ColorPanelErrorReply(refusal));
    // Targets 1 (B) and 2 (A+B) both touch track B and need a clip there; 0 (A) passes without
    // one.
    if (asked.target && *asked.target > 0 && !TrackBHasSource()) return JsonText(ColorPanelErrorReply("load a clip on track B first"));
    // A script asks once: it waits a moment for the presets folder's read
    // rather than act on a list that is not whole.
    if ((asked.preset_apply || asked.preset_save) && !WaitForColorPresets(kScriptPresetsWait))
        return JsonText(ColorPanelErrorReply("the presets are still loading"));
    // -1 stands for "no preset asked" as well as "not found", so the next line tests the request
    // too before it refuses.
    const int32_t preset = asked.preset_apply ? FindColorPresetIndex(*asked.preset_apply) : -1;
    if (asked.preset_apply && preset < 0) return JsonText(ColorPanelErrorReply("no preset named '" + *asked.preset_apply + "'"));
    if (asked.target) ChooseEditTrack(state, *asked.target, TrackBHasSource());
    if (asked.before_after) ColourPanel().before_after = *asked.before_after;
    if (asked.picker) ColourPanel().picker = *asked.picker;
    if (asked.curves_window) ColourEditors().curves_open = *asked.curves_window;
    if (asked.hue_ranges_window) ColourEditors().hue_ranges_open = *asked.hue_ranges_window;
    if (asked.preset_save && !SavePresetForScript(state, *asked.preset_save))
        return JsonText(ColorPanelErrorReply(ColourPanel().notice));
    if (asked.preset_apply) ApplyColorPresetByName(state, preset, ColourPanel().notice);
    // False counts the same as absent here: there is no automatic state to switch off, only a run
    // to ask for.
    if (asked.levels_auto.value_or(false) && !RunAutoLevels(state)) return JsonText(ColorPanelErrorReply(ColourPanel().notice));
    MarkTrackAGradeEdited();
    json answer = ColorPanelStateJson(state);
    answer["status"] = "ok";
    answer["cmd"] = "color-panel";
    return JsonText(answer);
}

// Bit k of the mask stands for the name at index k, and a set bit means the stage is off. A mask
// of 5 (binary 101) lists the names at 0 and 2.
json StagesOffJson(int32_t stages_off) {
    json names = json::array();
    for (int32_t k = 0; k < kGradeStageCount; ++k)
        if ((stages_off & (1 << k)) != 0) names.push_back(std::string(kGradeStageNames[static_cast<size_t>(k)]));
    return names;
}

std::string HandleSetStage(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&) {
    const json& body = request.Json();
    const int32_t track = GradeTrackOf(body);
    if (track < 0) return CommandRefusal("set-stage", "unknown track (A or B)");
    // A missing stage and one that is not a string both become -1, so they share the refusal of an
    // unknown name.
    const int stage = body.contains("stage") && body["stage"].is_string() ? GradeStageIndex(body["stage"].get<std::string>()) : -1;
    if (stage < 0) {
        // The list comes from the name table itself, so the refusal follows when a stage is added
        // or renamed.
        std::string names;
        for (const std::string_view name : kGradeStageNames) names += (names.empty() ? "" : ", ") + std::string(name);
        return CommandRefusal("set-stage", "'stage' must be one of " + names);
    }
    if (!body.contains("on") || !body["on"].is_boolean()) return CommandRefusal("set-stage", "'on' must be true or false");
    ViewerDrawState& draw = MainViewerDrawState();
    GradingParams& grade = track == 1 ? draw.grade_b : draw.grade_a;
    // With stages_off at 5, switching stage 2 on clears bit 4 and leaves 1; switching it off again
    // gives 5. Repeating either request changes nothing, and the other stages keep their bits.
    if (body["on"].get<bool>()) grade.stages_off &= ~(1 << stage);
    else grade.stages_off |= 1 << stage;
    if (track == 0) MarkTrackAGradeEdited();
    return JsonText(json{{"status", "ok"}, {"cmd", "set-stage"}, {"track", track == 1 ? "B" : "A"},
                         {"stages_off", StagesOffJson(grade.stages_off)}});
}

}  // namespace

void RegisterColourPanelCommand(CommandTable& table) {
    RegisterCommand(table, "color-panel", HandleColorPanelCommand);
    RegisterCommand(table, "set-stage", HandleSetStage);
    RegisterGradeEditCommands(table);
}
