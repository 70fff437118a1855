#pragma once
// The dictation service: it owns the speech engine and two threads. Audio
// chunks (microphone, injected WAV or samples) queue into it; "qj-dictate-vad"
// cuts them into phrases; "qj-dictate" transcribes each phrase, joins a spoken
// shot reference to the phrase after it and files the finished phrases, which
// the main loop takes once per tick and places as note drafts.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace StreamVadLogic {
class StreamVad;
}

namespace DictationThread {

struct Transcript {
    bool ok = false;
    std::string text;
    std::string language;
    std::string error;
};

// A speech engine: 16 kHz mono samples in, text out. Abort may come from any
// thread and ends a running transcription soon.
class Engine {
public:
    virtual ~Engine() = default;
    virtual Transcript Transcribe(const std::vector<float>& samples, const std::string& language) = 0;
    virtual void Abort() = 0;
};

struct AudioChunk {
    uint64_t source = 0;
    int64_t first_sample_ns = 0;  // steady clock
    bool paced = false;           // judged in real time
    bool flush = false;           // the source ends after this chunk
    std::vector<float> samples;   // 16 kHz mono
};

struct PhraseJob {
    int64_t start = 0;  // sample positions while cut, steady-clock ns once queued
    int64_t end = 0;
    std::vector<float> samples;
};

struct Phrase {
    int64_t start_ns = 0;
    int64_t end_ns = 0;
    std::string text;
    std::string language;
};

struct ServiceCounters {
    int64_t segments = 0;
    int64_t phrases = 0;
    int64_t failed = 0;
    int64_t segments_dropped = 0;
    double last_transcribe_ms = 0;
};

// The voice-activity model behind six calls, so that another detector can
// take its place.
struct VadCalls {
    void* (*open)(const char* model_path) = nullptr;
    void (*reset)(void* context) = nullptr;
    bool (*detect)(void* context, const float* samples, int count) = nullptr;
    int (*count)(void* context) = nullptr;
    const float* (*probabilities)(void* context) = nullptr;
    void (*free)(void* context) = nullptr;
};

struct LoadedEngine {
    std::unique_ptr<Engine> engine;
    std::string error;
    std::string vad_model_path;
    int hangover_ms = 500;
};

struct ServiceConfig {
    std::function<LoadedEngine(const std::atomic<bool>& cancel)> loader;
    VadCalls vad;
    std::string language = "auto";
    std::function<void()> on_start;
    std::function<void()> on_change;
    std::function<void(const std::string&)> log;
};

enum ServiceState : int { kServiceLoading = 0, kServiceReady = 1, kServiceFailed = 2, kServiceStopped = 3 };
const char* ServiceStateName(int state);

inline constexpr int64_t kSourceEndedTime = (int64_t{1} << 61) - 1;
inline constexpr int64_t kNsPerSample = 62500;  // at 16 kHz
inline constexpr int64_t kAudioQueueLimit = 480000;
inline constexpr size_t kJobQueueLimit = 32;

class Service : public std::enable_shared_from_this<Service> {
public:
    explicit Service(ServiceConfig config);

    void Run();  // "qj-dictate"
    // Asks the worker to end: it aborts the engine's transcription and wakes
    // every waiter; the worker's owner joins it.
    void StopWorker();

    int GetState() const;
    std::string Reason() const;
    ServiceCounters Counters() const;
    int64_t SamplesDropped() const;
    bool Busy() const { return busy_.load(); }
    int HangoverMs() const { return hangover_ms_.load(); }

    bool TakePhrases(std::vector<Phrase>& out);
    void PushAudio(AudioChunk chunk);

    // Used by the voice-activity loop.
    void RunVad(StreamVadLogic::StreamVad& vad);
    void EnqueueJob(PhraseJob job, int64_t source_start_ns);
    void SetLatestAudioTime(int64_t t);
    bool IsStopping() const;

private:
    void Fail(const std::string& reason);
    // Files finished phrases for TakePhrases and tells the owner, outside the lock.
    void PostDictationResults(std::vector<Phrase>& batch);
    void NotifyChanged();
    void Log(const std::string& line);
    void TranscribeLoop(Engine& engine);
    bool WaitForChunk(AudioChunk& chunk);
    bool WaitUntil(int64_t steady_ns);
    void StopAudioQueue();

    ServiceConfig config_;
    std::atomic<int> hangover_ms_{500};

    mutable std::mutex audio_mutex_;
    std::condition_variable audio_cv_;
    std::deque<AudioChunk> audio_;
    int64_t queued_samples_ = 0;
    int64_t samples_dropped_ = 0;
    bool audio_stopped_ = false;

    mutable std::mutex state_mutex_;
    std::condition_variable service_cv_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    int state_ = kServiceLoading;
    std::string reason_;
    ServiceCounters counters_;
    std::deque<PhraseJob> jobs_;
    int64_t latest_audio_ns_ = 0;
    std::vector<Phrase> ready_;
    std::atomic<bool> has_new_{false};
    std::atomic<bool> busy_{false};

    std::mutex engine_mutex_;
    Engine* current_engine_ = nullptr;
};

// Makes the service and starts "qj-dictate", counted in DictationThreadCount.
std::shared_ptr<Service> StartDictationService(ServiceConfig config);

// Live threads "qj-dictate", "qj-dictate-vad" and "qj-dictate-inject".
std::atomic<int>& DictationThreadCount();

// The steady clock in nanoseconds, the time base of audio and phrases.
int64_t SteadyNowNs();

// Lowers the calling thread below normal priority (a nice value of its own).
void LowerCurrentThreadPriority();

}  // namespace DictationThread
