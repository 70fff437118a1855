#include "app/automation/command_reference.h"

namespace {

const std::string kFrame = "integer, a 32-bit whole number (a fraction is cut toward zero)";

std::vector<CommandReference> DescribedCommands() {
    return {
        {"open", "Opens a media file: its row when the playlist has one, else a new row, and shows it.",
         {{"path", "text, required", "an existing file; web addresses, pipes and stream playlists are refused"}},
         R"({"cmd":"open","path":"/shots/sh010.mov"})",
         R"({"cmd":"open","path":"/shots/sh010.mov","playlist_idx":0,"status":"ok"})"},
        {"load", "The same as \"open\".", {{"path", "text, required", "as with \"open\""}},
         R"({"cmd":"load","path":"/shots/sh010.mov"})",
         R"({"cmd":"open","path":"/shots/sh010.mov","playlist_idx":0,"status":"ok"})"},
        {"load-playlist",
         "Replaces the rows with a playlist document (.qjl) or an edit list, CSV or OpenTimelineIO file; a file that "
         "cannot be read leaves the playlist as it was.",
         {{"path", "text, required", "an existing .qjl, .json, .edl, .csv or .otio file"}},
         R"({"cmd":"load-playlist","path":"/reviews/today.qjl"})",
         R"({"cmd":"load-playlist","path":"/reviews/today.qjl","status":"ok"})"},
        {"playlist-add", "Adds a row for a media file; its probe runs in the background.",
         {{"path", "text, required", "an existing media file"},
          {"x_tracking", "object, optional", "pipeline tracking data kept with the row"}},
         R"({"cmd":"playlist-add","path":"/shots/sh020.mov"})",
         R"({"cmd":"playlist-add","index":1,"status":"ok"})"},
        {"playlist-play", "Shows a row; an index that names no row changes nothing.",
         {{"index", "integer, 0 to the last row, required", "the row"}}, R"({"cmd":"playlist-play","index":1})",
         R"({"status":"ok","cmd":"playlist-play"})"},
        {"playlist-remove", "Removes a row; an index that names no row changes nothing.",
         {{"index", "integer, 0 to the last row, required", "the row"}}, R"({"cmd":"playlist-remove","index":1})",
         R"({"status":"ok","cmd":"playlist-remove"})"},
        {"playlist-move", "Moves a row; places outside the playlist change nothing.",
         {{"from", "integer, 0 to the last row, required", "the row to move"},
          {"to", "integer, 0 to the row count, required", "the place before which it goes, counted with it still in"}},
         R"({"cmd":"playlist-move","from":0,"to":2})", R"({"status":"ok","cmd":"playlist-move"})"},
        {"playlist-clear", "Empties the playlist.", {}, R"({"cmd":"playlist-clear"})",
         R"({"status":"ok","cmd":"playlist-clear"})"},
        {"play", "Plays forward.", {}, R"({"cmd":"play"})", R"({"status":"ok","cmd":"play"})"},
        {"pause", "Pauses.", {}, R"({"cmd":"pause"})", R"({"status":"ok","cmd":"pause"})"},
        {"reverse-play", "Plays backward.", {}, R"({"cmd":"reverse-play"})",
         R"({"status":"ok","cmd":"reverse-play"})"},
        {"seek", "Moves the playhead; one of the two members is required.",
         {{"frame", kFrame, "the frame counted from 0"},
          {"display_frame", "integer, a frame number the ruler shows for the shot on screen",
           "the frame as numbered on the ruler (a sequence's first number and on)"}},
         R"({"cmd":"seek","frame":30})", R"({"status":"ok","cmd":"seek","frame":30})"},
        {"step-frame", "Steps the playhead, held between the first and the last frame.",
         {{"delta", kFrame + "; default 1", "frames to step, negative backward"}},
         R"({"cmd":"step-frame","delta":-1})", R"({"status":"ok","cmd":"step-frame","frame":29})"},
        {"set-in", "Sets the in point.", {{"frame", kFrame + "; default the playhead", "the in point"}},
         R"({"cmd":"set-in","frame":10})", R"({"status":"ok","cmd":"set-in","frame":10})"},
        {"set-out", "Sets the out point.", {{"frame", kFrame + "; default the playhead", "the out point"}},
         R"({"cmd":"set-out","frame":40})", R"({"status":"ok","cmd":"set-out","frame":40})"},
        {"clear-in-out", "Puts the in point on the first frame and the out point on the last.", {},
         R"({"cmd":"clear-in-out"})", R"({"status":"ok","cmd":"clear-in-out"})"},
        {"set-in-out-lock", "Locks or unlocks the in and out points.",
         {{"value", "true or false; default: unchanged", "locked"}}, R"({"cmd":"set-in-out-lock","value":true})",
         R"({"status":"ok","cmd":"set-in-out-lock","value":true})"},
        {"toggle-loop", "Switches looping on or off; the loop mode stays as chosen.", {}, R"({"cmd":"toggle-loop"})",
         R"({"status":"ok","cmd":"toggle-loop","value":true})"},
        {"zoom", "Zooms the picture; the shot on screen keeps its framing.",
         {{"value", "number, required; held to 0.01 to 100", "the zoom factor"}},
         R"({"cmd":"zoom","value":2})", R"({"status":"ok","cmd":"zoom"})"},
        {"pan", "Moves the picture; the shot on screen keeps its framing.",
         {{"x", "number, optional", "the horizontal offset"}, {"y", "number, optional", "the vertical offset"}},
         R"({"cmd":"pan","x":40,"y":-12})", R"({"status":"ok","cmd":"pan"})"},
        {"fit", "Fits the picture to the viewer.", {}, R"({"cmd":"fit"})", R"({"status":"ok","cmd":"fit"})"},
        {"flip", "Mirrors the picture left to right, or back.", {}, R"({"cmd":"flip"})",
         R"({"status":"ok","cmd":"flip"})"},
        {"set-fps", "Plays at a rate of its own in place of the clip's.",
         {{"value", "number, required; above 0 and at most 1000", "frames per second"}},
         R"({"cmd":"set-fps","value":23.976})", R"({"status":"ok","cmd":"set-fps"})"},
        {"set-start", "Numbers the shot on screen from another first frame.",
         {{"value", "integer, required; at most 10000000, a negative one takes the shot's own start back",
           "the number of its first frame"}},
         R"({"cmd":"set-start","value":1001})", R"({"cmd":"set-start","start_frame":1001,"status":"ok"})"},
        {"set-volume", "Sets the sound's volume.", {{"value", "number, required; held to 0 to 1", "the volume"}},
         R"({"cmd":"set-volume","value":0.5})", R"({"cmd":"set-volume","status":"ok","value":0.5})"},
        {"set-mute", "Mutes or unmutes the sound.", {{"value", "true or false, required", "muted"}},
         R"({"cmd":"set-mute","value":true})", R"({"cmd":"set-mute","status":"ok","value":true})"},
        {"toggle-mute", "Mutes or unmutes the sound, as the timeline's sound button does.", {},
         R"({"cmd":"toggle-mute"})", R"({"cmd":"toggle-mute","mute":true,"status":"ok"})"},
        {"set-exposure", "Sets the exposure of a track's grade.",
         {{"value", "number, required, finite", "the exposure"},
          {"track", "0, 1, \"A\" or \"B\"; default A", "the track"}},
         R"({"cmd":"set-exposure","value":0.5,"track":"A"})", R"({"cmd":"set-exposure","status":"ok"})"},
        {"set-gamma", "Sets the gamma of a track's grade.",
         {{"value", "number, required, finite", "the gamma"},
          {"track", "0, 1, \"A\" or \"B\"; default A", "the track"}},
         R"({"cmd":"set-gamma","value":1.2})", R"({"cmd":"set-gamma","status":"ok"})"},
        {"set-layer", "Shows one layer of a layered picture (EXR layers and parts).",
         {{"layer_idx", "integer, required; 0 to the track's layer count less one", "the layer"},
          {"track_idx", "0 or 1; default 0", "the track"}},
         R"({"cmd":"set-layer","layer_idx":1})",
         R"({"cmd":"set-layer","layer_idx":1,"status":"ok","track_idx":0})"},
        {"layer-info", "The layers of a track's picture and the one shown.",
         {{"track", "0 or 1; default 0", "the track"}}, R"({"cmd":"layer-info"})",
         R"({"active_layer_idx":0,"cmd":"layer-info","has_layers_flag":true,"layer_count":2,"layers":["rgba","diffuse"],"status":"ok","track":0})"},
        {"set-proxy", "Chooses the proxy tier of the shot on screen.",
         {{"proxy_idx", "integer, required; 0 to 4", "the tier"}},
         R"({"cmd":"set-proxy","proxy_idx":2})", R"({"cmd":"set-proxy","proxy_idx":2,"status":"ok"})"},
        {"status", "The player's state as one object (for instance \"playback\" > \"currentFrame\").", {},
         R"({"cmd":"status"})", R"({"status":"ok","cmd":"status","playback":{"currentFrame":30,...},...})"},
        {"quit", "Answers, then closes the player through its normal close.", {}, R"({"cmd":"quit"})",
         R"({"status":"ok","cmd":"quit"})"},
    };
}

// Commands the channel answers whose members are described in their handlers
// only so far.
const char* const kNamedCommands[] = {
    "ab-flip", "build-matrix", "cache-clip-frames", "cache-info", "cache-purge", "chat-log", "chat-send",
    "clear-track-b", "close-window", "color-panel", "contact-sheet", "cycle-b", "debug-mouse", "dictation",
    "dictation-inject", "distrib-confirm", "distrib-open", "distrib-send", "distrib-status", "drop",
    "dump-thumbnails", "earlier-notes", "edit", "export", "export-cancel", "export-notes", "export-notes-file",
    "export-presets", "export-recipe", "export-status", "full-quality", "get-guides", "get-matrix", "laser",
    "laser-status", "media-ready", "new-window", "note-attach", "note-detach", "online-review", "pin-track-b",
    "play-version", "precache-playlist", "ram-fit-apply", "ram-info", "reset-layout", "save-playlist", "scopes",
    "screenshot", "send-log", "session-create", "session-join", "session-leave", "session-pass-baton",
    "session-set-sync", "session-status", "set-ab-label-mode", "set-ab-mode", "set-ab-view",
    "set-align-start-frames", "set-b-version-preload", "set-cdl", "set-channel", "set-colorspace", "set-curve",
    "set-fullscreen", "set-gpu-decode", "set-gpu-prores", "set-gpu-video-decode", "set-gpu-yuv", "set-guides",
    "set-hardware-decode", "set-hue-range", "set-metadata-track", "set-ocio-view", "set-offset",
    "set-playlist-playback", "set-presentation", "set-ram-limit-gb", "set-review-context", "set-slow-decode-tier",
    "set-stage", "set-theme", "set-tool", "set-track-b", "set-ui-level", "set-ui-scale", "set-vram-ring-limit-gb",
    "set-white-balance", "set-window-size", "set-wipe", "steps", "steps-of", "stream-enable", "stream-status",
    "system-info", "toggle-ab", "tracker-cancel", "tracker-connect", "tracker-disconnect", "tracker-download-media",
    "tracker-load-playlist", "tracker-playlists", "tracker-projects", "tracker-publish", "tracker-sites", "view",
    "voice-test", "windows",
};

std::vector<CommandReference> MakeReference() {
    std::vector<CommandReference> all = DescribedCommands();
    for (const char* name : kNamedCommands) all.push_back({name, "", {}, "", ""});
    return all;
}

std::string Code(const std::string& text) { return "`" + text + "`"; }

std::string CommandSection(const CommandReference& command) {
    std::string out = "### " + Code(command.name) + "\n\n" + command.summary + "\n\n";
    if (command.members.empty()) {
        out += "No members.\n\n";
    } else {
        out += "| member | type and range | meaning |\n|---|---|---|\n";
        for (const ReferenceMember& member : command.members)
            out += "| " + Code(member.name) + " | " + member.range + " | " + member.text + " |\n";
        out += "\n";
    }
    return out + "    " + command.example + "\n    " + command.answer + "\n\n";
}

}  // namespace

const std::vector<CommandReference>& AutomationCommandReference() {
    static const std::vector<CommandReference> reference = MakeReference();
    return reference;
}

const std::vector<EventReference>& AutomationEventReference() {
    static const std::vector<EventReference> events = {
        {"frame_changed", "The playhead moved: the frame counted from 0 and as the ruler numbers it.",
         R"({"event":"frame_changed","frame":31,"display_frame":1031})"},
        {"play", "Playback started.", R"({"event":"play"})"},
        {"pause", "Playback stopped.", R"({"event":"pause"})"},
    };
    return events;
}

std::string AutomationReferenceMarkdown() {
    std::string out =
        "# Automation reference\n\n"
        "<!-- Written by dovrane_make_automation_reference from app/automation/command_reference.cpp; "
        "a test fails when the two differ. -->\n\n"
        "The player listens on 127.0.0.1, port 5556 or the one given with `--ipc-port`. A script sends one JSON "
        "object per line with a `\"cmd\"` member and gets one answer line for each: `\"status\"` is `\"ok\"` or "
        "`\"error\"` with a `\"reason\"`. A command the player does not know answers "
        "`{\"cmd\":\"...\",\"reason\":\"unknown command: ...\",\"status\":\"error\"}`; one without a member it "
        "requires answers that a required field is missing and does nothing. Events arrive on the same "
        "connection as lines with an `\"event\"` member.\n\n"
        "## Commands\n\n";
    std::string named;
    for (const CommandReference& command : AutomationCommandReference()) {
        if (command.summary.empty()) {
            named += "- " + Code(command.name) + "\n";
        } else {
            out += CommandSection(command);
        }
    }
    out += "## Other commands\n\nThese commands are answered too; their members are not described here yet.\n\n" +
           named + "\n## Events\n\n";
    for (const EventReference& event : AutomationEventReference())
        out += "### " + Code(event.name) + "\n\n" + event.summary + "\n\n    " + event.example + "\n\n";
    return out;
}
