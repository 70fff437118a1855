/*
 * Starts and stops the sound device by need and keeps the audio read position on the picture while
 * it is silent. ManageAudioDevice runs each step: it refreshes the time of last need, then starts,
 * stops or only syncs, and the AudioDeviceState passed in carries the outcome to the next step.
 * The sync comes before the start, so that the callback resumes at the picture and not where the
 * sound last stopped.
 */
#include "playback/audio/audio_device_upkeep.h"

#include <chrono>
#include <cmath>
#include <string>

#include "media/readers/file_kind_notice.h"
#include "platform/audio_device.h"
#include "playback/audio/audio_playback.h"

namespace {

// The context's sink, when set, takes every line; the log takes each at the level its caller gives.
void Log(const AudioUpkeepContext& context, const std::string& line, void (*write)(const std::string&) = WriteInfoLog) {
    if (context.log) {
        context.log(line);
    } else {
        write(line);
    }
}

void Sync(const AudioUpkeepContext& context, int64_t frame, bool exact) {
    if (context.read_position) SyncAudioToFrame(frame, exact, context.clock, *context.read_position);
}

void Notify(const AudioUpkeepContext& context, const std::string& text) {
    if (context.notice) {
        context.notice(text);
    } else {
        ShowNoticeThroughViewerSink(text);
    }
}

bool StartAgain(const AudioUpkeepContext& context, AudioDeviceState& state) {
    std::string error;
    // Stamped with the step's time before the call, so the retry wait counts from the step that
    // tried, however long Start took.
    state.last_attempt = context.now;
    const auto began = std::chrono::steady_clock::now();
    const bool started = context.device->Start(error);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    if (started) {
        Log(context, "[Audio] device started again (" + std::to_string(took.count()) + " ms)");
    } else {
        Log(context, "[Audio] device did not start again: " + error, WriteWarningLog);
        // Reads the result of the attempt before, so it must run before the flag is overwritten
        // below; a run of failures then gives one notice.
        if (!state.start_failed) Notify(context, "Sound could not start: " + error + ". Trying again while playing.");
    }
    state.start_failed = !started;
    return started;
}

}  // namespace

AudioDeviceState AudioDeviceStateAtStart(const AudioDevice* device, double now) {
    AudioDeviceState state;
    state.running = device != nullptr && device->IsRunning();
    state.last_needed = now;
    return state;
}

void SyncAudioToFrame(int64_t frame, bool exact, const AudioClockFacts& clock, std::atomic<int64_t>& read_position) {
    const double rate = clock.playback_fps;
    // The negated comparison turns away a NaN rate as well as zero and negative ones.
    if (!(rate > 0.0) || !std::isfinite(rate)) return;
    double f = static_cast<double>(frame);
    if (!exact && clock.accumulator_known) f += rate * clock.accumulator;
    const double audio_rate = clock.media_fps > 0.0 && std::isfinite(clock.media_fps) ? clock.media_fps : rate;
    // With both rates at 24 fps, frame 48 and an accumulator of 0.03125 s, f is 48.75 and the
    // position 2,000 x 48.75 = 97,500; an exact sync gives 96,000.
    const double position = std::floor(kPlaybackAudioRate / audio_rate * f);
    if (!std::isfinite(position)) return;
    read_position.store(static_cast<int64_t>(position), std::memory_order_relaxed);
}

void ManageAudioDevice(bool playing, AudioDeviceState& state, int64_t frame, const AudioUpkeepContext& context) {
    if (context.device == nullptr) return;
    const bool needed = playing || context.laser_hum;
    if (needed) {
        state.last_needed = context.now;
        if (!state.running) {
            // A refused start is tried again, but not more than once a second.
            if (state.start_failed && context.now - state.last_attempt < kAudioDeviceRetrySeconds) return;
            Sync(context, frame, true);
            state.running = StartAgain(context, state);
            return;
        }
    } else if (state.running && context.now - state.last_needed >= kAudioDeviceIdleSeconds) {
        state.running = false;
        context.device->Stop();
        Log(context, "[Audio] device stopped: not needed for 3 s");
        return;
    }
    // Only a step without need gets here with the device stopped; the position then follows the
    // picture, part frames included.
    if (!state.running) Sync(context, frame, false);
}
