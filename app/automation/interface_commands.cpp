#include "app/automation/interface_commands.h"

#include "app/automation/colour/scopes_commands.h"
#include "app/automation/status/view_layouts_status.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include <imgui.h>

#include "automation/ipc_arguments.h"
#include "app/automation/review/contact_sheet_command.h"
#include "app/automation/review/dictation_commands.h"
#include "app/automation/status/edit_command.h"
#include "app/automation/review/steps_commands.h"
#include "app/automation/dump_thumbnails_command.h"
#include "app/automation/dispatch/command_dispatch.h"
#include "app/automation/dispatch/command_readers.h"
#include "foundation/main_loop_wake.h"
#include "app/framing_guides/framing_guides_view.h"
#include "app/loop/state/main_loop_state.h"
#include "model/framing_guide_geometry.h"
#include "model/framing_guides.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "ui/command_triggers.h"
#include "ui/keymap.h"
#include "viewer/view_switch.h"
#include "viewer/view_mode.h"
#include "viewer/view_mode_switch.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// An optional layout field: true when absent or a known name.
bool ReadLayoutArg(const json& body, const char* field, bool& given, int32_t& mode, std::string& reason) {
    given = false;
    const auto value = body.find(field);
    if (value == body.end()) return true;
    if (!value->is_string()) {
        reason = std::string(field) + " must be a text, one of: " + ViewLayoutNamesList();
        return false;
    }
    std::string message;
    if (!ParseViewLayoutName(value->get<std::string>(), mode, message)) {
        reason = std::string(field) + ": " + message;
        return false;
    }
    given = true;
    return true;
}

std::string ViewRefusal(const std::string& reason) {
    return json{{"cmd", "view"}, {"reason", reason}, {"status", "error"}}.dump(-1, ' ', false,
                                                                               json::error_handler_t::replace);
}

// The key a person presses for a layout, pressed as the program presses its
// own commands: it fires in the next interface frame as the chord would.
// A refusal text when the layout has no key.
std::string PressLayoutKey(int32_t mode) {
    const std::string name = ViewLayoutName(mode);
    if (mode == kViewPicture)
        return "press_key: the picture has no key of its own; expected contact-sheet, edit or steps";
    if (mode == kViewSteps) return "press_key: " + name + " has no key in this version";
    const int32_t command = mode == kViewContactSheet ? kCommandToggleContactSheet : kCommandEditView;
    const KeyBinding binding = BindingOf(PrimaryKeymap(), command);
    if (binding.key == 0) return "press_key: " + name + " has no key bound";
    PressCommand(command);
    RequestMainLoopWake(2);
    return {};
}

std::string IpcView(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    bool layout_given = false;
    bool key_given = false;
    int32_t layout = kViewPicture;
    int32_t key = kViewPicture;
    std::string reason;
    if (!ReadLayoutArg(body, "layout", layout_given, layout, reason) ||
        !ReadLayoutArg(body, "press_key", key_given, key, reason))
        return ViewRefusal(reason);
    if (layout_given && key_given) return ViewRefusal("layout and press_key cannot be asked together");
    if (layout_given) {
        if (std::string refusal = RequestViewSwitch(layout, false); !refusal.empty())
            return json{{"cmd", "view"},
                        {"layout", ViewLayoutName(ViewMode())},
                        {"reason", std::string(ViewLayoutName(layout)) + ": " + refusal},
                        {"status", "error"}}
                .dump();
    }
    if (key_given) {
        if (std::string refusal = PressLayoutKey(key); !refusal.empty()) return ViewRefusal(refusal);
    }
    json answer = ViewLayoutsJson();
    answer.erase("control");
    answer["cmd"] = "view";
    answer["status"] = "ok";
    return JsonText(answer);
}

// With the rectangles the guides take over the picture, while one is drawn.
std::string GuidesAnswer(const std::string& command, const MainLoopState& state) {
    const FramingGuides guides = CurrentFramingGuides();
    json answer = {{"guides", FramingGuidesToJson(guides)}};
    const PictureRect& p = state.picture_rect;
    if (p.width > 1.0f && p.height > 1.0f)
        answer["rects"] =
            FramingGuideRectsJson(ComputeFramingGuides(guides, {p.x, p.y, p.x + p.width, p.y + p.height}));
    return CommandOk(command, std::move(answer));
}

// "set-guides" and "get-guides": the guides belong to the playlist, so a
// change is counted for its autosave; both answer with the guides now held.
std::string HandleGuidesCommand(const std::string& command, const json& body, const MainLoopState& state) {
    if (command == "set-guides") {
        FramingGuides guides = CurrentFramingGuides();
        std::string error;
        if (!ParseFramingGuides(guides, body, error, true)) return CommandRefusal(command, error);
        ApplyFramingGuides(guides);
    }
    return GuidesAnswer(command, state);
}

std::string IpcDumpThumbnails(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    const int track = ParseIpcTrackArg(body);
    if (track < 0) return R"json({"status":"error","cmd":"dump-thumbnails","reason":"unknown track (A or B)"})json";
    std::optional<std::string> output;
    if (std::string refusal = ReadText(body, "output", output); !refusal.empty())
        return CommandRefusal("dump-thumbnails", refusal);
    return track == 1 ? DumpTrackBThumbnails(output.value_or("")) : DumpTrackAThumbnails(output.value_or(""));
}

}  // namespace

void RegisterInterfaceCommands(CommandTable& table) {
    RegisterCommand(table, "view", IpcView);
    for (const char* command : {"set-guides", "get-guides"})
        RegisterCommand(table, command, [command](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
            return HandleGuidesCommand(command, request.Json(), state);
        });
    RegisterCommand(table, "dump-thumbnails", IpcDumpThumbnails);
    RegisterEditCommand(table);
    RegisterStepsCommands(table);
    RegisterContactSheetCommand(table);
    RegisterDictationCommands(table);
}
