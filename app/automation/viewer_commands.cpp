/*
 * Carries out the commands that change what the viewer shows and how the sound plays: framing,
 * grade, rate, start number, layer, proxy tier and volume. ViewerCommands ties each name to a
 * handler and declares its members, and many handlers read a required member without testing it
 * because of that. Framing changes go to the main loop's view first and are then copied into the
 * playlist row on screen. Row fields written here are changed under the playlist's row lock, with
 * the row's index checked again once the lock is held.
 */
#include "app/automation/viewer_commands.h"

#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "app/shared_state/view_zoom_preset.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "automation/ipc_arguments.h"
#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/automation/colour/white_balance_command.h"
#include "app/clip_switch/active_layer.h"
#include "app/shared_state/cache_tables.h"
#include "app/shared_state/playlist_rows.h"
#include "app/shared_state/view_segments.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/track_load_state.h"
#include "playback/audio/playback_audio.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/playlist_rows/row_start_frame.h"
#include "playback/timeline/track_view_flags.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_draw_state.h"

namespace {

// A start that is no integer, or past the largest a shot may start at.
std::string StartFrameRefusal() {
    // Used by the command's entry and by IpcSetStart, so a wrong type and a number too large are
    // refused in the same words.
    return "value: an integer up to " + std::to_string(kMaxStartFrame) +
           " (a negative one takes the shot's start away)";
}

using nlohmann::json;

// Values outside the two zoom limits are brought to the nearest one, whereas a rate outside its
// limits is refused. The help texts repeat the numbers by hand and must be changed with them.
constexpr double kLeastZoom = 0.01;
constexpr double kLargestZoom = 100.0;
constexpr double kLargestFps = 1000.0;
constexpr int32_t kCustomFpsPreset = 6;
// The upper bound the entry sets for "proxy_idx"; the help text's "0 to 4" is written separately.
constexpr int32_t kLargestProxyTier = 4;

// Returns a reference into the viewer's shared state, so writing through it takes effect there.
// Any number but 1 means track A.
GradingParams& IpcGradeOfTrack(int track) {
    ViewerDrawState& viewer = MainViewerDrawState();
    return track == 1 ? viewer.grade_b : viewer.grade_a;
}

// Only track A's grade has an edited mark to set, so a change to track B passes without one.
void IpcNoteGradeChanged(int track) {
    if (track == 0) MarkTrackAGradeEdited();
}

// The viewer's first commands have always answered "status" and "cmd" first.
std::string ViewerOk(const std::string& command) {
    return CommandOk(command, json::object(), AnswerLayout::StatusFirst);
}

// The same text serves the entry's own refusal and the range test in IpcSetFps.
const std::string kFpsRefusal = "value must be a finite number of frames per second above 0 and at most 1000";

// "set-exposure" and "set-gamma": one finite number into one track's grade.
std::string IpcSetGradeNumber(IpcRequest& request, float GradingParams::*field) {
    // Both members are read without a test: the entry makes "value" required and declares "track".
    // The field pointer lets exposure and gamma share the steps of write, note and answer.
    const int track = static_cast<int>(*request.Args().Whole("track"));
    IpcGradeOfTrack(track).*field = static_cast<float>(*request.Args().Number("value"));
    IpcNoteGradeChanged(track);
    return CommandOk(request.Command());
}

std::string IpcSetExposure(IpcRequest& request, const CommandContext&) {
    return IpcSetGradeNumber(request, &GradingParams::exposure);
}

std::string IpcSetGamma(IpcRequest& request, const CommandContext&) {
    return IpcSetGradeNumber(request, &GradingParams::gamma);
}

std::string IpcSetFps(IpcRequest& request, const CommandContext& context) {
    const double fps = *request.Args().Number("value");
    // 0 is refused and 1000 is accepted. The test comes before both writes, so a refused rate
    // leaves the present one in force.
    if (fps <= 0.0 || fps > kLargestFps) return CommandRefusal("set-fps", kFpsRefusal);
    // The preset index and the rate are set together: the index marks the rate as a custom one and
    // custom_fps holds the number.
    context.media.fps_preset_index = kCustomFpsPreset;
    context.media.custom_fps = fps;
    return ViewerOk("set-fps");
}

std::string IpcSetStart(IpcRequest& request, const CommandContext&) {
    const std::optional<int64_t> value = request.Args().Whole("value");
    // The entry does not mark "value" as required, so its absence is caught here, before the value
    // is read.
    if (!value || *value > kMaxStartFrame) return CommandRefusal("set-start", StartFrameRefusal());
    if (CurrentRowOnScreen() < 0) return CommandRefusal("set-start", "no shot on screen");
    const int64_t start = *value;
    // Every negative number means the same, so -1 and -5 both store kNoStartFrame. The answer then
    // reads the row's start back and does not repeat the number sent.
    SetRowStartFrameNumber(start < 0 ? kNoStartFrame : start);
    return CommandOk("set-start", {{"start_frame", CurrentRowStartFrame()}});
}

// Copies the view into the row on screen, so that the shot keeps its framing. With no row on
// screen it does nothing, and the view itself stays changed. Callers must finish their changes to
// the view first.
void IpcStoreViewInRow(const ViewState& view) {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return;
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    // The row number was read before the lock was taken, so it is checked against the size again
    // under the lock. The cast is sound because negative rows have already returned.
    if (static_cast<uint64_t>(row) >= playlist.size()) return;
    PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    item.zoom = view.zoom;
    item.pan_x = view.pan_x;
    item.pan_y = view.pan_y;
    item.fit_mode = view.fit;
}

std::string IpcZoom(IpcRequest& request, const CommandContext& context) {
    // Clamped as a double and then narrowed: 250 becomes 100 and 0 becomes 0.01.
    context.state.view.zoom = static_cast<float>(std::clamp(*request.Args().Number("value"), kLeastZoom, kLargestZoom));
    // A chosen factor ends the fit, and the flag must be cleared before the view is stored, or the
    // row would keep the old one.
    context.state.view.fit = false;
    IpcStoreViewInRow(context.state.view);
    return ViewerOk("zoom");
}

// Each offset is optional, and one left out keeps its value. Even with neither given, the fit is
// ended and the view is stored in the row.
std::string IpcPan(IpcRequest& request, const CommandContext& context) {
    if (const std::optional<double> x = request.Args().Number("x")) context.state.view.pan_x = static_cast<float>(*x);
    if (const std::optional<double> y = request.Args().Number("y")) context.state.view.pan_y = static_cast<float>(*y);
    context.state.view.fit = false;
    IpcStoreViewInRow(context.state.view);
    return ViewerOk("pan");
}

// The preset changes the view first, and the row then gets the result, as with zoom and pan.
std::string IpcFit(IpcRequest&, const CommandContext& context) {
    ApplyViewZoomPreset(context.state.view, kZoomPresetFit);
    IpcStoreViewInRow(context.state.view);
    return ViewerOk("fit");
}

// Mirroring is kept in the viewer's draw state and not in the row, so it does not belong to one
// shot as the framing does.
std::string IpcFlip(IpcRequest&, const CommandContext&) {
    MainViewerDrawState().flip_horizontal = !MainViewerDrawState().flip_horizontal;
    return ViewerOk("flip");
}

std::string IpcSetVolume(IpcRequest& request, const CommandContext&) {
    // The answer carries the value after clamping: a request of 3 sets 1 and answers 1.
    const float volume = static_cast<float>(std::clamp(*request.Args().Number("value"), 0.0, 1.0));
    PlaybackAudioShared().volume.store(volume);
    return CommandOk("set-volume", {{"value", volume}});
}

void IpcSetSoundOn(bool on) {
    TimelineTrackFlags& tracks = TimelineTracks();
    // Turning sound off leaves the tracks' own flags alone, so turning it on again brings back the
    // same choice. Track A's flag is raised only if both are off; with track B already on, track A
    // stays silent.
    tracks.sound_on = on;
    // Turning sound on must make something heard.
    if (on && !tracks.tracks[0].audio_on && !tracks.tracks[1].audio_on) tracks.tracks[0].audio_on = true;
}

std::string IpcSetMute(IpcRequest& request, const CommandContext&) {
    // "value" means muted while the flag means sound on, so it is turned round here and again for
    // the answer.
    IpcSetSoundOn(!*request.Args().Flag("value"));
    return CommandOk("set-mute", {{"value", !TimelineTracks().sound_on}});
}

std::string IpcToggleMute(IpcRequest&, const CommandContext& context) {
    // Passes on whether A/B compare is on and answers with the state ToggleMuteState returns. This
    // path does not use IpcSetSoundOn.
    return CommandOk("toggle-mute", {{"mute", ToggleMuteState(context.state.ab_compare_on)}});
}

// The list may be empty; IpcLayerCountOfTrack turns that into a count of one.
std::vector<std::string> IpcLayerNamesOfTrack(int32_t track) {
    if (track != 0) return DecodeTracks().b.Layers();
    // Before a row switch found the clip's record, the record made by its
    // first decode gives the layers.
    return TrackALayers().names;
}

int32_t IpcLayerCountOfTrack(int32_t track) {
    // A picture without named layers still counts as one, so layer 0 is accepted and the range
    // below is 0..0, never 0..-1.
    return std::max<int32_t>(1, static_cast<int32_t>(IpcLayerNamesOfTrack(track).size()));
}

// The layer `given` names among the track's layers, or the refusal, which
// says the value as it was written; the range is the layers of the track's
// picture, known only when asked.
std::string ReadLayerOfTrack(const json& given, int32_t track_idx, std::optional<int64_t>& layer) {
    // The value is wrapped in an object again because ReadWholeInRange looks a member up by its
    // name. With two layers the accepted range is 0..1.
    const json member = {{"layer_idx", given}};
    const std::string refusal = ReadWholeInRange(member, "layer_idx", 0, IpcLayerCountOfTrack(track_idx) - 1, layer);
    if (refusal.empty()) return {};
    return refusal + " (the layers of track " + (track_idx == 1 ? "B" : "A") + ")";
}

// A "layer_idx" that is not a number, refused with the track's range.
std::string LayerOfWrongKind(const json& request) {
    // Works on the whole request, so it looks the track up itself: 1 means track B, and anything
    // else or nothing means track A. It goes through ReadLayerOfTrack to get the same wording as
    // the handler's refusal.
    const auto track = request.find("track_idx");
    std::optional<int64_t> layer;
    return ReadLayerOfTrack(request.at("layer_idx"), track != request.end() && *track == 1 ? 1 : 0, layer);
}

std::string IpcSetLayer(IpcRequest& request, const CommandContext&) {
    const int32_t track_idx = static_cast<int32_t>(*request.Args().Whole("track_idx"));
    std::optional<int64_t> layer;
    // Taken as raw JSON and not as a number, so that a refusal can show what was written and the
    // range can follow from the track.
    const json& given = *request.Args().Value("layer_idx");
    if (std::string refusal = ReadLayerOfTrack(given, track_idx, layer); !refusal.empty())
        return CommandRefusal("set-layer", refusal);
    // Reached only when the refusal is empty, which is when ReadLayerOfTrack has filled `layer`.
    SelectTrackLayer(track_idx, static_cast<int32_t>(*layer));
    return CommandOk("set-layer", {{"track_idx", track_idx}, {"layer_idx", *layer}});
}

std::string IpcLayerInfo(IpcRequest& request, const CommandContext&) {
    const int32_t track_idx = static_cast<int32_t>(*request.Args().Whole("track"));
    const std::vector<std::string> names = IpcLayerNamesOfTrack(track_idx);
    const int32_t active = (track_idx == 1 ? TrackLoads().active_layer_b : TrackLoads().active_layer_a).load();
    // The flag has a different source for each track: track B's load flags, or for track A the
    // picture shown. It is separate from the count, which is at least 1 even when "layers" is an
    // empty list.
    const bool layered = track_idx == 1 ? TrackLoads().flags_b.multi_layer.load() : ShownPictureHasLayers();
    return CommandOk("layer-info", {{"track", track_idx},
                                    {"layer_count", IpcLayerCountOfTrack(track_idx)},
                                    {"layers", names},
                                    {"active_layer_idx", active},
                                    {"has_layers_flag", layered}});
}

std::string IpcSetProxy(IpcRequest& request, const CommandContext&) {
    // Dereferenced further down without a test, because the entry makes the member required and
    // holds it to 0..kLargestProxyTier.
    const std::optional<int64_t> tier = request.Args().Whole("proxy_idx");
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return CommandRefusal("set-proxy", "no shot on screen");
    {
        PlaylistManager& playlist = Playlist();
        // Held for the size check, the write and the new generation together. The block ends the
        // hold before PublishClipProxyTiers is called.
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) >= playlist.size()) return CommandRefusal("set-proxy", "no shot on screen");
        playlist.at(static_cast<uint64_t>(row)).proxy_idx = static_cast<int32_t>(*tier);
        // The generation is raised under the same lock as the change, so no one who takes the lock
        // sees the new tier with the old generation.
        BumpPlaylistGeneration(playlist);
    }
    PublishClipProxyTiers(Playlist());
    return CommandOk("set-proxy", {{"proxy_idx", *tier}});
}

}  // namespace

// The order of members matters where one depends on another: "track_idx" stands before "layer_idx"
// because it decides the range. Handlers that dereference a member rely on Required or Default
// here, so taking either away calls for a test in the handler.
std::vector<CommandEntry> ViewerCommands() {
    // Help text shared by "set-exposure" and "set-gamma"; the layer commands describe their track
    // as 0 or 1 only.
    const std::string track = "0, 1, \"A\" or \"B\"; default A";
    return {
        {"zoom",
         IpcZoom,
         {NumberMember("value").Required().Doc("number, required; held to 0.01 to 100", "the zoom factor")},
         {},
         {"Zooms the picture; the shot on screen keeps its framing.", R"({"cmd":"zoom","value":2})",
          R"({"status":"ok","cmd":"zoom"})"}},
        {"pan",
         IpcPan,
         {NumberMember("x").Doc("number, optional", "the horizontal offset"),
          NumberMember("y").Doc("number, optional", "the vertical offset")},
         {},
         {"Moves the picture; the shot on screen keeps its framing.", R"({"cmd":"pan","x":40,"y":-12})",
          R"({"status":"ok","cmd":"pan"})"}},
        {"fit",
         IpcFit,
         {},
         {},
         {"Fits the picture to the viewer.", R"({"cmd":"fit"})", R"({"status":"ok","cmd":"fit"})"}},
        {"flip",
         IpcFlip,
         {},
         {},
         {"Mirrors the picture left to right, or back.", R"({"cmd":"flip"})", R"({"status":"ok","cmd":"flip"})"}},
        {"set-volume",
         IpcSetVolume,
         {NumberMember("value").Required().Doc("number, required; held to 0 to 1", "the volume")},
         {"value"},
         {"Sets the sound's volume.", R"({"cmd":"set-volume","value":0.5})",
          R"({"cmd":"set-volume","status":"ok","value":0.5})"}},
        {"set-mute",
         IpcSetMute,
         {FlagMember("value").Required().Doc("true or false, required", "muted")},
         {"value"},
         {"Mutes or unmutes the sound.", R"({"cmd":"set-mute","value":true})",
          R"({"cmd":"set-mute","status":"ok","value":true})"}},
        {"toggle-mute",
         IpcToggleMute,
         {},
         {"mute"},
         {"Mutes or unmutes the sound, as the timeline's sound button does.", R"({"cmd":"toggle-mute"})",
          R"({"cmd":"toggle-mute","mute":true,"status":"ok"})"}},
        {"set-fps",
         IpcSetFps,
         {NumberMember("value")
              .Required()
              .RefusedAs(kFpsRefusal)
              .Doc("number, required; above 0 and at most 1000", "frames per second")},
         {},
         {"Plays at a rate of its own in place of the clip's.", R"({"cmd":"set-fps","value":23.976})",
          R"({"status":"ok","cmd":"set-fps"})"}},
        {"set-start",
         IpcSetStart,
         {IntegerMember("value")
              .RefusedAs(StartFrameRefusal())
              .Doc("integer, required; at most 10000000, a negative one takes the shot's own start back",
                   "the number of its first frame")},
         {"start_frame"},
         {"Numbers the shot on screen from another first frame.", R"({"cmd":"set-start","value":1001})",
          R"({"cmd":"set-start","start_frame":1001,"status":"ok"})"}},
        // The track is checked before the value, as it always was.
        {"set-exposure",
         IpcSetExposure,
         {TrackMember("track").Doc(track, "the track"),
          NumberMember("value").Required().Doc("number, required, finite", "the exposure")},
         {},
         {"Sets the exposure of a track's grade.", R"({"cmd":"set-exposure","value":0.5,"track":"A"})",
          R"({"cmd":"set-exposure","status":"ok"})"}},
        {"set-gamma",
         IpcSetGamma,
         {TrackMember("track").Doc(track, "the track"),
          NumberMember("value").Required().Doc("number, required, finite", "the gamma")},
         {},
         {"Sets the gamma of a track's grade.", R"({"cmd":"set-gamma","value":1.2})",
          R"({"cmd":"set-gamma","status":"ok"})"}},
        {"set-layer",
         IpcSetLayer,
         // The track is checked before the layer, whose range it gives.
         {WholeMember("track_idx", 0, 1).Default(0).Doc("integer, 0 or 1; default 0", "the track"),
          // Kept as written, so that a refusal says it so.
          OneOfMember("layer_idx", {IntegerMember("layer_idx"), NumberMember("layer_idx")})
              .Required()
              .RefusedBy(LayerOfWrongKind)
              .Doc("integer, required (a whole number written as a number with a fraction, as 1.0, is taken); 0 to "
                   "the track's layer count less one",
                   "the layer")},
         {"layer_idx", "track_idx"},
         {"Shows one layer of a layered picture (EXR layers and parts).", R"({"cmd":"set-layer","layer_idx":1})",
          R"({"cmd":"set-layer","layer_idx":1,"status":"ok","track_idx":0})"}},
        {"layer-info",
         IpcLayerInfo,
         {WholeMember("track", 0, 1).Default(0).Doc("integer, 0 or 1; default 0", "the track")},
         {"active_layer_idx", "has_layers_flag", "layer_count", "layers", "track"},
         {"The layers of a track's picture and the one shown.", R"({"cmd":"layer-info"})",
          R"({"active_layer_idx":0,"cmd":"layer-info","has_layers_flag":true,"layer_count":2,"layers":["rgba","diffuse"],"status":"ok","track":0})"},
         kAloneOnlyReads},
        {"set-proxy",
         IpcSetProxy,
         {WholeMember("proxy_idx", 0, kLargestProxyTier).Required().Doc("integer, required; 0 to 4", "the tier")},
         {"proxy_idx"},
         {"Chooses the proxy tier of the shot on screen.", R"({"cmd":"set-proxy","proxy_idx":2})",
          R"({"cmd":"set-proxy","proxy_idx":2,"status":"ok"})"},
         kReachesFiles},
    };
}
