#pragma once
// The default microphone through SDL2 capture, in the engine's own format
// (32-bit float, mono, 16 kHz): each buffer the device delivers becomes one
// audio chunk of the dictation service.
#include <cstdint>
#include <functional>
#include <string>

class DictationMicCapture {
public:
    ~DictationMicCapture();
    // false with `error` set: "no microphone could be opened" or "the microphone refused to start".
    bool Open(std::function<void(const float* samples, uint64_t frames)> on_data, std::string& error);
    void Close();
    bool IsOpen() const { return device_ != 0; }

private:
    static void OnData(void* user, uint8_t* stream, int length);
    uint32_t device_ = 0;
    bool subsystem_up_ = false;
    std::function<void(const float*, uint64_t)> on_data_;
};
