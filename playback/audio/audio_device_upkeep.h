#pragma once
// Keeping the sound device running only while sound may be needed: it stops
// after 3 s without need and starts again in the step that needs it. While it
// is stopped, the audio read position follows the picture, so a restart begins
// where the picture is. Main thread only; the read position is an atomic the
// audio callback reads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/debug_log.h"  // LogSink

class AudioDevice;

// Seconds without need after which the device stops.
inline constexpr double kAudioDeviceIdleSeconds = 3.0;
// Least seconds between two attempts to start a device that refused to start.
inline constexpr double kAudioDeviceRetrySeconds = 1.0;

struct AudioDeviceState {
    bool running = false;          // started and not stopped since
    double last_needed = 0.0;      // window-clock seconds of the last step that needed the device
    bool start_failed = false;     // the last attempt to start failed
    double last_attempt = -1.0e9;  // window-clock seconds of the last attempt
};

// The state at start-up: running when the device opened and started, last
// needed at the start time, so that a device nothing ever needs stops 3 s
// after the start.
AudioDeviceState AudioDeviceStateAtStart(const AudioDevice* device, double now);

// What the playback clock knows this step.
struct AudioClockFacts {
    double playback_fps = 0.0;  // the playback frame rate; unknown when not above 0
    bool accumulator_known = false;
    double accumulator = 0.0;  // seconds since the last whole frame
    double media_fps = 0.0;    // the audio source's frame rate; the playback rate when not above 0
};

// Sets the read position from video frame `frame`: floor(48,000 / audio rate x f)
// with f = frame, plus playback rate x accumulator when not exact and the
// accumulator is known. Nothing changes while the playback rate is unknown.
void SyncAudioToFrame(int64_t frame, bool exact, const AudioClockFacts& clock, std::atomic<int64_t>& read_position);

// One step's surroundings.
struct AudioUpkeepContext {
    AudioDevice* device = nullptr;                  // null: none opened at start-up, nothing is done
    std::atomic<int64_t>* read_position = nullptr;  // the callback's read position
    double now = 0.0;                               // window-clock seconds
    bool laser_hum = false;                         // the pointer's hum option is on and the pointer shows
    AudioClockFacts clock;
    LogSink log;  // the debug log when empty
    // Tells the user that the device failed to start (the viewer's notice);
    // the notice sink of the media floor when empty.
    std::function<void(const std::string&)> notice;
};

// One upkeep step, run once per main-loop step and once more in the step in
// which playback starts. The device is needed while playing or while the
// laser pointer hums. A device that refuses to start is tried again at most
// once a second while it is needed; the first failure of a run of failures is
// shown to the user, every failure is logged.
void ManageAudioDevice(bool playing, AudioDeviceState& state, int64_t frame, const AudioUpkeepContext& context);
