/*
 * Cuts a stream of samples into phrases by the speech probability of fixed windows. Feed stores
 * each sample in a history and fills the window; a full window goes to Judge, which opens and
 * closes phrases, and EndPhrase copies the audio out as a job. Finish closes a phrase still open
 * at the end. StreamVad wraps the calls of a detector that gives such probabilities.
 */
#include "dictation/phrase_segmenter.h"

#include <algorithm>
#include <cmath>

namespace StreamVadLogic {

StreamVad::~StreamVad() {
    if (calls_.free && context_) calls_.free(context_);
}

void StreamVad::Reset() {
    if (calls_.reset && context_) calls_.reset(context_);
}

float StreamVad::SpeechProbability(const float* samples, int count) {
    if (!calls_.detect(context_, samples, count) || calls_.count(context_) <= 0) return 0.0f;
    const float p = calls_.probabilities(context_)[0];
    // clamp would let NaN through, so it becomes 0, like a failed detection.
    if (std::isnan(p)) return 0.0f;
    return std::clamp(p, 0.0f, 1.0f);
}

std::unique_ptr<StreamVad> OpenStreamVad(const DictationThread::VadCalls& calls, const std::string& model_path,
                                         std::string& error) {
    if (!calls.open || !calls.reset || !calls.detect || !calls.count || !calls.probabilities || !calls.free) {
        error = "the VAD's calls are incomplete";
        return nullptr;
    }
    void* context = calls.open(model_path.c_str());
    if (context == nullptr) {
        error =
            "the voice-activity detector cannot be opened" + (model_path.empty() ? std::string() : ": " + model_path);
        return nullptr;
    }
    auto vad = std::make_unique<StreamVad>(calls, context);
    vad->Reset();
    return vad;
}

}  // namespace StreamVadLogic

namespace DictationThread {

namespace {
constexpr int kRate = 16000;
}

PhraseSegmenter::PhraseSegmenter(std::function<float(const float*, int)> probability, int hangover_ms)
    : probability_(std::move(probability)) {
    // With a window of 512 samples, window_ms is 32, a hangover of 500 ms makes 15 silent windows,
    // and (16 + 60) / 32 gives 2 windows to start.
    const int window_ms = std::max(1, window_ * 1000 / kRate);
    silence_windows_ = std::max(1, hangover_ms / window_ms);
    start_windows_ = std::max(1, (window_ms / 2 + 60) / window_ms);
    pre_roll_ = kRate * 200 / 1000;
    longest_ = int64_t{kRate} * 15000 / 1000;
    shortest_ = kRate * 250 / 1000;
    window_buffer_.reserve(static_cast<size_t>(window_));
}

void PhraseSegmenter::Feed(const float* samples, size_t count, std::vector<PhraseJob>& out) {
    for (size_t i = 0; i < count; ++i) {
        history_.push_back(samples[i]);
        window_buffer_.push_back(samples[i]);
        if (static_cast<int>(window_buffer_.size()) == window_) Judge(out);
    }
    TrimHistory();
}

void PhraseSegmenter::TrimHistory() {
    // Outside speech, the windows that may yet open a phrase and its pre-roll must stay. The
    // surplus has to pass four windows, so the history is not shifted at each Feed.
    const int64_t needed = in_speech_ ? audio_start_ : consumed_ - (start_windows_ + 2) * window_ - pre_roll_;
    if (needed - history_start_ > 4 * window_) {
        const int64_t drop = std::min<int64_t>(needed - history_start_, static_cast<int64_t>(history_.size()));
        history_.erase(history_.begin(), history_.begin() + drop);
        history_start_ += drop;
    }
}

void PhraseSegmenter::Judge(std::vector<PhraseJob>& out) {
    const float p = probability_(window_buffer_.data(), window_);
    const int64_t w = consumed_;
    consumed_ += window_;
    window_buffer_.clear();
    if (!in_speech_) {
        // Starting takes 0.5 in consecutive windows, going on only 0.35, so a voice that wavers
        // between them does not split a phrase.
        if (p >= 0.5f) {
            if (speech_windows_ == 0) candidate_start_ = w;
            if (++speech_windows_ >= start_windows_) {
                in_speech_ = true;
                phrase_start_ = candidate_start_;
                audio_start_ = std::max<int64_t>(0, phrase_start_ - pre_roll_);
                last_voiced_ = consumed_;
                silence_count_ = 0;
            }
        } else {
            speech_windows_ = 0;
        }
        return;
    }
    if (p >= 0.35f) {
        last_voiced_ = consumed_;
        silence_count_ = 0;
        if (consumed_ - phrase_start_ >= longest_) EndPhrase(out);
        return;
    }
    if (++silence_count_ >= silence_windows_ || consumed_ - phrase_start_ >= longest_) EndPhrase(out);
}

void PhraseSegmenter::EndPhrase(std::vector<PhraseJob>& out) {
    in_speech_ = false;
    speech_windows_ = 0;
    silence_count_ = 0;
    // The phrase ends at the last voiced window, which leaves out trailing silence. Its length
    // excludes the pre-roll: job.samples may begin up to 3200 samples before job.start.
    const int64_t end = last_voiced_;
    if (end - phrase_start_ < shortest_) return;
    const int64_t from = std::max(audio_start_, history_start_);
    const int64_t to = std::min(end, history_start_ + static_cast<int64_t>(history_.size()));
    PhraseJob job;
    job.start = phrase_start_;
    job.end = end;
    if (to > from)
        job.samples.assign(history_.begin() + (from - history_start_), history_.begin() + (to - history_start_));
    out.push_back(std::move(job));
}

void PhraseSegmenter::Finish(std::vector<PhraseJob>& out) {
    // Samples of a window not yet full are not judged.
    if (in_speech_) EndPhrase(out);
}

}  // namespace DictationThread
