#pragma once
// The sound output device behind one narrow interface: 48 kHz, 2 channels,
// 32-bit float, interleaved (left, right). The device pulls sound through a
// callback on its own thread while it runs. The system back end is SDL's
// default output; tests use FakeAudioDevice (tests/fakes/fake_audio_device.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

inline constexpr int32_t kAudioDeviceRate = 48000;
inline constexpr int32_t kAudioDeviceChannels = 2;
// Frames the callback is asked for at a time: small, for low latency.
inline constexpr int32_t kAudioDevicePeriodFrames = 256;

// Fills `frames` interleaved stereo frames at `out`, which arrives zeroed.
// Runs on the device's thread: no lock, no allocation, no waiting.
using AudioPullCallback = std::function<void(float* out, int32_t frames)>;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts pulling; false with the back end's description of the error.
    virtual bool Start(std::string& error) = 0;
    // Stops pulling (the device stays open, paused). When it returns the
    // callback is not running and does not run again until the next Start.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Frames between the callback's output and the listener: the period the
    // device asks for times the periods it keeps queued; 0 when unknown.
    virtual int32_t LatencyFrames() const = 0;
};

// Opens the system's default output, paused. Null, with the audio library's
// description in `error`, when there is none (no sound card, no server).
std::unique_ptr<AudioDevice> OpenSystemAudioDevice(AudioPullCallback pull, std::string& error);
