#include "app/automation/compare_settings_commands.h"

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/automation/dispatch/command_readers.h"
#include "app/compare/ab_compare_toggle.h"
#include "app/compare/compare_commands.h"
#include "automation/automation_event_sender.h"
#include "app/inspector/metadata_panel.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/compare/track_b_version_step.h"
#include <GLFW/glfw3.h>
#include "automation/ipc_arguments.h"
#include "playback/ab_compare_commands.h"
#include "playback/track_b_loading.h"
#include "playback/track_b_words.h"
#include "ui/inspector/metadata_listing.h"
#include "foundation/debug_log.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr const char* kAbOff = "A/B mode is off (set-ab-mode first)";

AbCompareState IpcCompareOfLoop(const MainLoopState& state) {
    AbCompareState compare = CompareOf(state);
    LoadAbLabelOptions(compare);
    return compare;
}

// A script is answered, never shown a chooser: B empty stays empty.
std::string IpcToggleAb(IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    ToggleAbCompareMode(state);
    return json{{"status", "ok"}, {"cmd", "toggle-ab"}, {"value", state.ab_compare_on}}.dump();
}

std::string IpcAbFlip(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    AbCompareState compare = IpcCompareOfLoop(state);
    const json answer = HandleAbFlipCommand(compare, request.Json());
    StoreCompare(state, compare);
    return JsonText(answer);
}

std::string IpcSetAbLabelMode(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    AbCompareState compare = IpcCompareOfLoop(state);
    AbCommandHooks hooks;
    hooks.window_clock = [] { return glfwGetTime(); };
    hooks.save_preferences = [] { SaveSessionConfigNow(); };
    return JsonText(HandleSetAbLabelModeCommand(compare, request.Json(), hooks));
}

// The inspector's Metadata tab lists the chosen track until the A/B view
// or switch changes.
std::string IpcSetMetadataTrack(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    const std::string word = JsonStringField(request.Json(), "value");
    const int32_t track = ParseMetadataTrackArg(word);
    if (track < 0) return CommandRefusal("set-metadata-track", R"(value must be "a", "b" or "ab")");
    if (!state.ab_compare_on) return CommandRefusal("set-metadata-track", kAbOff);
    ChooseMetadataTrack(state, track);
    return json{{"status", "ok"}, {"cmd", "set-metadata-track"}, {"value", MetadataTrackModeName(track)}}.dump();
}

std::string HandleAlignStartFramesIpc(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    std::optional<bool> value;
    const bool refused = !ReadBoolean(request.Json(), "value", value).empty() || !value;
    json answer = {{"cmd", "set-align-start-frames"}};
    if (refused) {
        answer["status"] = "error";
        answer["reason"] = "value must be true or false";
    } else {
        Preferences().align_start_frames = *value;
        SaveSessionConfigNow();
        answer["status"] = "ok";
    }
    answer["value"] = Preferences().align_start_frames;
    return JsonText(answer);
}

// "continuous" plays the playlist on from one row to the next; a value that
// is not a boolean is refused unless an earlier member already was. The flag
// in force is always answered.
void HandleContinuousPlaybackIpc(const json& request, json& answer, bool& continuous) {
    if (const auto given = request.find("continuous"); given != request.end()) {
        if (given->is_boolean()) {
            continuous = given->get<bool>();
        } else if (answer.value("status", "") != "error") {
            answer["status"] = "error";
            answer["reason"] = "continuous must be true or false";
        }
    }
    answer["continuous"] = continuous;
}

// Each given member is applied in turn; the first refused one is reported
// in the same answer, with the settings in force.
std::string IpcSetPlaylistPlayback(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    std::string reason;
    if (const auto mode = body.find("loop_mode"); mode != body.end() && mode->is_number_integer()) {
        const int64_t value = mode->get<int64_t>();
        if (value >= 0 && value <= 3)
            SetLoopMode(PlaybackLoopSettings(), static_cast<int32_t>(value));
        else
            reason = "loop_mode must be 0, 1, 2 or 3";
    }
    if (const auto wait = body.find("dont_wait_incomplete_shots"); wait != body.end() && wait->is_boolean()) {
        Preferences().dont_wait_incomplete_shots = wait->get<bool>();
        SaveSessionConfigNow();
    }
    json answer = {{"cmd", "set-playlist-playback"},
                   {"loop_mode", static_cast<int32_t>(PlaybackLoopSettings().loop_mode)},
                   {"dont_wait_incomplete_shots", Preferences().dont_wait_incomplete_shots}};
    answer["status"] = reason.empty() ? "ok" : "error";
    if (!reason.empty()) answer["reason"] = reason;
    HandleContinuousPlaybackIpc(body, answer, state.playlist_playback);
    return JsonText(answer);
}

std::string IpcSetBVersionPreload(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    std::optional<bool> value;
    if (!ReadBoolean(request.Json(), "value", value).empty() || !value)
        return CommandRefusal("set-b-version-preload", "value must be true or false");
    Preferences().preload_b_versions = *value;
    SaveSessionConfigNow();
    return CommandOk("set-b-version-preload", {{"value", Preferences().preload_b_versions}});
}

std::string IpcSetTrackB(IpcRequest& request, PlayerLoop& loop) {
    std::optional<std::string> path;
    if (!ReadText(request.Json(), "path", path).empty() || !path || path->empty()) return {};
    std::string reason = PipelinePathRefusal(*path);
    if (reason.empty() && LoadPathOnTrackB(loop.state, *loop.owner.ram_cache, *path, reason))
        return R"({"status":"ok","cmd":"set-track-b"})";
    return json{{"cmd", "set-track-b"}, {"status", "error"}, {"path", *path}, {"reason", reason}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
}

std::string IpcPinTrackB(IpcRequest& request, PlayerLoop& loop) {
    std::optional<bool> value;
    if (!ReadBoolean(request.Json(), "value", value).empty() || !value)
        return CommandRefusal("pin-track-b", "value must be true or false");
    if (std::string reason; !CheckTrackBPinnable(*value, TrackBHasSource(), reason))
        return CommandRefusal("pin-track-b", reason);
    loop.state.track_b_pinned = *value;
    WriteDebugLog(std::string("[A/B] track B ") + (*value ? "pinned" : "unpinned") + " (IPC)");
    return CommandOk("pin-track-b", {{"value", loop.state.track_b_pinned}});
}

std::string IpcClearTrackB(IpcRequest&, PlayerLoop& loop) {
    const bool held = TrackBHasSource();
    if (held && loop.owner.ram_cache) {
        ClearTrackB(loop.state, *loop.owner.ram_cache);
        WriteDebugLog("[A/B] track B cleared (IPC)");
    }
    return CommandOk("clear-track-b", {{"cleared", held}});
}

std::string IpcCycleB(IpcRequest& request, PlayerLoop& loop) {
    const auto direction = request.Json().find("direction");
    const bool known = direction != request.Json().end() && direction->is_string() &&
                       (*direction == "prev" || *direction == "next");
    if (!known) return CommandRefusal("cycle-b", "direction must be \"prev\" or \"next\"");
    if (!loop.owner.ram_cache) return CommandRefusal("cycle-b", "track B is empty");
    const TrackBVersionStep step = StepTrackB(loop.state, *loop.owner.ram_cache, *direction == "next" ? 1 : -1,
                                                  AutomationEventSender(&loop.owner.ipc));
    if (!step.ok) return CommandRefusal("cycle-b", step.reason);
    return CommandOk("cycle-b", {{"from", step.step.from},
                                 {"version", step.step.version},
                                 {"preloaded", step.step.preloaded},
                                 {"path", step.path},
                                 {"requested", !step.step.requested.empty()}});
}

}  // namespace

void RegisterCompareSettingsCommands(CommandTable& table, PlayerLoop& loop) {
    RegisterCommand(table, "toggle-ab", IpcToggleAb);
    RegisterCommand(table, "ab-flip", IpcAbFlip);
    RegisterCommand(table, "set-ab-label-mode", IpcSetAbLabelMode);
    RegisterCommand(table, "set-metadata-track", IpcSetMetadataTrack);
    RegisterCommand(table, "set-align-start-frames", HandleAlignStartFramesIpc);
    RegisterCommand(table, "set-playlist-playback", IpcSetPlaylistPlayback);
    RegisterCommand(table, "set-b-version-preload", IpcSetBVersionPreload);
    RegisterLoopCommand(table, "set-track-b", loop, IpcSetTrackB);
    RegisterLoopCommand(table, "pin-track-b", loop, IpcPinTrackB);
    RegisterLoopCommand(table, "clear-track-b", loop, IpcClearTrackB);
    RegisterLoopCommand(table, "cycle-b", loop, IpcCycleB);
}
