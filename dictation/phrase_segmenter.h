#pragma once
// Cutting a stream of 16 kHz samples into phrases: a speech probability per
// 512-sample window, two thresholds (0.5 to start, 0.35 to go on), a hangover
// of silence that ends a phrase, 200 ms of audio kept before its start.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dictation/dictation_service.h"

namespace StreamVadLogic {

// The opened voice-activity model and its calls; freed with it.
class StreamVad {
public:
    StreamVad(const DictationThread::VadCalls& calls, void* context) : calls_(calls), context_(context) {}
    ~StreamVad();
    StreamVad(const StreamVad&) = delete;
    StreamVad& operator=(const StreamVad&) = delete;
    void Reset();
    // The speech probability of one window, 0 when the detection failed.
    float SpeechProbability(const float* samples, int count);

private:
    DictationThread::VadCalls calls_;
    void* context_;
};

// Opens the model: null with `error` set when a call is missing or the model
// cannot be read.
std::unique_ptr<StreamVad> OpenStreamVad(const DictationThread::VadCalls& calls, const std::string& model_path,
                                         std::string& error);

}  // namespace StreamVadLogic

namespace DictationThread {

class PhraseSegmenter {
public:
    PhraseSegmenter(std::function<float(const float*, int)> probability, int hangover_ms);
    // Feeds samples; every phrase they end goes to `out` (positions in samples).
    void Feed(const float* samples, size_t count, std::vector<PhraseJob>& out);
    // Ends an open phrase at its last voiced window.
    void Finish(std::vector<PhraseJob>& out);
    void TrimHistory();
    int64_t Consumed() const { return consumed_; }

private:
    void Judge(std::vector<PhraseJob>& out);
    void EndPhrase(std::vector<PhraseJob>& out);

    std::function<float(const float*, int)> probability_;
    int window_ = 512;
    int silence_windows_ = 15;
    int start_windows_ = 2;
    int64_t pre_roll_ = 3200;
    int64_t longest_ = 240000;
    int64_t shortest_ = 4000;
    std::vector<float> window_buffer_;
    std::vector<float> history_;
    int64_t history_start_ = 0;
    int64_t consumed_ = 0;
    bool in_speech_ = false;
    int speech_windows_ = 0;
    int silence_count_ = 0;
    int64_t candidate_start_ = 0;
    int64_t phrase_start_ = 0;
    int64_t last_voiced_ = 0;
    int64_t audio_start_ = 0;
};

}  // namespace DictationThread
