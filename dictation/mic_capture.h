#pragma once
// The default microphone through the platform's SDL2 capture device, in the
// engine's own format (32-bit float, mono, 16 kHz): each buffer the device
// delivers becomes one audio chunk of the dictation service.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VoiceAudioDevice;

class DictationMicCapture {
public:
    ~DictationMicCapture();
    // false with `error` set: "no microphone could be opened" or "the microphone refused to start".
    bool Open(std::function<void(const float* samples, uint64_t frames)> on_data, std::string& error);
    void Close();
    bool IsOpen() const { return device_ != nullptr; }

private:
    std::unique_ptr<VoiceAudioDevice> device_;
};
