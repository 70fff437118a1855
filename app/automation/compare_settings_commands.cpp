/*
 * Changes A/B compare, its labels, track B and the playlist settings at a script's request, and
 * answers with what is now in force. CompareSettingsCommands returns the table that ties each
 * command name to its handler, the members it reads, the members it answers and its help. A
 * handler leans on its entry: a member marked required there is dereferenced here without a test.
 * Compare state is worked on as a copy and written back, while the other settings go straight to
 * the loop state or the preferences.
 */
#include "app/automation/compare_settings_commands.h"

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/compare/ab_compare_toggle.h"
#include "app/compare/ab_labels.h"
#include "app/compare/compare_commands.h"
#include "automation/automation_event_sender.h"
#include "app/inspector/metadata_panel.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "media/cache/ram_cache.h"
#include "app/compare/track_b_version_step.h"
#include <GLFW/glfw3.h>
#include "playback/ab_compare/ab_compare_commands.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_words.h"
#include "ui/inspector/metadata_listing.h"
#include "foundation/debug_log.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr const char* kAbOff = "A/B mode is off (set-ab-mode first)";

// Two sources make up the state: CompareOf takes the loop's part, and the label options are loaded
// over it. The result is returned by value, so a handler that changes it has to write the change
// back itself, as IpcAbFlip does with StoreCompare.
AbCompareState IpcCompareOfLoop(const MainLoopState& state) {
    AbCompareState compare = CompareOf(state);
    LoadAbLabelOptions(compare);
    return compare;
}

// A script is answered, never shown a chooser: B empty stays empty.
std::string IpcToggleAb(IpcRequest&, const CommandContext& context) {
    ToggleAbCompareMode(context.state);
    // Read from the state after the toggle, so the script gets the new mode and need not know the
    // old one.
    return CommandOk("toggle-ab", {{"value", context.state.ab_compare_on}});
}

// Makes no decision of its own: the shared flip handler changes the copy and builds the whole
// answer, refusals included. The copy is stored back in either case, before the answer is turned
// into text.
std::string IpcAbFlip(IpcRequest&, const CommandContext& context) {
    AbCompareState compare = IpcCompareOfLoop(context.state);
    const json answer = HandleAbFlipCommand(compare);
    StoreCompare(context.state, compare);
    return JsonText(answer);
}

// The shared handler reaches the clock and the save only through the hooks, so both have to be set
// before the call. The clock counts seconds since GLFW was initialised, and the interaction time
// has to stay on that same clock to be comparable.
std::string IpcSetAbLabelMode(IpcRequest& request, const CommandContext& context) {
    AbCompareState compare = IpcCompareOfLoop(context.state);
    AbCommandHooks hooks;
    hooks.window_clock = [] { return glfwGetTime(); };
    hooks.save_preferences = [] { SaveSessionConfigNow(); };
    // The entry marks "value" as required text, and that is what makes this dereference valid;
    // dropping Required() there means testing for a missing value here.
    const nlohmann::json answer = HandleSetAbLabelModeCommand(compare, *request.Args().Text("value"), hooks);
    // Of the copy, only the interaction time is carried back here; there is no StoreCompare in
    // this handler.
    StampAbLabelInteraction(compare.label_interaction_time);
    return JsonText(answer);
}

// The inspector's Metadata tab lists the chosen track until the A/B view
// or switch changes.
std::string IpcSetMetadataTrack(IpcRequest& request, const CommandContext& context) {
    // "value" is not marked required in the table, so a missing one arrives here as empty text and
    // goes through the same parse as a wrong word. A negative track is the parse's way of
    // refusing.
    const int32_t track = ParseMetadataTrackArg(request.Args().Text("value").value_or(""));
    if (track < 0) return CommandRefusal("set-metadata-track", R"(value must be "a", "b" or "ab")");
    // Checked after the word, so a wrong word sent while compare is off is answered as a wrong
    // word, not as the mode being off.
    if (!context.state.ab_compare_on) return CommandRefusal("set-metadata-track", kAbOff);
    ChooseMetadataTrack(context.state, track);
    // The answer names the parsed track instead of echoing the request, so scripts read one
    // spelling whatever letter case they sent.
    return CommandOk("set-metadata-track", {{"value", MetadataTrackModeName(track)}});
}

std::string HandleAlignStartFramesIpc(IpcRequest& request, const CommandContext& context) {
    // A refused value is answered by the entry, with the setting in force.
    Preferences().align_start_frames = *request.Args().Flag("value");
    // The save takes no arguments and can only write what the preferences already hold, so it has
    // to follow the assignment.
    SaveSessionConfigNow();
    return CommandOk("set-align-start-frames", {{"value", Preferences().align_start_frames}});
}

// Each given member is applied in turn; the first refused one is reported
// in the same answer, with the settings in force.
std::string IpcSetPlaylistPlayback(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    // Only a loop_mode out of range fills this, and it does not end the handler. With
    // {"loop_mode":7,"continuous":true} the loop mode stays as it was, playlist playback is still
    // switched on, and the answer is an error whose "continuous" is true.
    std::string reason;
    if (const std::optional<int64_t> mode = args.Whole("loop_mode")) {
        // The range is tested on the 64-bit value, before the cast. Cast first, 4294967296 would
        // become 0 and pass as a valid mode.
        if (*mode >= 0 && *mode <= 3) SetLoopMode(PlaybackLoopSettings(), static_cast<int32_t>(*mode));
        else
            reason = "loop_mode must be 0, 1, 2 or 3";
    }
    // The optional tells a member that was left out from one given as false: left out keeps the
    // setting, false switches it off.
    if (const std::optional<bool> wait = args.Flag("dont_wait_incomplete_shots")) {
        // This one is a preference and is saved at once, while "continuous" is only a flag in the
        // loop state and is not saved here.
        Preferences().dont_wait_incomplete_shots = *wait;
        SaveSessionConfigNow();
    }
    // "continuous" plays the playlist on from one row to the next.
    if (const std::optional<bool> continuous = args.Flag("continuous")) context.state.playlist_playback = *continuous;
    // The settings in force are answered, refused or not.
    const json settings = {{"loop_mode", static_cast<int32_t>(PlaybackLoopSettings().loop_mode)},
                           {"dont_wait_incomplete_shots", Preferences().dont_wait_incomplete_shots},
                           {"continuous", context.state.playlist_playback}};
    // The same settings object goes into both answers, so a script can read the outcome without
    // first looking at the status.
    if (!reason.empty()) return CommandRefusal("set-playlist-playback", reason, settings);
    return CommandOk("set-playlist-playback", settings);
}

// Only records the choice: this handler neither loads nor drops a version.
std::string IpcSetBVersionPreload(IpcRequest& request, const CommandContext&) {
    Preferences().preload_b_versions = *request.Args().Flag("value");
    SaveSessionConfigNow();
    return CommandOk("set-b-version-preload", {{"value", Preferences().preload_b_versions}});
}

std::string IpcSetTrackB(IpcRequest& request, const CommandContext& context) {
    const std::optional<std::string> path = request.Args().Text("path");
    // A missing or empty path gives back an empty string, with no refusal line built here.
    if (!path || path->empty()) return {};
    // Two steps can refuse, and both report through the same reason. The path is judged first, and
    // the && keeps LoadPathOnTrackB from running once that has failed, so the first reason is the
    // one answered.
    std::string reason = PipelinePathRefusal(*path);
    if (reason.empty() && LoadPathOnTrackB(context.state, *context.ram_cache, *path, reason))
        return CommandOk("set-track-b", json::object(), AnswerLayout::StatusFirst);
    // The path goes back with the reason, so a script that sends several files can tell which one
    // failed.
    return CommandRefusal("set-track-b", reason, {{"path", *path}});
}

std::string IpcPinTrackB(IpcRequest& request, const CommandContext& context) {
    const std::optional<bool> value = request.Args().Flag("value");
    // Judged before the flag is written, so a refused pin leaves track_b_pinned as it was. The
    // check is given both the wanted value and whether track B holds a file, and fills the reason
    // when it returns false.
    if (std::string reason; !CheckTrackBPinnable(*value, TrackBHasSource(), reason))
        return CommandRefusal("pin-track-b", reason);
    context.state.track_b_pinned = *value;
    WriteInfoLog(std::string("[A/B] track B ") + (*value ? "pinned" : "unpinned") + " (IPC)");
    return CommandOk("pin-track-b", {{"value", context.state.track_b_pinned}});
}

std::string IpcClearTrackB(IpcRequest&, const CommandContext& context) {
    // Taken before the clear, because asking again afterwards would describe the emptied track and
    // not what was there.
    const bool held = TrackBHasSource();
    if (held && context.ram_cache) {
        ClearTrackB(context.state, *context.ram_cache);
        WriteInfoLog("[A/B] track B cleared (IPC)");
    }
    // An empty track B is no error: the command still answers "ok", with "cleared" false, so a
    // script may send it without asking first.
    return CommandOk("clear-track-b", {{"cleared", held}});
}

std::string IpcCycleB(IpcRequest& request, const CommandContext& context) {
    // A missing direction becomes empty text and fails the test below with the same words as a
    // wrong one. The match is exact, so "Next" is refused.
    const std::string direction = request.Args().Text("direction").value_or("");
    if (direction != "prev" && direction != "next")
        return CommandRefusal("cycle-b", "direction must be \"prev\" or \"next\"");
    // The step below dereferences the cache, so a null one has to be answered before it; the
    // script gets the words used for an empty track.
    if (!context.ram_cache) return CommandRefusal("cycle-b", "track B is empty");
    // Only the two checked words get this far, so whatever is not "next" is "prev" and steps by
    // -1. A third word would need its own case here.
    const TrackBVersionStep step = StepTrackB(context.state, *context.ram_cache, direction == "next" ? 1 : -1,
                                              AutomationEventSender(&context.ipc));
    if (!step.ok) return CommandRefusal("cycle-b", step.reason);
    // "requested" is answered as true or false, telling whether the step named something it asked
    // for; the text itself is not sent.
    return CommandOk("cycle-b", {{"from", step.step.from},
                                 {"version", step.step.version},
                                 {"preloaded", step.step.preloaded},
                                 {"path", step.path},
                                 {"requested", !step.step.requested.empty()}});
}

}  // namespace

namespace {

// The setting in force, which every answer names, refused or not.
json AlignStartFramesInForce(const json&, const std::string&, const CommandContext&) {
    // The double braces matter: a list of one name and value pair becomes a JSON object, while
    // single braces would make an array of two items.
    return {{"value", Preferences().align_start_frames}};
}

// The settings in force, which the handler's refusals name; a refused
// "dont_wait_incomplete_shots" has always been answered without them.
json PlaylistPlaybackInForce(const json&, const std::string& member, const CommandContext& context) {
    // An empty object adds no members to the refusal. That is why the table lists these three
    // refusal members with a question mark.
    if (member == "dont_wait_incomplete_shots") return json::object();
    return {{"loop_mode", static_cast<int32_t>(PlaybackLoopSettings().loop_mode)},
            {"dont_wait_incomplete_shots", Preferences().dont_wait_incomplete_shots},
            {"continuous", context.state.playlist_playback}};
}

}  // namespace

// Builds a fresh table on each call. In every entry the second list of names holds the members of
// a successful answer apart from "cmd" and "status", and the help carries a sample request and
// answer. A handler that gains or loses an answer member therefore needs both changed with it, as
// cycle-b shows with its five names.
std::vector<CommandEntry> CompareSettingsCommands() {
    // A missing value is refused as a wrong one, as these two always were.
    auto flag = [](std::string meaning) {
        // Doc returns a reference to the temporary member. The lambda's deduced return type drops
        // that reference, so the member is moved out before the temporary is gone.
        return FlagMember("value").Required().Doc("true or false, required", std::move(meaning));
    };
    // Built as a named object, since its missing answer is set in a separate step after the
    // braces.
    CommandEntry preload{"set-b-version-preload",
                         IpcSetBVersionPreload,
                         {flag("preload")},
                         {"value"},
                         {"Loads the other versions of track B's shot ahead, or not; saved with the preferences.",
                          R"({"cmd":"set-b-version-preload","value":true})",
                          R"({"cmd":"set-b-version-preload","status":"ok","value":true})"}};
    preload.missing_answer = "value must be true or false";
    CommandEntry pin{"pin-track-b",
                     IpcPinTrackB,
                     {flag("pinned")},
                     {"value"},
                     {"Keeps track B's file when track A moves to another row, or lets it go; pinning an empty "
                      "track B is refused.",
                      R"({"cmd":"pin-track-b","value":true})", R"({"cmd":"pin-track-b","status":"ok","value":true})"},
                     kReachesFiles};
    pin.missing_answer = "value must be true or false";
    // The rows are returned in the order written. preload and pin are moved into their places, so
    // neither may be read after this statement. Where WithMissingAnswer repeats a refusal text, a
    // missing value and a wrong one get the same words; WithRefusalMembers attaches the function
    // that adds the settings in force to a refusal.
    return {
        {"toggle-ab",
         IpcToggleAb,
         {},
         {"value"},
         {"Switches A/B compare on or off and answers the new state; never opens track B's chooser. In the Steps "
          "view it swaps the view's look (stack and wipe) instead.",
          R"({"cmd":"toggle-ab"})", R"({"cmd":"toggle-ab","status":"ok","value":true})"}},
        {"ab-flip",
         IpcAbFlip,
         {},
         {"value"},
         {"Shows B alone, or A alone when B alone is shown, and ends a difference view; refused while compare "
          "is off.",
          R"({"cmd":"ab-flip"})", R"({"cmd":"ab-flip","status":"ok","value":"b"})"}},
        WithMissingAnswer({"set-ab-label-mode",
                           IpcSetAbLabelMode,
                           {TextMember("value")
                                .Required()
                                .RefusedAs(kAbLabelModeWordsRefusal)
                                .Doc("\"always\", \"interaction\" or \"never\", required", "the label mode")},
                           {"value"},
                           {"When the A and B labels show; the choice is saved with the preferences.",
                            R"({"cmd":"set-ab-label-mode","value":"never"})",
                            R"({"cmd":"set-ab-label-mode","status":"ok","value":"never"})"}},
                          kAbLabelModeWordsRefusal),
        {"set-metadata-track",
         IpcSetMetadataTrack,
         {TextMember("value")
              .RefusedAs("value must be \"a\", \"b\" or \"ab\"")
              .Doc("\"a\", \"b\" or \"ab\" (letter case ignored), required", "the track")},
         {"value"},
         {"Chooses the track the inspector's Metadata tab lists; refused while compare is off.",
          R"({"cmd":"set-metadata-track","value":"b"})", R"({"cmd":"set-metadata-track","status":"ok","value":"b"})"}},
        WithRefusalMembers(
            WithMissingAnswer({"set-align-start-frames",
                               HandleAlignStartFramesIpc,
                               {FlagMember("value").Required().Doc("true or false, required", "aligned")},
                               {"value"},
                               {"Lines up tracks A and B by their first frame numbers, or not; saved with the "
                                "preferences. The setting "
                                "in force is answered, refused or not.",
                                R"({"cmd":"set-align-start-frames","value":true})",
                                R"({"cmd":"set-align-start-frames","status":"ok","value":true})"}},
                              "value must be true or false"),
            {"value"}, AlignStartFramesInForce),
        WithRefusalMembers(
            {"set-playlist-playback",
             IpcSetPlaylistPlayback,
             {IntegerMember("loop_mode").Doc("integer, 0 to 3, optional", "the loop mode"),
              FlagMember("dont_wait_incomplete_shots")
                  .Doc("true or false, optional", "plays on past shots still loading"),
              FlagMember("continuous").Doc("true or false, optional", "plays on from one row to the next")},
             {"continuous", "dont_wait_incomplete_shots", "loop_mode"},
             {"Sets how the playlist plays; each given member is applied, the first refused one is answered as the "
              "reason, and the settings in force are answered either way.",
              R"({"cmd":"set-playlist-playback","continuous":true})",
              R"({"cmd":"set-playlist-playback","continuous":true,"dont_wait_incomplete_shots":false,"loop_mode":1,"status":"ok"})"}},
            {"continuous?", "dont_wait_incomplete_shots?", "loop_mode?"}, PlaylistPlaybackInForce),
        std::move(preload),
        {"set-track-b",
         IpcSetTrackB,
         {TextMember("path").Doc("text, required, not empty", "an existing media file")},
         {},
         {"Loads a media file on track B to compare with track A. A file that cannot be loaded answers \"error\" "
          "with the path and a reason (\"file not found\", \"a web address is not a media file\" and others).",
          R"({"cmd":"set-track-b","path":"/shots/sh010_v002.mov"})", R"({"status":"ok","cmd":"set-track-b"})"},
         kReachesFiles},
        std::move(pin),
        {"clear-track-b",
         IpcClearTrackB,
         {},
         {"cleared"},
         {"Empties track B; \"cleared\" tells whether it held a file.", R"({"cmd":"clear-track-b"})",
          R"({"cleared":true,"cmd":"clear-track-b","status":"ok"})"}},
        {"cycle-b",
         IpcCycleB,
         {TextMember("direction")
              .RefusedAs("direction must be \"prev\" or \"next\"")
              .Doc("\"prev\" or \"next\", required", "which way to step")},
         {"from", "path", "preloaded", "requested", "version"},
         {"Puts the previous or next version of the shot on track B; answers \"track B is empty\" or another "
          "reason when there is none.",
          R"({"cmd":"cycle-b","direction":"next"})",
          R"({"cmd":"cycle-b","from":"v002","path":"/shots/sh010_v003.mov","preloaded":false,"requested":false,"status":"ok","version":"v003"})"}},
    };
}
