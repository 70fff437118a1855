// The system back end of the sound output: SDL2's audio device with a callback.
#include "platform/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/sdl_device_control.h"

namespace {

// SDL does not say how many periods its back ends queue; the usual double
// buffering is assumed.
constexpr int32_t kAssumedPeriods = 2;

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(AudioPullCallback pull) : pull_(std::move(pull)) {}

    ~SdlAudioDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        if (subsystem_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& error) {
        // SDL would otherwise turn SIGTERM and SIGINT into quit events that
        // nothing here reads; the program serves them itself
        // (platform/termination_signals.h).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        subsystem_up_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kAudioDeviceRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = kAudioDeviceChannels;
        wanted.samples = kAudioDevicePeriodFrames;
        wanted.callback = &SdlAudioDevice::Fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        latency_frames_ = static_cast<int32_t>(obtained.samples) * kAssumedPeriods;
        return true;
    }

    bool Start(std::string& error) override {
        running_ = StartSdlDevice(device_, "the audio device did not start playing", error);
        return running_;
    }

    void Stop() override {
        StopSdlDevice(device_);
        running_ = false;
    }

    bool IsRunning() const override { return running_; }
    int32_t LatencyFrames() const override { return latency_frames_; }

private:
    static void Fill(void* user, Uint8* stream, int bytes) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        auto* self = static_cast<SdlAudioDevice*>(user);
        const auto frames = static_cast<int32_t>(bytes / static_cast<int>(sizeof(float) * kAudioDeviceChannels));
        if (self->pull_ && frames > 0) self->pull_(reinterpret_cast<float*>(stream), frames);
    }

    AudioPullCallback pull_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_up_ = false;
    int32_t latency_frames_ = 0;
    std::atomic<bool> running_{false};
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSystemAudioDevice(AudioPullCallback pull, std::string& error) {
    auto device = std::make_unique<SdlAudioDevice>(std::move(pull));
    if (!device->Open(error)) return nullptr;
    return device;
}
