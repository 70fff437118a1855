#pragma once
// Opening, starting, stopping and closing an SDL audio device, shared by the
// sound output, the voice devices and the dictation microphone.
#include <cstdint>
#include <string>

// What a device is asked for; SDL converts from whatever the hardware takes.
struct SdlDeviceFormat {
    int32_t rate = 0;
    bool float_samples = false;  // 32-bit float, else unsigned 8-bit
    int32_t channels = 1;
    int32_t period_frames = 0;
    bool capture = false;
};

// Runs on SDL's device thread with the bytes to fill or take.
using SdlDeviceCallback = void (*)(void* user, uint8_t* stream, int bytes);

// Takes a reference to SDL's audio subsystem and opens the default device,
// paused. Returns the device (0 with SDL's reason in `error`, the reference
// given back); `obtained_frames`, when given, receives the period SDL chose.
uint32_t OpenSdlDevice(const SdlDeviceFormat& format, SdlDeviceCallback callback, void* user, std::string& error,
                       int32_t* obtained_frames = nullptr);

// Closes the device (waiting for a running callback) and gives back its
// reference to the audio subsystem. 0 does nothing.
void CloseSdlDevice(uint32_t device);

// Unpauses the device; false with SDL's reason (or `fallback`) when it does not play.
bool StartSdlDevice(uint32_t device, const char* fallback, std::string& error);

// Pauses the device and waits for a callback already under way.
void StopSdlDevice(uint32_t device);

// The audio driver SDL runs on; empty while none is started.
std::string CurrentSdlAudioDriver();
