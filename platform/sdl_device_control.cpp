#include "platform/sdl_device_control.h"

#include <SDL.h>

#include <mutex>

namespace {

// SDL's audio subsystem is not safe to start up, open, close or shut down
// from two threads at once: a failed open that gives back the last reference
// tears the driver down while another thread's open is calling into it. The
// sound output opens on a thread of its own at start while a session may
// open the voice devices, so every open and close goes through this lock. Device callbacks
// never take it, so closing (which waits for a running callback) cannot
// deadlock on it.
std::mutex& SdlAudioLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

uint32_t OpenSdlDevice(const SdlDeviceFormat& format, SdlDeviceCallback callback, void* user, std::string& error,
                       int32_t* obtained_frames) {
    // SDL would otherwise turn SIGTERM and SIGINT into quit events that
    // nothing here reads; the program serves them itself
    // (platform/termination_signals.h).
    const std::lock_guard<std::mutex> hold(SdlAudioLock());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = format.rate;
    wanted.format = format.float_samples ? AUDIO_F32SYS : AUDIO_U8;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = static_cast<Uint16>(format.period_frames);
    wanted.callback = callback;
    wanted.userdata = user;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, format.capture ? 1 : 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    if (obtained_frames != nullptr) *obtained_frames = obtained.samples;
    return device;
}

void CloseSdlDevice(uint32_t device) {
    if (device == 0) return;
    const std::lock_guard<std::mutex> hold(SdlAudioLock());
    SDL_CloseAudioDevice(device);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool StartSdlDevice(uint32_t device, const char* fallback, std::string& error) {
    SDL_ClearError();
    SDL_PauseAudioDevice(device, 0);
    if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING) return true;
    const char* why = SDL_GetError();
    error = why != nullptr && *why != '\0' ? why : fallback;
    return false;
}

void StopSdlDevice(uint32_t device) {
    SDL_PauseAudioDevice(device, 1);
    // Taking the device's lock waits for a callback already under way.
    SDL_LockAudioDevice(device);
    SDL_UnlockAudioDevice(device);
}

std::string CurrentSdlAudioDriver() {
    const std::lock_guard<std::mutex> hold(SdlAudioLock());
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}
