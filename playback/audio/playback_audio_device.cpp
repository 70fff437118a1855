/*
 * Opens the system's audio output with a callback that mixes from the given state, records its
 * latency and starts it, logging failures to the caller's sink or the default one.
 */
#include "playback/audio/playback_audio_device.h"

#include "platform/audio_device.h"
#include "playback/audio/playback_audio.h"

std::unique_ptr<AudioDevice> OpenPlaybackAudioDevice(PlaybackAudioState& state, const LogSink& log) {
    const LogSink write = log ? log : WarningLogSink();
    std::string error;
    // The state outlives the device: both live until the process ends.
    std::unique_ptr<AudioDevice> device =
        OpenSystemAudioDevice([&state](float* out, int32_t frames) { AudioDeviceCallback(state, out, frames); }, error);
    if (!device) {
        write(kAudioDeviceOpenFailedLine);
        if (!error.empty()) write("[Audio] " + error);
        return nullptr;
    }
    // Stored before the start, so that the first buffer already allows for it.
    state.latency_frames.store(device->LatencyFrames());
    if (!device->Start(error)) write("[Audio] device did not start: " + error);
    return device;
}
