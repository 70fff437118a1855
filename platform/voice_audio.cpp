// The voice devices on SDL2's audio: one device for each direction, each
// holding its own reference to SDL's audio subsystem.
#include "platform/voice_audio.h"

#include <SDL.h>

#include <atomic>
#include <utility>

#include "platform/sdl_device_control.h"

namespace {

class SdlVoiceDevice final : public VoiceAudioDevice {
public:
    SdlVoiceDevice(VoiceBytesCallback callback, bool capture) : callback_(std::move(callback)), capture_(capture) {}

    ~SdlVoiceDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        if (subsystem_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        subsystem_up_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = 8000;
        wanted.format = AUDIO_U8;
        wanted.channels = 1;
        wanted.samples = 256;
        wanted.callback = &SdlVoiceDevice::Pass;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, capture_ ? 1 : 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

    bool Start(std::string& error) override {
        running_ = StartSdlDevice(device_, "the voice device did not start", error);
        return running_;
    }

    void Stop() override {
        StopSdlDevice(device_);
        running_ = false;
    }

    bool IsRunning() const override { return running_; }

private:
    static void Pass(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlVoiceDevice*>(user);
        if (self->callback_ && bytes > 0) self->callback_(stream, bytes);
    }

    VoiceBytesCallback callback_;
    bool capture_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_up_ = false;
    std::atomic<bool> running_{false};
};

std::unique_ptr<VoiceAudioDevice> OpenVoiceDevice(VoiceBytesCallback callback, bool capture, std::string& error) {
    auto device = std::make_unique<SdlVoiceDevice>(std::move(callback), capture);
    if (!device->Open(error)) return nullptr;
    return device;
}

}  // namespace

std::unique_ptr<VoiceAudioDevice> OpenVoiceOutputDevice(VoiceBytesCallback fill, std::string& error) {
    return OpenVoiceDevice(std::move(fill), false, error);
}

std::unique_ptr<VoiceAudioDevice> OpenVoiceMicrophone(VoiceBytesCallback take, std::string& error) {
    return OpenVoiceDevice(std::move(take), true, error);
}

std::string VoiceAudioBackendName() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "none";
}
