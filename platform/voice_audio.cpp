// The voice devices on SDL2's audio: one device for each direction, each
// holding its own reference to SDL's audio subsystem.
#include "platform/voice_audio.h"

#include <SDL.h>

#include <atomic>
#include <utility>

namespace {

constexpr SdlDeviceFormat kVoiceFormat{8000, false, 1, 256, false};

// Joins SDL's plain function callback to a std::function. SDL is handed this object's address as
// the user pointer, so the object must not move while the device is open; OpenVoiceDevice creates
// it on the heap for its whole life.
class SdlVoiceDevice final : public VoiceAudioDevice {
public:
    explicit SdlVoiceDevice(VoiceBytesCallback callback) : callback_(std::move(callback)) {}

    // Closing here, in the destructor's body, comes before callback_ is destroyed, which Pass
    // still uses while the device runs.
    ~SdlVoiceDevice() override { CloseSdlDevice(device_); }

    bool Open(const SdlDeviceFormat& format, std::string& error) {
        device_ = OpenSdlDevice(format, &SdlVoiceDevice::Pass, this, error);
        return device_ != 0;
    }

    bool Start(std::string& error) override {
        // A failed start also clears the flag, so IsRunning follows the latest attempt.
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
        // Calling an empty std::function would throw, here on the audio thread, so a device
        // without a callback skips the call.
        if (self->callback_ && stream != nullptr && bytes > 0) self->callback_(stream, bytes);
    }

    VoiceBytesCallback callback_;
    SDL_AudioDeviceID device_ = 0;
    // Atomic, so IsRunning can be asked from another thread without a lock.
    std::atomic<bool> running_{false};
};

std::unique_ptr<VoiceAudioDevice> OpenVoiceDevice(VoiceBytesCallback callback, const SdlDeviceFormat& format,
                                                  std::string& error) {
    auto device = std::make_unique<SdlVoiceDevice>(std::move(callback));
    // On failure the half-made device is destroyed here and the caller gets null.
    if (!device->Open(format, error)) return nullptr;
    return device;
}

}  // namespace

std::unique_ptr<VoiceAudioDevice> OpenVoiceOutputDevice(VoiceBytesCallback fill, std::string& error) {
    return OpenVoiceDevice(std::move(fill), kVoiceFormat, error);
}

std::unique_ptr<VoiceAudioDevice> OpenVoiceMicrophone(VoiceBytesCallback take, std::string& error) {
    SdlDeviceFormat format = kVoiceFormat;
    format.capture = true;
    return OpenVoiceDevice(std::move(take), format, error);
}

std::unique_ptr<VoiceAudioDevice> OpenAudioCapture(SdlDeviceFormat format, VoiceBytesCallback take,
                                                   std::string& error) {
    // `format` is the caller's copy, so forcing capture on does not reach the caller's own value.
    format.capture = true;
    return OpenVoiceDevice(std::move(take), format, error);
}

std::string VoiceAudioBackendName() {
    const std::string name = CurrentSdlAudioDriver();
    return name.empty() ? "none" : name;
}
