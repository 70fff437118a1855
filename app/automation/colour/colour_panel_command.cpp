#include "app/automation/colour/colour_panel_command.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/automation/dispatch/command_readers.h"
#include "app/colour_panel/grade_target.h"
#include "app/automation/colour/grade_edit_commands.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/loop/state/view_segments.h"
#include "app/loop/state/main_loop_state.h"
#include "automation/ipc_arguments.h"
#include "colour/grade_json.h"
#include "colour/scopes/level_pickers.h"
#include "foundation/command_answer.h"
#include "playback/track_b_loading.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

bool Absent(const json& body, const char* key) { return !JsonHasValue(body, key); }

std::string ReadBoolKey(const json& body, const char* key, std::optional<bool>& out) {
    if (Absent(body, key)) return {};
    if (!body[key].is_boolean()) return std::string("'") + key + "' must be true or false";
    out = body[key].get<bool>();
    return {};
}

std::string Text(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

std::string ReadColorPanelKeys(const json& body, ColorPanelRequest& out) {
    if (!Absent(body, "target")) {
        const std::string t = Text(body["target"]);
        if (t == "A") out.target = 0;
        else if (t == "B")
            out.target = 1;
        else if (t == "A+B")
            out.target = 2;
        else
            return "'target' must be A, B or A+B";
    }
    if (std::string refusal = ReadBoolKey(body, "before_after", out.before_after); !refusal.empty()) return refusal;
    if (!Absent(body, "picker")) {
        const std::string p = Text(body["picker"]);
        if (p == "black") out.picker = kPickerBlack;
        else if (p == "grey" || p == "gray")
            out.picker = kPickerGrey;
        else if (p == "white")
            out.picker = kPickerWhite;
        else if (p == "none")
            out.picker = kPickerNone;
        else
            return "'picker' must be black, grey, white or none";
    }
    std::optional<bool> levels_auto;
    if (std::string refusal = ReadBoolKey(body, "levels_auto", levels_auto); !refusal.empty()) return refusal;
    out.levels_auto = levels_auto.value_or(false);
    if (std::string refusal = ReadBoolKey(body, "curves_window", out.curves_window); !refusal.empty()) return refusal;
    if (std::string refusal = ReadBoolKey(body, "hue_ranges_window", out.hue_ranges_window); !refusal.empty())
        return refusal;
    for (const auto& [key, slot] :
         {std::pair{"preset_save", &out.preset_save}, std::pair{"preset_apply", &out.preset_apply}}) {
        if (Absent(body, key)) continue;
        if (!body[key].is_string() || body[key].get<std::string>().empty())
            return std::string("'") + key + "' must be a preset's name";
        *slot = body[key].get<std::string>();
    }
    return {};
}

}  // namespace

ColorPanelRequest ParseColorPanelRequest(const json& body) {
    ColorPanelRequest asked;
    asked.refusal = ReadColorPanelKeys(body, asked);
    if (!asked.refusal.empty()) return ColorPanelRequest{false, asked.refusal};
    asked.valid = true;
    return asked;
}

namespace {

constexpr std::chrono::milliseconds kScriptPresetsWait{3000};

// The answer tells the save's outcome, so the script waits for the write.
bool SavePresetForScript(const MainLoopState& state, const std::string& name) {
    if (!SaveGradeAsPreset(state, name, ColourPanel().notice)) return false;
    if (WaitForColorPresets(kScriptPresetsWait)) return LastColorPresetWorkOk();
    ColourPanel().notice = "the preset is still being written";
    return false;
}

std::string ColorPanelErrorReply(const std::string& reason) { return CommandRefusal("color-panel", reason); }

std::string HandleColorPanelCommand(const json& body, MainLoopState& state) {
    const ColorPanelRequest asked = ParseColorPanelRequest(body);
    if (!asked.valid) return ColorPanelErrorReply(asked.refusal);
    if (asked.target && *asked.target > 0 && !TrackBHasSource())
        return ColorPanelErrorReply("load a clip on track B first");
    // A script asks once: it waits a moment for the presets folder's read
    // rather than act on a list that is not whole.
    if ((asked.preset_apply || asked.preset_save) && !WaitForColorPresets(kScriptPresetsWait))
        return ColorPanelErrorReply("the presets are still loading");
    const int32_t preset = asked.preset_apply ? FindColorPresetIndex(*asked.preset_apply) : -1;
    if (asked.preset_apply && preset < 0) return ColorPanelErrorReply("no preset named '" + *asked.preset_apply + "'");
    if (asked.target) ChooseEditTrack(state, *asked.target, TrackBHasSource());
    if (asked.before_after) ColourPanel().before_after = *asked.before_after;
    if (asked.picker) ColourPanel().picker = *asked.picker;
    if (asked.curves_window) ColourEditors().curves_open = *asked.curves_window;
    if (asked.hue_ranges_window) ColourEditors().hue_ranges_open = *asked.hue_ranges_window;
    if (asked.preset_save && !SavePresetForScript(state, *asked.preset_save))
        return ColorPanelErrorReply(ColourPanel().notice);
    if (asked.preset_apply) ApplyColorPresetByName(state, preset, ColourPanel().notice);
    if (asked.levels_auto && !RunAutoLevels(state)) return ColorPanelErrorReply(ColourPanel().notice);
    MarkTrackAGradeEdited();
    return CommandOk("color-panel", ColorPanelStateJson(state));
}

constexpr const char* kColorPanelKeys[] = {"target",      "before_after", "picker",        "levels_auto",
                                           "preset_save", "preset_apply", "curves_window", "hue_ranges_window"};

// The panel sees only its own keys of the request, as the entry checked them.
std::string HandleColorPanelIpc(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    json body = json::object();
    for (const char* key : kColorPanelKeys)
        if (const json* value = request.Args().Value(key)) body[key] = *value;
    return HandleColorPanelCommand(body, state);
}

struct SetStageRequest {
    int32_t track = 0;
    int32_t stage = -1;
    bool on = true;
};

// The stage, then "on" (required); the first refusal, else empty.
std::string ParseSetStageRequest(const CommandArgs& args, SetStageRequest& out) {
    out.track = GradeTrackOf(args);
    const std::optional<std::string> stage = args.Text("stage");
    out.stage = stage ? GradeStageIndex(*stage) : -1;
    if (out.stage < 0) {
        std::string names;
        for (const std::string_view name : kGradeStageNames) names += (names.empty() ? "" : ", ") + std::string(name);
        return "'stage' must be one of " + names;
    }
    const std::optional<bool> on = args.Flag("on");
    if (!on) return "'on' must be true or false";
    out.on = *on;
    return {};
}

std::string HandleSetStageIpc(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    SetStageRequest asked;
    if (std::string refusal = ParseSetStageRequest(request.Args(), asked); !refusal.empty())
        return CommandRefusal("set-stage", refusal);
    ViewerDrawState& draw = MainViewerDrawState();
    GradingParams& grade = asked.track == 1 ? draw.grade_b : draw.grade_a;
    if (asked.on) grade.stages_off &= ~(1 << asked.stage);
    else
        grade.stages_off |= 1 << asked.stage;
    if (asked.track == 0) MarkTrackAGradeEdited();
    return CommandOk("set-stage",
                     {{"track", asked.track == 1 ? "B" : "A"}, {"stages_off", StagesOffToJson(grade.stages_off)}});
}

}  // namespace

std::vector<CommandEntry> ColourPanelCommands() {
    return {
        Changing(
            {"color-panel",
             HandleColorPanelIpc,
             {TextMember("target")
                  .RefusedAs("'target' must be A, B or A+B")
                  .Doc("\"A\", \"B\" or \"A+B\"; optional", "the track graded; B needs a clip on track B"),
              FlagMember("before_after")
                  .RefusedAs("'before_after' must be true or false")
                  .Doc("true or false; optional", "shows the picture without its grade"),
              TextMember("picker")
                  .RefusedAs("'picker' must be black, grey, white or none")
                  .Doc("\"black\", \"grey\", \"white\" or \"none\"; optional", "the level picker taken up"),
              FlagMember("levels_auto")
                  .RefusedAs("'levels_auto' must be true or false")
                  .Doc("true or false; optional", "runs Auto levels from the scopes' histogram"),
              FlagMember("curves_window")
                  .RefusedAs("'curves_window' must be true or false")
                  .Doc("true or false; optional", "the Curves window"),
              FlagMember("hue_ranges_window")
                  .RefusedAs("'hue_ranges_window' must be true or false")
                  .Doc("true or false; optional", "the Hue ranges window"),
              TextMember("preset_save")
                  .RefusedAs("'preset_save' must be a preset's name")
                  .Doc("text; optional", "saves the grade as a preset of that name"),
              TextMember("preset_apply")
                  .RefusedAs("'preset_apply' must be a preset's name")
                  .Doc("text; optional", "applies the preset of that name")},
             {"auto_why",
              "before_after",
              "before_badge",
              "body",
              "cdl_note",
              "curves",
              "drawn",
              "exposure",
              "footer",
              "grade_copied",
              "groups",
              "groups_folded",
              "highlight_clipping",
              "hue_ranges",
              "inspector_shown",
              "levels",
              "levels_handles",
              "notice",
              "options_lines",
              "pick_why",
              "picker",
              "pipeline",
              "pipette",
              "presets",
              "presets_folder",
              "rects",
              "rgb_gain",
              "save_preset_open",
              "scope_folded",
              "scope_tabs",
              "stack",
              "stages",
              "target",
              "tooltip"},
             {"Works the Color panel as a person does: which track it grades, before/after, the level pickers, Auto "
              "levels, the Curves and Hue ranges windows, and saving or applying a preset. Answers the panel's state.",
              R"j({"cmd":"color-panel","before_after":true})j",
              R"j({"before_after":true,"cmd":"color-panel","curves":{...},"exposure":0.0,"groups":{...},"status":"ok",...})j"},
             kAnswersFromTheWindow},
            "saves the grade as a preset file", {"preset_save"}),
    };
}

std::vector<CommandEntry> StageCommands() {
    return {
        {"set-stage",
         HandleSetStageIpc,
         {TextMember("stage")
              .RefusedAs("'stage' must be one of input_space, white_balance, rgb_gain, exposure, levels, "
                         "brightness_contrast, hue_saturation, curves, gamma, display_lut")
              .Doc("\"input_space\", \"white_balance\", \"rgb_gain\", \"exposure\", \"levels\", "
                   "\"brightness_contrast\", "
                   "\"hue_saturation\", \"curves\", \"gamma\" or \"display_lut\", required",
                   "the stage"),
          FlagMember("on").RefusedAs("'on' must be true or false").Doc("true or false, required", "the stage on"),
          TrackMember("track").NullPasses().Doc(kTrackMemberRange, "the track")},
         {"stages_off", "track"},
         {"Turns one stage of a track's grade on or off.", R"j({"cmd":"set-stage","stage":"curves","on":false})j",
          R"j({"cmd":"set-stage","stages_off":["curves"],"status":"ok","track":"A"})j"}},
    };
}
