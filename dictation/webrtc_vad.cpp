/*
 * Cuts 16 kHz float audio into 10 ms frames, runs the detector on each and keeps one probability
 * per window. All state sits in a heap object that Open hands out as an opaque pointer and the
 * other calls cast back, so a context must come from Open and end in Free. Detect writes the
 * probability and Probabilities returns a pointer into the context, so the value changes with the
 * next Detect or Reset and the pointer dies with Free.
 */
#include "dictation/webrtc_vad.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace DictationRuntime {
namespace {

constexpr int kFrame = 160;  // 10 ms at 16 kHz

struct WebrtcVad {
    std::unique_ptr<webrtc::AudioProcessing> processing;
    std::vector<int16_t> carry;  // samples short of a whole frame, kept for the next window
    float probability = 0.0f;
};

// Create replaces any earlier processor, so calling this again also drops what the old detector
// had learned; Reset relies on that.
bool Configure(WebrtcVad& vad) {
    vad.processing.reset(webrtc::AudioProcessing::Create());
    if (!vad.processing) return false;
    webrtc::VoiceDetection* detection = vad.processing->voice_detection();
    return detection->Enable(true) == 0 && detection->set_frame_size_ms(10) == 0 &&
           detection->set_likelihood(webrtc::VoiceDetection::kModerateLikelihood) == 0;
}

void* Open(const char*) {
    auto vad = std::make_unique<WebrtcVad>();
    if (!Configure(*vad)) return nullptr;
    return vad.release();
}

void Reset(void* context) {
    auto* vad = static_cast<WebrtcVad*>(context);
    vad->carry.clear();
    vad->probability = 0.0f;
    Configure(*vad);
}

// With an empty carry, 400 samples give two frames and leave 80; the next 400 make 480, which is
// three frames and nothing left.
bool Detect(void* context, const float* samples, int count) {
    auto* vad = static_cast<WebrtcVad*>(context);
    for (int i = 0; i < count; ++i)
        vad->carry.push_back(static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    int frames = 0, voiced = 0;
    size_t at = 0;
    for (; at + kFrame <= vad->carry.size(); at += kFrame) {
        webrtc::AudioFrame frame;
        frame.sample_rate_hz_ = 16000;
        frame.num_channels_ = 1;
        frame.samples_per_channel_ = kFrame;
        std::copy_n(vad->carry.data() + at, kFrame, frame.data_);
        if (vad->processing->ProcessStream(&frame) != 0) return false;
        ++frames;
        if (vad->processing->voice_detection()->stream_has_voice()) ++voiced;
    }
    vad->carry.erase(vad->carry.begin(), vad->carry.begin() + static_cast<std::ptrdiff_t>(at));
    // A window too short to complete a frame reports 0, not the previous value.
    vad->probability = frames > 0 ? static_cast<float>(voiced) / static_cast<float>(frames) : 0.0f;
    return true;
}

int Count(void*) { return 1; }
const float* Probabilities(void* context) { return &static_cast<WebrtcVad*>(context)->probability; }
void Free(void* context) { delete static_cast<WebrtcVad*>(context); }

}  // namespace

DictationThread::VadCalls WebrtcVadCalls() { return {Open, Reset, Detect, Count, Probabilities, Free}; }

}  // namespace DictationRuntime
