#pragma once
// A sound device for tests: no thread and no sound card. It pulls sound only
// when the test asks, and only while started, as the real device's thread would.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_device.h"

class FakeAudioDevice final : public AudioDevice {
public:
    explicit FakeAudioDevice(AudioPullCallback pull);

    bool Start(std::string& error) override;
    void Stop() override;
    bool IsRunning() const override { return running_; }
    int32_t LatencyFrames() const override { return latency_frames; }

    // The next starts fail with this text (an empty text lets them succeed again).
    void RefuseStarts(std::string error) { refusal_ = std::move(error); }

    // Pulls `frames` interleaved stereo frames as one device buffer; empty
    // while stopped (the callback is not called).
    std::vector<float> Pull(int32_t frames);

    int32_t latency_frames = 0;
    int32_t start_calls = 0;
    int32_t stop_calls = 0;

private:
    AudioPullCallback pull_;
    std::string refusal_;
    bool running_ = false;
};
