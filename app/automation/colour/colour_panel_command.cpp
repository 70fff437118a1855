/*
 * Drives the Color panel and the grade's stage switches from automation. A request is first read
 * into a plain struct and refused as a whole if a value is wrong; the handler then checks track B
 * and the presets, and only after that changes the panel. The panel's shared notice text carries
 * the reason when saving a preset or Auto levels fails, so those steps must set it before they
 * report failure. Preset work happens in the background, and the handler waits for it up to a
 * limit. Stage switches go straight to a track's grade in the viewer's draw state.
 */
#include "app/automation/colour/colour_panel_command.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/colour_panel/grade_target.h"
#include "app/automation/colour/grade_edit_commands.h"
#include "app/colour_panel/colour_editor_windows.h"
#include "app/colour_panel/colour_panel_tab.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/shared_state/view_segments.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/ipc_arguments.h"
#include "colour/grade_json.h"
#include "colour/scopes/level_pickers.h"
#include "foundation/command_answer.h"
#include "playback/track_b/track_b_loading.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The track a target names: 0 A, 1 B, 2 A+B; none for any other word.
std::optional<int32_t> TargetOfWord(const std::string& word) {
    // The match is exact, letter case included: "a" or "B+A" gives none, and the caller refuses
    // it.
    if (word == "A") return 0;
    if (word == "B") return 1;
    if (word == "A+B") return 2;
    return std::nullopt;
}

// Each word member's refusal, given alike for a wrong kind and a wrong word.
constexpr const char* kTargetRefusal = "'target' must be A, B or A+B";
constexpr const char* kPickerRefusal = "'picker' must be black, grey, white or none";
std::string PresetNameRefusal(const std::string& key) { return "'" + key + "' must be a preset's name"; }

std::optional<int32_t> PickerOfWord(const std::string& word) {
    // Both spellings of grey give the same picker.
    if (word == "black") return kPickerBlack;
    if (word == "grey" || word == "gray") return kPickerGrey;
    if (word == "white") return kPickerWhite;
    if (word == "none") return kPickerNone;
    return std::nullopt;
}

// The values the kinds let through that the panel still refuses, in the
// members' order; the first refusal, else empty.
std::string ReadColorPanelValues(const CommandArgs& args, ColorPanelRequest& out) {
    // Members left out stay empty in the request, which the handler reads as "leave this as it
    // is". The first refusal returns at once, so the request may be half filled by then.
    if (const std::optional<std::string> target = args.Text("target")) {
        out.target = TargetOfWord(*target);
        if (!out.target) return kTargetRefusal;
    }
    out.before_after = args.Flag("before_after");
    if (const std::optional<std::string> picker = args.Text("picker")) {
        out.picker = PickerOfWord(*picker);
        if (!out.picker) return kPickerRefusal;
    }
    // Absent and false mean the same here, since Auto levels is an action to run and not a state
    // to set. The windows and before/after stay optional, because false closes or switches off.
    out.levels_auto = args.Flag("levels_auto").value_or(false);
    out.curves_window = args.Flag("curves_window");
    out.hue_ranges_window = args.Flag("hue_ranges_window");
    // The list's elements are const, so each pair holds a pointer through which the name is
    // written into the request.
    for (const auto& [key, slot] :
         {std::pair{"preset_save", &out.preset_save}, std::pair{"preset_apply", &out.preset_apply}}) {
        *slot = args.Text(key);
        // An absent name is fine; one that is present but empty is refused.
        if (*slot && (*slot)->empty()) return PresetNameRefusal(key);
    }
    return {};
}

}  // namespace

ColorPanelRequest ParseColorPanelRequest(const CommandArgs& args) {
    ColorPanelRequest asked;
    asked.refusal = ReadColorPanelValues(args, asked);
    // Answers with a fresh request that holds only the refusal, so no half-read value reaches a
    // caller. The two values fill the first fields by position.
    if (!asked.refusal.empty()) return ColorPanelRequest{false, asked.refusal};
    asked.valid = true;
    return asked;
}

namespace {

// The limit of one wait. A save waits twice, for the folder to be read and then for its own write,
// so it can hold the handler for up to 6 seconds.
constexpr std::chrono::milliseconds kScriptPresetsWait{3000};

// The answer tells the save's outcome, so the script waits for the write.
bool SavePresetForScript(const MainLoopState& state, const std::string& name) {
    // Returns false with the reason in the panel's notice, which the caller sends as the refusal.
    if (!SaveGradeAsPreset(state, name, ColourPanel().notice)) return false;
    // The outcome is asked for only once the wait has succeeded; before that the write may still
    // be running.
    if (WaitForColorPresets(kScriptPresetsWait)) return LastColorPresetWorkOk();
    // Set here because a timeout leaves no reason of its own, and the caller would otherwise
    // answer with whatever the notice held before.
    ColourPanel().notice = "the preset is still being written";
    return false;
}

std::string ColorPanelErrorReply(const std::string& reason) { return CommandRefusal("color-panel", reason); }

std::string HandleColorPanelIpc(IpcRequest& request, const CommandContext& context) {
    const ColorPanelRequest asked = ParseColorPanelRequest(request.Args());
    if (!asked.valid) return ColorPanelErrorReply(asked.refusal);
    // Targets above 0 are B (1) and A+B (2), and both need a clip on track B.
    if (asked.target && *asked.target > 0 && !TrackBHasSource())
        return ColorPanelErrorReply("load a clip on track B first");
    // A script asks once: it waits a moment for the presets folder's read
    // rather than act on a list that is not whole.
    if ((asked.preset_apply || asked.preset_save) && !WaitForColorPresets(kScriptPresetsWait))
        return ColorPanelErrorReply("the presets are still loading");
    // Looked up before the panel is touched, so a wrong name is refused with nothing changed. -1
    // stands for no preset asked for as well as for none found, which is why the next line tests
    // the member too.
    const int32_t preset = asked.preset_apply ? FindColorPresetIndex(*asked.preset_apply) : -1;
    if (asked.preset_apply && preset < 0) return ColorPanelErrorReply("no preset named '" + *asked.preset_apply + "'");
    // The changes start here. The track is chosen first, ahead of the preset and Auto levels steps
    // that are handed the same state.
    if (asked.target) ChooseEditTrack(context.state, *asked.target, TrackBHasSource());
    if (asked.before_after) ColourPanel().before_after = *asked.before_after;
    if (asked.picker) ColourPanel().picker = *asked.picker;
    if (asked.curves_window) ColourEditors().curves_open = *asked.curves_window;
    if (asked.hue_ranges_window) ColourEditors().hue_ranges_open = *asked.hue_ranges_window;
    // Saving comes before applying, so a request with both stores the grade as it was, not the one
    // about to be applied. A refusal from here on leaves the target, picker and windows as they
    // were just set.
    if (asked.preset_save && !SavePresetForScript(context.state, *asked.preset_save))
        return ColorPanelErrorReply(ColourPanel().notice);
    if (asked.preset_apply) ApplyColorPresetByName(context.state, preset, ColourPanel().notice);
    // Runs after the preset is applied; in the other order the preset could overwrite the levels
    // just found.
    if (asked.levels_auto && !RunAutoLevels(context.state)) return ColorPanelErrorReply(ColourPanel().notice);
    MarkTrackAGradeEdited();
    return CommandOk("color-panel", ColorPanelStateJson(context.state));
}

struct SetStageRequest {
    int32_t track = 0;
    // -1 is no stage; the parser refuses it, so the handler can shift by this number.
    int32_t stage = -1;
    bool on = true;
};

// The stage, then "on" (required); the first refusal, else empty.
std::string ParseSetStageRequest(const CommandArgs& args, SetStageRequest& out) {
    out.track = GradeTrackOf(args);
    const std::optional<std::string> stage = args.Text("stage");
    // A missing stage and an unknown name both end as a negative number and get the same refusal.
    out.stage = stage ? GradeStageIndex(*stage) : -1;
    if (out.stage < 0) {
        std::string names;
        // Joins the names from the table itself, so this text follows a change of the stages. The
        // entry's own refusal text in StageCommands is written out by hand and must be kept in
        // step.
        for (const std::string_view name : kGradeStageNames) names += (names.empty() ? "" : ", ") + std::string(name);
        return "'stage' must be one of " + names;
    }
    const std::optional<bool> on = args.Flag("on");
    // Unlike most flags here, a missing "on" is refused: no default would tell which way to
    // switch.
    if (!on) return "'on' must be true or false";
    out.on = *on;
    return {};
}

std::string HandleSetStageIpc(IpcRequest& request, const CommandContext&) {
    SetStageRequest asked;
    if (std::string refusal = ParseSetStageRequest(request.Args(), asked); !refusal.empty())
        return CommandRefusal("set-stage", refusal);
    ViewerDrawState& draw = MainViewerDrawState();
    GradingParams& grade = asked.track == 1 ? draw.grade_b : draw.grade_a;
    // A set bit means that the stage is off. For stage 3 the bit is 1 << 3 = 8: with stages_off at
    // 10, switching it on leaves 2, and switching it off again gives 10. The other stages keep
    // their bits, and repeating a request changes nothing.
    if (asked.on) grade.stages_off &= ~(1 << asked.stage);
    else
        grade.stages_off |= 1 << asked.stage;
    // The edited mark belongs to track A, so a change on B does not set it.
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
                  .RefusedAs(kTargetRefusal)
                  .Doc("\"A\", \"B\" or \"A+B\"; optional", "the track graded; B needs a clip on track B"),
              FlagMember("before_after")
                  .RefusedAs("'before_after' must be true or false")
                  .Doc("true or false; optional", "shows the picture without its grade"),
              TextMember("picker")
                  .RefusedAs(kPickerRefusal)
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
                  .RefusedAs(PresetNameRefusal("preset_save"))
                  .Doc("text; optional", "saves the grade as a preset of that name"),
              TextMember("preset_apply")
                  .RefusedAs(PresetNameRefusal("preset_apply"))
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

// Neither "stage" nor "on" is marked as required in the entry; ParseSetStageRequest refuses a
// request that lacks one.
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
          TrackMember("track").Doc(kTrackMemberRange, "the track")},
         {"stages_off", "track"},
         {"Turns one stage of a track's grade on or off.", R"j({"cmd":"set-stage","stage":"curves","on":false})j",
          R"j({"cmd":"set-stage","stages_off":["curves"],"status":"ok","track":"A"})j"}},
    };
}
