#pragma once
// The playback sound device, opened once at start-up and started at once; its
// data callback is AudioDeviceCallback on the given state. Without a device
// the player runs silent and everything else works.
#include <memory>
#include <string>

#include "foundation/debug_log.h"  // LogSink

class AudioDevice;
struct PlaybackAudioState;

inline constexpr const char* kAudioDeviceOpenFailedLine =
    "[Audio] ma_device_init FAILED \xE2\x80\x94 no playback audio device could be opened.";

// Opens the system's output for `state`, records its latency in the state and
// starts it. Null, after logging kAudioDeviceOpenFailedLine (and the audio
// library's reason), when no device opens. A device that opens but does not
// start is kept: the device upkeep tries again when sound is needed.
std::unique_ptr<AudioDevice> OpenPlaybackAudioDevice(PlaybackAudioState& state, const LogSink& log);
