#include "app/automation/colour_panel_command.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "app/automation/command_dispatch.h"
#include "app/frame/grade_menu_items.h"
#include "app/loop/colour_panel_tab.h"
#include "app/loop/grade_cuts.h"
#include "app/loop/main_loop_state.h"
#include "colour/scopes/level_pickers.h"
#include "foundation/json_text.h"
#include "playback/track_b_loading.h"

namespace {

using nlohmann::json;

struct ColourPanelRequest {
    std::optional<int32_t> target, picker;
    std::optional<bool> before_after, levels_auto;
};

bool Absent(const json& body, const char* key) { return !body.contains(key) || body[key].is_null(); }

std::string ReadBoolKey(const json& body, const char* key, std::optional<bool>& out) {
    if (Absent(body, key)) return {};
    if (!body[key].is_boolean()) return std::string("'") + key + "' must be true or false";
    out = body[key].get<bool>();
    return {};
}

std::string Text(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

std::string ReadColourPanelRequest(const json& body, ColourPanelRequest& out) {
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
    // The Curves and Hue Ranges windows and the colour presets are not built yet:
    // a script that asks for them hears so rather than an "ok" that did nothing.
    for (const char* key : {"curves_window", "hue_ranges_window", "preset_save", "preset_apply"})
        if (!Absent(body, key)) return std::string("'") + key + "' is not in this build";
    return {};
}

json ErrorReply(const std::string& reason) { return {{"status", "error"}, {"cmd", "color-panel"}, {"reason", reason}}; }

std::string HandleColourPanel(IpcRequest& request, MainLoopState& state, PlayerServices&, CommandHooks&) {
    ColourPanelRequest asked;
    if (std::string refusal = ReadColourPanelRequest(request.Json(), asked); !refusal.empty())
        return JsonText(ErrorReply(refusal));
    if (asked.target && *asked.target > 0 && !TrackBHasSource()) return JsonText(ErrorReply("load a clip on track B first"));
    if (asked.target) ChooseEditTrack(state, *asked.target, TrackBHasSource());
    if (asked.before_after) ColourPanel().before_after = *asked.before_after;
    if (asked.picker) ColourPanel().picker = *asked.picker;
    if (asked.levels_auto.value_or(false) && !RunAutoLevels(state)) return JsonText(ErrorReply(ColourPanel().notice));
    MarkTrackAGradeEdited();
    json answer = ColorPanelStateJson(state);
    answer["status"] = "ok";
    answer["cmd"] = "color-panel";
    return JsonText(answer);
}

}  // namespace

void RegisterColourPanelCommand(CommandTable& table) { RegisterCommand(table, "color-panel", HandleColourPanel); }
