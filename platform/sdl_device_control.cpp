#include "platform/sdl_device_control.h"

#include <SDL.h>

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
