/*
 * Passes the capture device's bytes on as float samples; Open begins from a closed state and
 * returns to it on failure.
 */
#include "dictation/mic_capture.h"

#include <utility>

#include "platform/voice_audio.h"

namespace {

constexpr SdlDeviceFormat kDictationMicFormat{16000, true, 1, 512, true};

}  // namespace

DictationMicCapture::~DictationMicCapture() { Close(); }

bool DictationMicCapture::Open(std::function<void(const float*, uint64_t)> on_data, std::string& error) {
    Close();
    auto take = [on_data = std::move(on_data)](uint8_t* bytes, int32_t count) {
        // One sample is one frame in mono, so 2048 bytes make 512 frames.
        if (on_data) on_data(reinterpret_cast<const float*>(bytes), static_cast<uint64_t>(count) / sizeof(float));
    };
    std::string why;
    device_ = OpenAudioCapture(kDictationMicFormat, std::move(take), why);
    if (!device_) {
        error = "no microphone could be opened";
        return false;
    }
    if (!device_->Start(why)) {
        // Dropped again, so that IsOpen does not stay true for a device that is not running.
        Close();
        error = "the microphone refused to start";
        return false;
    }
    return true;
}

void DictationMicCapture::Close() { device_.reset(); }  // waits for a running callback
