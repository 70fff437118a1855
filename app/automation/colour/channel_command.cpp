#include "app/automation/colour/channel_command.h"

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "automation/ipc_arguments.h"
#include "viewer/viewer_channel_view.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

std::string SetChannel(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    const auto value = body.find("value");
    if (value == body.end()) return {};
    const std::string text = value->is_string() ? value->get<std::string>() : JsonText(*value);
    json answer = {{"cmd", "set-channel"}, {"value", text}};
    const bool has_track = body.contains("track");
    const int track = has_track ? ParseIpcTrackArg(body) : -1;
    if (has_track && track < 0) {
        answer["status"] = "error";
        answer["reason"] = "track must be \"A\" or \"B\"";
        return JsonText(answer);
    }
    const int channel = ChannelViewOfText(text);
    if (channel < 0) {
        answer["status"] = "error";
        answer["reason"] = "unknown channel: RGBA, Red, Green, Blue, Alpha or Luminance (or R, G, B, A, Luma, L)";
        return JsonText(answer);
    }
    SetTrackChannelView(channel, track);
    const ViewerDrawState& draw = MainViewerDrawState();
    answer["status"] = "ok";
    if (has_track) answer["track"] = track == 1 ? "B" : "A";
    answer["linked"] = draw.grade_a.mask == draw.grade_b.mask;
    return JsonText(answer);
}

}  // namespace

void RegisterChannelCommand(CommandTable& table) { RegisterCommand(table, "set-channel", SetChannel); }
