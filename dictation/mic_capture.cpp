#include "dictation/mic_capture.h"

#include <SDL.h>

DictationMicCapture::~DictationMicCapture() { Close(); }

void DictationMicCapture::OnData(void* user, uint8_t* stream, int length) {
    auto* capture = static_cast<DictationMicCapture*>(user);
    if (stream == nullptr || length <= 0 || !capture->on_data_) return;
    capture->on_data_(reinterpret_cast<const float*>(stream), static_cast<uint64_t>(length) / sizeof(float));
}

bool DictationMicCapture::Open(std::function<void(const float*, uint64_t)> on_data, std::string& error) {
    Close();
    on_data_ = std::move(on_data);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = "no microphone could be opened";
        return false;
    }
    subsystem_up_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 16000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = OnData;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);  // SDL converts to the asked format
    if (device_ == 0) {
        Close();
        error = "no microphone could be opened";
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) {
        Close();
        error = "the microphone refused to start";
        return false;
    }
    return true;
}

void DictationMicCapture::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (subsystem_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_up_ = false;
}
