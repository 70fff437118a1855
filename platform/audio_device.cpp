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

    // This body runs before the members are destroyed, so pull_ still exists while the device that
    // calls it is being closed.
    ~SdlAudioDevice() override { CloseSdlDevice(device_); }

    bool Open(std::string& error) {
        const SdlDeviceFormat format{kAudioDeviceRate, true, kAudioDeviceChannels, kAudioDevicePeriodFrames, false};
        int32_t period = 0;
        // SDL keeps the raw pointer to this object for Fill, so the object must stay at one
        // address while the device is open; the factory makes it on the heap before opening.
        device_ = OpenSdlDevice(format, &SdlAudioDevice::Fill, this, error, &period);
        // A period of 256 frames gives 512, about 10.7 ms at 48 kHz; a period left at 0 gives 0,
        // the interface's value for unknown.
        latency_frames_ = period * kAssumedPeriods;
        return device_ != 0;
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
        // Zeroed first, as the callback's contract promises, so an empty callback plays silence.
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        auto* self = static_cast<SdlAudioDevice*>(user);
        // A stereo float frame takes 8 bytes, so 2048 bytes make 256 frames.
        const auto frames = static_cast<int32_t>(bytes / static_cast<int>(sizeof(float) * kAudioDeviceChannels));
        if (self->pull_ && frames > 0) self->pull_(reinterpret_cast<float*>(stream), frames);
    }

    AudioPullCallback pull_;
    SDL_AudioDeviceID device_ = 0;
    int32_t latency_frames_ = 0;
    // Atomic, so one thread can ask IsRunning while another starts or stops the device.
    std::atomic<bool> running_{false};
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSystemAudioDevice(AudioPullCallback pull, std::string& error) {
    auto device = std::make_unique<SdlAudioDevice>(std::move(pull));
    if (!device->Open(error)) return nullptr;
    return device;
}
