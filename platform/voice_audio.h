#pragma once
// The voice devices of a review session: the microphone and a second sound
// output, both 8000 samples a second, one channel, unsigned 8-bit; and the
// same capture device in another format for the dictation microphone. The
// system back end is SDL2 (its "dummy" driver records silence, which the
// tests use where there is no sound card).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl_device_control.h"

// Runs on the device's own thread: fills (output) or takes (microphone)
// `count` bytes. No waiting beyond a short lock.
using VoiceBytesCallback = std::function<void(uint8_t* bytes, int32_t count)>;

class VoiceAudioDevice {
public:
    virtual ~VoiceAudioDevice() = default;
    virtual bool Start(std::string& error) = 0;
    // When it returns the callback is not running.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

// Opened paused; null with the audio library's description in `error`.
std::unique_ptr<VoiceAudioDevice> OpenVoiceOutputDevice(VoiceBytesCallback fill, std::string& error);
std::unique_ptr<VoiceAudioDevice> OpenVoiceMicrophone(VoiceBytesCallback take, std::string& error);
// The default microphone in `format` (its `capture` is taken as true).
std::unique_ptr<VoiceAudioDevice> OpenAudioCapture(SdlDeviceFormat format, VoiceBytesCallback take, std::string& error);
// The audio library's driver in use ("pulseaudio", "dummy", …); "none"
// before any device was opened.
std::string VoiceAudioBackendName();
