#include "app/automation/transport_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "app/loop/player_loop/player_loop.h"
#include "app/clip_switch/media_switch.h"
#include "playback/track_a_seek.h"
#include "app/loop/state/clip_facts.h"
#include "app/loop/state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "media/decode/film_thread_shared.h"

namespace {

using nlohmann::json;

std::string OkAnswer(const std::string& command) {
    return "{\"status\":\"ok\",\"cmd\":\"" + command + "\"}";
}

std::string OkAnswerWith(const std::string& command, const std::string& key, const std::string& value) {
    return "{\"status\":\"ok\",\"cmd\":\"" + command + "\",\"" + key + "\":" + value + "}";
}

std::string ErrorAnswer(const std::string& command, const std::string& reason) {
    return JsonText(json{{"cmd", command}, {"reason", reason}, {"status", "error"}});
}

// A JSON number as a 32-bit integer, a fraction cut toward zero; none when
// it does not fit. A member of another type throws the library's type error.
std::optional<int32_t> ReadInt32(const json& value) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(kHigh) ? std::optional<int32_t>(static_cast<int32_t>(number))
                                                      : std::nullopt;
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        return number >= kLow && number <= kHigh ? std::optional<int32_t>(static_cast<int32_t>(number)) : std::nullopt;
    }
    const double number = std::trunc(value.get<double>());
    if (!(number >= static_cast<double>(kLow) && number <= static_cast<double>(kHigh))) return std::nullopt;
    return static_cast<int32_t>(number);
}

std::string DoesNotFit(const std::string& member, const json& value) {
    return member + " " + JsonText(value) + " does not fit a 32-bit integer: give a whole number from " +
           std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
           std::to_string(std::numeric_limits<int32_t>::max());
}

// Track A's frames: the movie's count, or the files of its sequence.
int32_t LastFrameOfTrackA() { return std::max(0, TrackFrameCount(ReadTrackSource(0, &FilmThreads())) - 1); }

void MovePlayhead(MainLoopState& state, PlayerLoop& loop, int32_t frame) {
    state.current_frame = frame;
    SeekTrackA(loop.owner.outlets, frame);
}

std::string SeekToDisplayFrame(const json& value, MainLoopState& state, PlayerLoop& loop) {
    if (!value.is_number_integer()) {
        return ErrorAnswer("seek", "display_frame: an integer, a number the ruler shows");
    }
    const std::optional<ShownRowFrames> shown = ShownRowFramesOf(loop.facts.frame_count_a);
    const std::string refusal = "display_frame " + JsonText(value) + " is not a frame of the shot on screen";
    // A number beyond 64 bits signed cannot be a frame of any shot.
    if (!shown || (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX})) {
        return ErrorAnswer("seek", refusal);
    }
    const int64_t number = value.get<int64_t>();
    const int64_t first = shown->first_frame_number;
    if (number < first || number - first >= shown->frame_count) return ErrorAnswer("seek", refusal);
    const auto index = static_cast<int32_t>(number - first);
    MovePlayhead(state, loop, index);
    return JsonText(json{{"cmd", "seek"}, {"display_frame", number}, {"frame", index}, {"status", "ok"}});
}

std::string Seek(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop& loop) {
    const json& body = request.Json();
    if (const auto frame = body.find("frame"); frame != body.end()) {
        const std::optional<int32_t> target = ReadInt32(*frame);
        if (!target) return ErrorAnswer("seek", DoesNotFit("frame", *frame));
        MovePlayhead(state, loop, *target);
        return OkAnswerWith("seek", "frame", std::to_string(*target));
    }
    if (const auto display = body.find("display_frame"); display != body.end()) {
        return SeekToDisplayFrame(*display, state, loop);
    }
    return {};  // neither member: the fallback answer
}

// set-in and set-out: "frame", or the playhead without it.
std::string SetRangeEnd(IpcRequest& request, MainLoopState& state, int32_t MainLoopState::*end) {
    const json& body = request.Json();
    int32_t frame = state.current_frame;
    if (const auto given = body.find("frame"); given != body.end()) {
        const std::optional<int32_t> read = ReadInt32(*given);
        if (!read) return ErrorAnswer(request.Command(), DoesNotFit("frame", *given));
        frame = *read;
    }
    state.*end = frame;
    return OkAnswerWith(request.Command(), "frame", std::to_string(frame));
}

std::string StepFrame(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop& loop) {
    const json& body = request.Json();
    int32_t delta = 1;
    if (const auto given = body.find("delta"); given != body.end()) {
        const std::optional<int32_t> read = ReadInt32(*given);
        if (!read) return ErrorAnswer("step-frame", DoesNotFit("delta", *given));
        delta = *read;
    }
    const int64_t last = LastFrameOfTrackA();
    state.current_frame = static_cast<int32_t>(std::clamp<int64_t>(int64_t{state.current_frame} + delta, 0, last));
    ReseekTrackA(loop.owner.outlets, loop.state.current_frame);
    return OkAnswerWith("step-frame", "frame", std::to_string(state.current_frame));
}

std::string Quit(IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
    // The client hears the answer before the player begins to close.
    request.Send(OkAnswer("quit"));
    WriteDebugLog("[IPC] quit: closing through the normal shutdown path");
    state.quit = true;
    return {};
}

// A play or pause command names the playing state; it wins over the
// start-of-playback rule of a clip still on its way to the screen.
void SetPlaying(MainLoopState& state, PlayerLoop& loop, bool playing) {
    state.playing = playing;
    KeepCommandedPlayingThroughSwitch(state, loop.media, playing);
}

std::string BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

void RegisterTransportCommands(CommandTable& table) {
    RegisterCommand(table, "play", [](IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop& loop) {
        state.reverse = false;
        SetPlaying(state, loop, true);
        return OkAnswer("play");
    });
    RegisterCommand(table, "pause", [](IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop& loop) {
        SetPlaying(state, loop, false);
        return OkAnswer("pause");
    });
    RegisterCommand(table, "reverse-play",
                    [](IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop& loop) {
                        state.reverse = true;
                        SetPlaying(state, loop, true);
                        return OkAnswer("reverse-play");
                    });
    RegisterCommand(table, "seek", Seek);
    RegisterCommand(table, "toggle-loop", [](IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop&) {
        // The looping switch alone: the mode stays as chosen.
        PlaybackLoopSettings().loop_playback = !PlaybackLoopSettings().loop_playback;
        return OkAnswerWith("toggle-loop", "value", BoolText(PlaybackLoopSettings().loop_playback));
    });
    RegisterCommand(table, "set-in", [](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
        return SetRangeEnd(request, state, &MainLoopState::in_point);
    });
    RegisterCommand(table, "set-out", [](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
        return SetRangeEnd(request, state, &MainLoopState::out_point);
    });
    RegisterCommand(table, "clear-in-out", [](IpcRequest&, MainLoopState& state, PlayerServices&, PlayerLoop&) {
        state.in_point = 0;
        state.out_point = LastFrameOfTrackA();
        return OkAnswer("clear-in-out");
    });
    RegisterCommand(table, "set-in-out-lock",
                    [](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
                        const json& body = request.Json();
                        if (const auto value = body.find("value"); value != body.end())
                            state.in_out_locked = value->get<bool>();
                        return OkAnswerWith("set-in-out-lock", "value", BoolText(state.in_out_locked));
                    });
    RegisterCommand(table, "step-frame", StepFrame);
    RegisterCommand(table, "quit", Quit);
}
