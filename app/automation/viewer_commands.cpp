#include "app/automation/viewer_commands.h"

#include "media/decode/decode_workers_tracks.h"
#include "app/loop/state/view_zoom_preset.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "automation/ipc_arguments.h"
#include "app/automation/dispatch/command_dispatch.h"
#include "app/automation/dispatch/command_readers.h"
#include "app/automation/colour/white_balance_command.h"
#include "app/clip_switch/active_layer.h"
#include "app/loop/state/cache_tables.h"
#include "app/loop/state/playlist_rows.h"
#include "app/loop/state/view_segments.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/state/track_load_state.h"
#include "media/decode/track_b_alignment.h"
#include "playback/playback_audio.h"
#include "playback/playlist_access.h"
#include "playback/row_start_frame.h"
#include "playback/track_view_flags.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

constexpr double kLeastZoom = 0.01;
constexpr double kLargestZoom = 100.0;
constexpr double kLargestFps = 1000.0;
constexpr int32_t kCustomFpsPreset = 6;
constexpr int32_t kLargestProxyTier = 4;

GradingParams& IpcGradeOfTrack(int track) {
    ViewerDrawState& viewer = MainViewerDrawState();
    return track == 1 ? viewer.grade_b : viewer.grade_a;
}

void IpcNoteGradeChanged(int track) {
    if (track == 0) MarkTrackAGradeEdited();
}

// "set-exposure" and "set-gamma": one finite number into one track's grade.
std::string IpcSetGradeNumber(IpcRequest& request, float GradingParams::*field) {
    const std::string& command = request.Command();
    const json& body = request.Json();
    if (!body.contains("value")) return {};
    const int track = ParseIpcTrackArg(body);
    if (track < 0) return CommandRefusal(command, "unknown track (A or B)");
    std::optional<double> value;
    if (std::string refusal = ReadFiniteNumber(body, "value", value); !refusal.empty())
        return CommandRefusal(command, refusal);
    IpcGradeOfTrack(track).*field = static_cast<float>(*value);
    IpcNoteGradeChanged(track);
    return json{{"status", "ok"}, {"cmd", command}}.dump();
}

std::string IpcSetFps(IpcRequest& request, PlayerLoop& loop) {
    const json& body = request.Json();
    if (!body.contains("value")) return {};
    std::optional<double> value;
    const std::string range = "value must be a finite number of frames per second above 0 and at most 1000";
    if (!ReadFiniteNumber(body, "value", value).empty() || *value <= 0.0 || *value > kLargestFps)
        return CommandRefusal("set-fps", range);
    loop.media.fps_preset_index = kCustomFpsPreset;
    loop.media.custom_fps = *value;
    return R"({"status":"ok","cmd":"set-fps"})";
}


std::string IpcSetStart(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    const auto value = body.find("value");
    if (value == body.end() || !value->is_number_integer() || value->get<int64_t>() > kMaxStartFrame)
        return CommandRefusal("set-start",
                              "value: an integer up to 10000000 (a negative one takes the shot's start away)");
    if (CurrentRowOnScreen() < 0) return CommandRefusal("set-start", "no shot on screen");
    const int64_t start = value->get<int64_t>();
    SetRowStartFrameNumber(start < 0 ? kNoStartFrame : start);
    return CommandOk("set-start", {{"start_frame", CurrentRowStartFrame()}});
}

void IpcStoreViewInRow(const ViewState& view) {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return;
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (static_cast<uint64_t>(row) >= playlist.size()) return;
    PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    item.zoom = view.zoom;
    item.pan_x = view.pan_x;
    item.pan_y = view.pan_y;
    item.fit_mode = view.fit;
}

std::string IpcZoom(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    if (!body.contains("value")) return {};
    std::optional<double> value;
    if (std::string refusal = ReadFiniteNumber(body, "value", value); !refusal.empty())
        return CommandRefusal("zoom", refusal);
    state.view.zoom = static_cast<float>(std::clamp(*value, kLeastZoom, kLargestZoom));
    state.view.fit = false;
    IpcStoreViewInRow(state.view);
    return R"({"status":"ok","cmd":"zoom"})";
}

std::string IpcPan(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    std::optional<double> x;
    std::optional<double> y;
    if (std::string refusal = ReadFiniteNumber(body, "x", x); !refusal.empty()) return CommandRefusal("pan", refusal);
    if (std::string refusal = ReadFiniteNumber(body, "y", y); !refusal.empty()) return CommandRefusal("pan", refusal);
    if (x) state.view.pan_x = static_cast<float>(*x);
    if (y) state.view.pan_y = static_cast<float>(*y);
    state.view.fit = false;
    IpcStoreViewInRow(state.view);
    return R"({"status":"ok","cmd":"pan"})";
}

std::string IpcFit(IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    ApplyViewZoomPreset(state.view, kZoomPresetFit);
    IpcStoreViewInRow(state.view);
    return R"({"status":"ok","cmd":"fit"})";
}

std::string IpcFlip(IpcRequest&, MainLoopState&, PlayerServices&, PlayerLoop&) {
    MainViewerDrawState().flip_horizontal = !MainViewerDrawState().flip_horizontal;
    return R"({"status":"ok","cmd":"flip"})";
}

std::string IpcSetVolume(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    if (!body.contains("value")) return {};
    std::optional<double> value;
    if (std::string refusal = ReadFiniteNumber(body, "value", value); !refusal.empty())
        return CommandRefusal("set-volume", refusal);
    const float volume = static_cast<float>(std::clamp(*value, 0.0, 1.0));
    PlaybackAudioShared().volume.store(volume);
    return json{{"status", "ok"}, {"cmd", "set-volume"}, {"value", volume}}.dump();
}

void IpcSetSoundOn(bool on) {
    TimelineTrackFlags& tracks = TimelineTracks();
    tracks.sound_on = on;
    // Turning sound on must make something heard.
    if (on && !tracks.tracks[0].audio_on && !tracks.tracks[1].audio_on) tracks.tracks[0].audio_on = true;
}

std::string IpcSetMute(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    std::optional<bool> value;
    if (std::string refusal = ReadBoolean(request.Json(), "value", value); !refusal.empty())
        return CommandRefusal("set-mute", refusal);
    if (!value) return {};
    IpcSetSoundOn(!*value);
    return json{{"status", "ok"}, {"cmd", "set-mute"}, {"value", !TimelineTracks().sound_on}}.dump();
}

std::string IpcToggleMute(IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    const bool muted = ToggleMuteState(state.ab_compare_on);
    return json{{"status", "ok"}, {"cmd", "toggle-mute"}, {"mute", muted}}.dump();
}

std::vector<std::string> IpcLayerNamesOfTrack(int32_t track) {
    if (track != 0) return DecodeTracks().b.Layers();
    // Before a row switch found the clip's record, the record made by its
    // first decode gives the layers.
    return TrackALayers().names;
}

int32_t IpcLayerCountOfTrack(int32_t track) {
    return std::max<int32_t>(1, static_cast<int32_t>(IpcLayerNamesOfTrack(track).size()));
}

std::string IpcSetLayer(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    if (!body.contains("layer_idx")) return {};
    std::optional<int64_t> track;
    if (std::string refusal = ReadWholeInRange(body, "track_idx", 0, 1, track); !refusal.empty())
        return CommandRefusal("set-layer", refusal);
    const int32_t track_idx = static_cast<int32_t>(track.value_or(0));
    std::optional<int64_t> layer;
    if (std::string refusal = ReadWholeInRange(body, "layer_idx", 0, IpcLayerCountOfTrack(track_idx) - 1, layer);
        !refusal.empty())
        return CommandRefusal("set-layer", refusal + " (the layers of track " + (track_idx == 1 ? "B" : "A") + ")");
    SelectTrackLayer(track_idx, static_cast<int32_t>(*layer));
    return json{{"status", "ok"}, {"cmd", "set-layer"}, {"track_idx", track_idx}, {"layer_idx", *layer}}.dump();
}

std::string IpcLayerInfo(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    std::optional<int64_t> track;
    if (std::string refusal = ReadWholeInRange(request.Json(), "track", 0, 1, track); !refusal.empty())
        return CommandRefusal("layer-info", refusal);
    const int32_t track_idx = static_cast<int32_t>(track.value_or(0));
    const std::vector<std::string> names = IpcLayerNamesOfTrack(track_idx);
    const int32_t active = (track_idx == 1 ? TrackLoads().active_layer_b : TrackLoads().active_layer_a).load();
    const bool layered = track_idx == 1 ? TrackLoads().flags_b.multi_layer.load() : ShownPictureHasLayers();
    return CommandOk("layer-info", {{"track", track_idx},
                                    {"layer_count", IpcLayerCountOfTrack(track_idx)},
                                    {"layers", names},
                                    {"active_layer_idx", active},
                                    {"has_layers_flag", layered}});
}

std::string IpcSetProxy(IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
    const json& body = request.Json();
    if (!body.contains("proxy_idx")) return {};
    std::optional<int64_t> tier;
    if (std::string refusal = ReadWholeInRange(body, "proxy_idx", 0, kLargestProxyTier, tier); !refusal.empty())
        return CommandRefusal("set-proxy", refusal);
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return CommandRefusal("set-proxy", "no shot on screen");
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) >= playlist.size()) return CommandRefusal("set-proxy", "no shot on screen");
        playlist.at(static_cast<uint64_t>(row)).proxy_idx = static_cast<int32_t>(*tier);
        BumpPlaylistGeneration(playlist);
    }
    PublishClipProxyTiers(Playlist());
    return json{{"status", "ok"}, {"cmd", "set-proxy"}, {"proxy_idx", *tier}}.dump();
}

}  // namespace

void RegisterViewerCommands(CommandTable& table, PlayerLoop& loop) {
    RegisterCommand(table, "zoom", IpcZoom);
    RegisterCommand(table, "pan", IpcPan);
    RegisterCommand(table, "fit", IpcFit);
    RegisterCommand(table, "flip", IpcFlip);
    RegisterCommand(table, "set-volume", IpcSetVolume);
    RegisterCommand(table, "set-mute", IpcSetMute);
    RegisterCommand(table, "toggle-mute", IpcToggleMute);
    RegisterCommand(table, "set-fps", [&loop](IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
        return IpcSetFps(request, loop);
    });
    RegisterCommand(table, "set-start", IpcSetStart);
    RegisterCommand(table, "set-exposure", [](IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
        return IpcSetGradeNumber(request, &GradingParams::exposure);
    });
    RegisterCommand(table, "set-gamma", [](IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
        return IpcSetGradeNumber(request, &GradingParams::gamma);
    });
    RegisterWhiteBalanceCommands(table);
    RegisterCommand(table, "set-layer", IpcSetLayer);
    RegisterCommand(table, "layer-info", IpcLayerInfo);
    RegisterCommand(table, "set-proxy", IpcSetProxy);
}
