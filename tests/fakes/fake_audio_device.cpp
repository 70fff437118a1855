/*
 * Counts starts, refused ones included, and stops, and runs the pull callback on the caller's own
 * thread over a zeroed buffer, so samples it leaves unwritten are silence.
 */
#include "tests/fakes/fake_audio_device.h"

#include <utility>

FakeAudioDevice::FakeAudioDevice(AudioPullCallback pull) : pull_(std::move(pull)) {}

bool FakeAudioDevice::Start(std::string& error) {
    ++start_calls;
    if (!refusal_.empty()) {
        error = refusal_;
        return false;
    }
    running_ = true;
    return true;
}

void FakeAudioDevice::Stop() {
    ++stop_calls;
    running_ = false;
}

std::vector<float> FakeAudioDevice::Pull(int32_t frames) {
    if (!running_ || frames <= 0) return {};
    std::vector<float> buffer(static_cast<std::size_t>(frames) * kAudioDeviceChannels, 0.0f);
    if (pull_) pull_(buffer.data(), frames);
    return buffer;
}
