/*
 * Carries out the playback commands by writing the main loop's state and, for moves of the
 * playhead, seeking track A as well. TransportCommands ties each name to its handler and declares
 * the members it takes. The handlers rely on those declarations and read some members without
 * testing for them. Most answers are built after the change and report the value now in force;
 * quit sends its answer first.
 */
#include "app/automation/transport_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "playback/transport/playback_outlets.h"
#include "app/clip_switch/media_switch.h"
#include "playback/transport/track_a_seek.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "app/commands/command_dispatch.h"

namespace {

using nlohmann::json;

// Track A's frames: the movie's count, or the files of its sequence.
int32_t LastFrameOfTrackA() { return std::max(0, TrackFrameCount(ReadTrackSource(0, &FilmThreads())) - 1); }

// The frame is stored as given, with no range check; a caller that needs one makes it beforehand,
// as SeekToDisplayFrame does. The playhead and track A's seek must get the same number.
void MovePlayhead(MainLoopState& state, PlaybackOutlets& outlets, int32_t frame) {
    state.current_frame = frame;
    SeekTrackA(outlets, frame);
}

// `value` is an integer of any size, as the entry checked it.
std::string SeekToDisplayFrame(const json& value, const CommandContext& context) {
    const std::optional<ShownRowFrames> shown = ShownRowFramesOf(context.facts.frame_count_a);
    // Built up front because two tests below give the same refusal; it repeats the number as the
    // client wrote it.
    const std::string refusal = "display_frame " + JsonText(value) + " is not a frame of the shot on screen";
    // A number beyond 64 bits signed cannot be a frame of any shot.
    if (!shown || (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX}))
        return CommandRefusal("seek", refusal);
    // Reading into 64 bits signed is right only after the test above, since a larger unsigned
    // number would come out changed.
    const int64_t number = value.get<int64_t>();
    const int64_t first = shown->first_frame_number;
    // Turns the ruler's number into an index from 0. With a first number of 1001 and 100 frames,
    // 1001 gives 0 and 1100 gives 99, while 1000 and 1101 are refused.
    if (number < first || number - first >= shown->frame_count) return CommandRefusal("seek", refusal);
    const auto index = static_cast<int32_t>(number - first);
    MovePlayhead(context.state, context.outlets, index);
    return CommandOk("seek", {{"display_frame", number}, {"frame", index}});
}

// "frame" wins when both members are given, and "display_frame" is then not read. The two differ
// in strictness: the first is taken without a range check, the second must be a frame of the shot.
std::string Seek(IpcRequest& request, const CommandContext& context) {
    if (const std::optional<int64_t> frame = request.Args().Whole("frame")) {
        MovePlayhead(context.state, context.outlets, static_cast<int32_t>(*frame));
        return StatusFirstOk("seek", {{"frame", *frame}});
    }
    if (const json* display = request.Args().Value("display_frame")) return SeekToDisplayFrame(*display, context);
    return {};  // neither member: the fallback answer
}

// set-in and set-out: "frame", or the playhead without it.
std::string SetRangeEnd(IpcRequest& request, MainLoopState& state, int32_t MainLoopState::*end) {
    // SetIn and SetOut share this and pass the member to write. Without a "frame" the playhead's
    // place at this moment is stored, and the answer tells which number that was.
    const int32_t frame = static_cast<int32_t>(request.Args().Whole("frame").value_or(state.current_frame));
    state.*end = frame;
    return StatusFirstOk(request.Command(), {{"frame", frame}});
}

std::string StepFrame(IpcRequest& request, const CommandContext& context) {
    // Read without a test because the command's entry gives "delta" a default of 1.
    const int64_t delta = *request.Args().Whole("delta");
    // LastFrameOfTrackA is never below 0, even with no frames, which std::clamp needs: its lower
    // bound must not exceed the upper.
    const int64_t last = LastFrameOfTrackA();
    // The sum is made in 64 bits so that a delta near the 32-bit limits cannot overflow before it
    // is clamped. With a last frame of 99 and the playhead on 95, a delta of 10 gives 99 and one
    // of -200 gives 0.
    context.state.current_frame =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{context.state.current_frame} + delta, 0, last));
    ReseekTrackA(context.outlets, context.state.current_frame);
    return StatusFirstOk("step-frame", {{"frame", context.state.current_frame}});
}

std::string Quit(IpcRequest& request, const CommandContext& context) {
    // The client hears the answer before the player begins to close.
    request.Send(StatusFirstOk("quit"));
    WriteInfoLog("[IPC] quit: closing through the normal shutdown path");
    // Only the flag is raised here; nothing is closed inside the handler, so the command returns
    // normally.
    context.state.quit = true;
    // The answer has already gone out through Send, so none is returned.
    return {};
}

// A play or pause command names the playing state; it wins over the
// start-of-playback rule of a clip still on its way to the screen.
void SetPlaying(MainLoopState& state, MediaSwitchState& media, bool playing) {
    state.playing = playing;
    KeepCommandedPlayingThroughSwitch(state, media, playing);
}

// Clears the direction before playing starts, so that "play" after "reverse-play" runs forward
// again.
std::string Play(IpcRequest&, const CommandContext& context) {
    context.state.reverse = false;
    SetPlaying(context.state, context.media, true);
    return StatusFirstOk("play");
}

// Leaves the direction as it was; "play" and "reverse-play" each set it anew.
std::string Pause(IpcRequest&, const CommandContext& context) {
    SetPlaying(context.state, context.media, false);
    return StatusFirstOk("pause");
}

// The same path as Play with the direction turned round: SetPlaying gets true, because playing
// backward is still playing.
std::string ReversePlay(IpcRequest&, const CommandContext& context) {
    context.state.reverse = true;
    SetPlaying(context.state, context.media, true);
    return StatusFirstOk("reverse-play");
}

std::string ToggleLoop(IpcRequest&, const CommandContext&) {
    // The looping switch alone: the mode stays as chosen.
    PlaybackLoopSettings().loop_playback = !PlaybackLoopSettings().loop_playback;
    // Reads the setting back after the switch, so "value" is the new state.
    return StatusFirstOk("toggle-loop", {{"value", PlaybackLoopSettings().loop_playback}});
}

std::string SetIn(IpcRequest& request, const CommandContext& context) {
    return SetRangeEnd(request, context.state, &MainLoopState::in_point);
}

std::string SetOut(IpcRequest& request, const CommandContext& context) {
    return SetRangeEnd(request, context.state, &MainLoopState::out_point);
}

std::string ClearInOut(IpcRequest&, const CommandContext& context) {
    context.state.in_point = 0;
    // The last frame is an index, so a clip of 100 frames gets 0 and 99. Without any frames both
    // points become 0.
    context.state.out_point = LastFrameOfTrackA();
    return StatusFirstOk("clear-in-out");
}

std::string SetInOutLock(IpcRequest& request, const CommandContext& context) {
    // Without a "value" the lock stays as it is and the answer tells its present state, so the
    // command can also be used to ask.
    if (const std::optional<bool> locked = request.Args().Flag("value")) context.state.in_out_locked = *locked;
    return StatusFirstOk("set-in-out-lock", {{"value", context.state.in_out_locked}});
}

}  // namespace

// Each entry holds the name, the handler, the members it takes, the members its answer adds, and
// the help text with an example. A change to a member's kind or default must be matched in its
// handler: StepFrame needs the default of "delta", and SeekToDisplayFrame needs "display_frame" to
// be an integer.
std::vector<CommandEntry> TransportCommands() {
    // Help text shared by "seek", "set-in" and "set-out"; the last two add their default to it.
    const std::string frame = "integer, a 32-bit whole number (a fraction is cut toward zero)";
    return {
        CommandEntry{"play", Play, {}, {}, {"Plays forward.", R"({"cmd":"play"})", R"({"status":"ok","cmd":"play"})"}},
        CommandEntry{"pause", Pause, {}, {}, {"Pauses.", R"({"cmd":"pause"})", R"({"status":"ok","cmd":"pause"})"}},
        CommandEntry{"reverse-play",
                     ReversePlay,
                     {},
                     {},
                     {"Plays backward.", R"({"cmd":"reverse-play"})", R"({"status":"ok","cmd":"reverse-play"})"}},
        CommandEntry{"seek",
                     Seek,
                     {Int32Member("frame").Doc(frame,
                                               "the frame counted from 0, stored as it is with no range check and "
                                               "answered \"ok\". Paused, the playhead stays there: a frame before 0 "
                                               "or past the clip's end has no picture (a later screenshot answers "
                                               "\"failed to decode frame\"). Playing, the next step of playback "
                                               "brings it into the in-to-out range: before the in point it plays on "
                                               "from the in point, past the out point the pass ends there as at the "
                                               "clip's end (with looping on, back to the in point)"),
                      IntegerMember("display_frame")
                          .RefusedAs("display_frame: an integer, a number the ruler shows")
                          .Doc("integer, a frame number the ruler shows for the shot on screen",
                               "the frame as numbered on the ruler (a sequence's first number and on)")},
                     {"frame", "display_frame?"},
                     {"Moves the playhead; one of the two members is required.", R"({"cmd":"seek","frame":30})",
                      R"({"status":"ok","cmd":"seek","frame":30})"}},
        CommandEntry{"step-frame",
                     StepFrame,
                     {Int32Member("delta").Default(1).Doc("frames to step, negative backward")},
                     {"frame"},
                     {"Steps the playhead, held between the first and the last frame.",
                      R"({"cmd":"step-frame","delta":-1})", R"({"status":"ok","cmd":"step-frame","frame":29})"}},
        CommandEntry{
            "set-in",
            SetIn,
            {Int32Member("frame").Doc(frame + "; default the playhead", "the in point")},
            {"frame"},
            {"Sets the in point.", R"({"cmd":"set-in","frame":10})", R"({"status":"ok","cmd":"set-in","frame":10})"}},
        CommandEntry{"set-out",
                     SetOut,
                     {Int32Member("frame").Doc(frame + "; default the playhead", "the out point")},
                     {"frame"},
                     {"Sets the out point.", R"({"cmd":"set-out","frame":40})",
                      R"({"status":"ok","cmd":"set-out","frame":40})"}},
        CommandEntry{"clear-in-out",
                     ClearInOut,
                     {},
                     {},
                     {"Puts the in point on the first frame and the out point on the last.",
                      R"({"cmd":"clear-in-out"})", R"({"status":"ok","cmd":"clear-in-out"})"}},
        CommandEntry{"set-in-out-lock",
                     SetInOutLock,
                     {FlagMember("value").TypedByLibrary().Doc("true or false; default: unchanged", "locked")},
                     {"value"},
                     {"Locks or unlocks the in and out points.", R"({"cmd":"set-in-out-lock","value":true})",
                      R"({"status":"ok","cmd":"set-in-out-lock","value":true})"}},
        CommandEntry{"toggle-loop",
                     ToggleLoop,
                     {},
                     {"value"},
                     {"Switches looping on or off; the loop mode stays as chosen.", R"({"cmd":"toggle-loop"})",
                      R"({"status":"ok","cmd":"toggle-loop","value":true})"}},
        Changing(CommandEntry{"quit",
                              Quit,
                              {},
                              {},
                              {"Answers, then closes the player through its normal close.", R"({"cmd":"quit"})",
                               R"({"status":"ok","cmd":"quit"})"},
                              kReachesWindow},
                 "closes the player"),
    };
}
