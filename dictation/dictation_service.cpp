/*
 * Turns queued audio into transcribed phrases on two background threads. The VAD thread cuts the
 * audio into timed speech jobs; the thread that loaded the engine transcribes them and leaves
 * phrases for TakePhrases. audio_mutex_ guards the audio queue, state_mutex_ the jobs, phrases,
 * state and counters, and engine_mutex_ the pointer used to abort the engine. Where two are held
 * together, state_mutex_ is taken before engine_mutex_, and reversing that could deadlock.
 * StopWorker only signals, and the threads keep the service alive until they end.
 */
#include "dictation/dictation_service.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <system_error>

#include "foundation/owned_threads.h"
#include "dictation/phrase_segmenter.h"
#include "dictation/shot_references.h"
#include "platform/threads.h"
#include "platform/worker_pool.h"

namespace DictationThread {
namespace {

// A negative position is clamped to the start of the source. Otherwise the samples are counted
// from it: at 16 kHz, position 32,000 lies 2 seconds later.
int64_t PositionTime(int64_t source_start, int64_t position) {
    return position < 0 ? source_start : source_start + position * kNsPerSample;
}

constexpr size_t kPacedBlock = 320;  // 20 ms

}  // namespace

int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* ServiceStateName(int state) {
    switch (state) {
        case kServiceLoading: return "loading";
        case kServiceReady: return "ready";
        case kServiceFailed: return "failed";
        default: return "stopped";
    }
}

// Covers both threads of a service, including replaced services still winding down. Each thread is
// counted before it starts and discounted as its last step, so a new one cannot be missed by
// ShutDownDictation.
std::atomic<int>& DictationThreadCount() {
    static std::atomic<int> count{0};
    return count;
}

// Must run on the thread to be slowed, since it uses the caller's own thread id. A failure is
// ignored and leaves the priority as it was.
void LowerCurrentThreadPriority() {
    // Linux keeps a nice value per thread: below normal is 10.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
}

Service::Service(ServiceConfig config) : config_(std::move(config)) {}

int Service::GetState() const {
    std::lock_guard lock(state_mutex_);
    return state_;
}

std::string Service::Reason() const {
    std::lock_guard lock(state_mutex_);
    return reason_;
}

ServiceCounters Service::Counters() const {
    std::lock_guard lock(state_mutex_);
    return counters_;
}

int64_t Service::SamplesDropped() const {
    std::lock_guard lock(audio_mutex_);
    return samples_dropped_;
}

// Takes state_mutex_, which is not recursive, so neither this nor Log and NotifyChanged, which
// call it, may be used with that mutex held.
bool Service::IsStopping() const {
    std::lock_guard lock(state_mutex_);
    return stopping_;
}

bool Service::TakePhrases(std::vector<Phrase>& out) {
    // The atomic flag spares a lock on ticks with nothing new. It is set and cleared under
    // state_mutex_ together with the list, so a phrase posted meanwhile is not overlooked.
    if (!has_new_.load()) return false;
    std::lock_guard lock(state_mutex_);
    for (Phrase& phrase : ready_) out.push_back(std::move(phrase));
    ready_.clear();
    has_new_.store(false);
    return true;
}

void Service::PushAudio(AudioChunk chunk) {
    {
        std::lock_guard lock(audio_mutex_);
        if (audio_stopped_) return;
        queued_samples_ += static_cast<int64_t>(chunk.samples.size());
        audio_.push_back(std::move(chunk));
        // Over the limit, the oldest chunks go first, each one whole. The newest is kept even when
        // it exceeds the limit alone, so a long injected recording is not thrown away on arrival.
        while (queued_samples_ > kAudioQueueLimit && audio_.size() > 1) {
            const auto dropped = static_cast<int64_t>(audio_.front().samples.size());
            queued_samples_ -= dropped;
            samples_dropped_ += dropped;
            audio_.pop_front();
        }
    }
    audio_cv_.notify_one();
}

void Service::StopAudioQueue() {
    {
        std::lock_guard lock(audio_mutex_);
        audio_stopped_ = true;
        audio_.clear();
        queued_samples_ = 0;
    }
    audio_cv_.notify_all();
}

// Returns without joining. A failed state is preserved so that its reason still makes sense. The
// stop flag is set before the engine pointer is read, which pairs with Run: either Run sees the
// flag or this call sees the engine and aborts it.
void Service::StopWorker() {
    {
        std::lock_guard lock(state_mutex_);
        stopping_ = true;
        if (state_ != kServiceFailed) state_ = kServiceStopped;
    }
    cancel_.store(true);
    StopAudioQueue();
    service_cv_.notify_all();
    std::lock_guard lock(engine_mutex_);
    if (current_engine_) current_engine_->Abort();
}

void Service::Fail(const std::string& reason) {
    {
        std::lock_guard lock(state_mutex_);
        // Once a stop was asked for, a load that ends in error is expected and must not turn the
        // stopped state into a failure.
        if (stopping_) return;
        state_ = kServiceFailed;
        reason_ = reason;
    }
    Log("[Dictation] " + reason);
    NotifyChanged();
}

void Service::NotifyChanged() {
    if (config_.on_change && !IsStopping()) config_.on_change();
}

void Service::Log(const std::string& line) {
    if (config_.log && !IsStopping()) config_.log(line);
}

void Service::PostDictationResults(std::vector<Phrase>& batch) {
    if (batch.empty()) return;
    {
        std::lock_guard lock(state_mutex_);
        counters_.phrases += static_cast<int64_t>(batch.size());
        for (Phrase& phrase : batch) ready_.push_back(std::move(phrase));
        has_new_.store(true);
    }
    batch.clear();
    NotifyChanged();
}

// The job arrives with sample positions counted from its source and leaves with steady clock
// times, which the main thread can compare with the frames shown.
void Service::EnqueueJob(PhraseJob job, int64_t source_start_ns) {
    job.start = PositionTime(source_start_ns, job.start);
    job.end = PositionTime(source_start_ns, job.end);
    {
        std::lock_guard lock(state_mutex_);
        ++counters_.segments;
        // When transcription falls behind, the oldest waiting job gives way to the new one. It
        // still counts in `segments`, as well as in `segments_dropped`.
        if (jobs_.size() >= kJobQueueLimit) {
            jobs_.pop_front();
            ++counters_.segments_dropped;
        }
        jobs_.push_back(std::move(job));
    }
    busy_.store(true);
    service_cv_.notify_all();
}

void Service::SetLatestAudioTime(int64_t t) {
    std::lock_guard lock(state_mutex_);
    latest_audio_ns_ = t;
}

// Loads the engine, opens the VAD, then transcribes until stopped. After a failed load it ends at
// once, leaving the reason in the state.
void Service::Run() {
    SetCurrentThreadName("qj-dictate");
    if (config_.on_start) config_.on_start();
    LoadedEngine loaded = config_.loader ? config_.loader(cancel_) : LoadedEngine{};
    std::shared_ptr<StreamVadLogic::StreamVad> vad;
    if (!loaded.engine) {
        Fail(loaded.error.empty() ? "the engine could not be loaded" : loaded.error);
    } else {
        hangover_ms_.store(loaded.hangover_ms);
        std::string error;
        vad = StreamVadLogic::OpenStreamVad(config_.vad, loaded.vad_model_path, error);
        if (!vad) Fail(error);
    }
    bool ready = false;
    if (vad) {
        {
            // Published before the stop flag is tested below. In the opposite order, a stop
            // between the two steps would find no engine to abort.
            std::lock_guard engine_lock(engine_mutex_);
            current_engine_ = loaded.engine.get();
        }
        {
            std::unique_lock lock(state_mutex_);
            if (stopping_) {
                std::lock_guard engine_lock(engine_mutex_);
                current_engine_ = nullptr;
            } else {
                state_ = kServiceReady;
                ready = true;
            }
        }
    }
    if (ready) {
        Log("[Dictation] ready");
        NotifyChanged();
        ++DictationThreadCount();
        auto self = shared_from_this();
        std::unique_ptr<WorkerPool> vad_loop =
            WorkerPool::StartLoops({.thread_name = "qj-dictate-vad"}, [self, vad](const std::atomic<bool>&, size_t) {
                self->RunVad(*vad);
                --DictationThreadCount();
            });
        // A loop that cannot start ends the service's thread as a thread that cannot be made would.
        if (!vad_loop) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        TranscribeLoop(*loaded.engine);
        {
            // Cleared under the lock before the engine is released, so a late StopWorker cannot
            // abort a destroyed engine.
            std::lock_guard engine_lock(engine_mutex_);
            current_engine_ = nullptr;
        }
        // The VAD thread sleeps on the audio queue, so the queue is closed before the join;
        // StopWorker may not have reached its own call yet.
        StopAudioQueue();
        JoinAndRelease(vad_loop);
    }
    loaded.engine.reset();
    vad.reset();
    --DictationThreadCount();
}

void Service::TranscribeLoop(Engine& engine) {
    std::optional<Phrase> pending;
    std::vector<Phrase> batch;
    std::unique_lock lock(state_mutex_);
    for (;;) {
        // New audio does not signal this condition, so a pending phrase is checked every 50 ms to
        // see whether its join window has passed. Without one, 500 ms is enough.
        service_cv_.wait_for(lock, pending ? std::chrono::milliseconds(50) : std::chrono::milliseconds(500),
                             [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::optional<PhraseJob> job;
        if (!jobs_.empty()) {
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const int64_t latest = latest_audio_ns_;
        // Transcribing is slow, and Log and PostDictationResults take this mutex themselves, so
        // the lock is released for the whole step.
        lock.unlock();
        if (job) {
            const auto started = std::chrono::steady_clock::now();
            const Transcript transcript = engine.Transcribe(job->samples, config_.language);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            if (IsStopping()) return;
            {
                std::lock_guard counted(state_mutex_);
                counters_.last_transcribe_ms = ms;
                if (!transcript.ok) ++counters_.failed;
            }
            if (!transcript.ok) Log("[Dictation] a transcription failed: " + transcript.error);
            else if (!transcript.text.empty())
                JoinShotReferences({job->start, job->end, transcript.text, transcript.language}, pending, batch);
        } else if (pending && pending->end_ns + kReferenceJoinWindowNs < latest) {
            // With no job waiting and the audio past the join window, the held phrase is released
            // on its own.
            batch.push_back(std::move(*pending));
            pending.reset();
        }
        PostDictationResults(batch);
        lock.lock();
        busy_.store(pending.has_value() || job.has_value() || !jobs_.empty());
    }
}

bool Service::WaitForChunk(AudioChunk& chunk) {
    std::unique_lock lock(audio_mutex_);
    for (;;) {
        if (audio_stopped_) return false;
        if (!audio_.empty()) break;
        audio_cv_.wait_for(lock, std::chrono::milliseconds(500));
    }
    chunk = std::move(audio_.front());
    audio_.pop_front();
    queued_samples_ -= static_cast<int64_t>(chunk.samples.size());
    return true;
}

// Answers true once the time is reached and false on a stop. New chunks also wake the wait, so the
// clock is read again each time.
bool Service::WaitUntil(int64_t steady_ns) {
    std::unique_lock lock(audio_mutex_);
    while (!audio_stopped_) {
        const int64_t now = SteadyNowNs();
        if (now >= steady_ns) return true;
        audio_cv_.wait_for(lock, std::chrono::nanoseconds(steady_ns - now));
    }
    return false;
}

// One segmenter serves one source and is finished on a flush or when another source number
// arrives. On a stop, speech still open is dropped without being queued.
void Service::RunVad(StreamVadLogic::StreamVad& vad) {
    SetCurrentThreadName("qj-dictate-vad");
    if (config_.on_start) config_.on_start();
    std::optional<PhraseSegmenter> segmenter;
    uint64_t source = 0;
    int64_t source_start = 0;
    std::vector<PhraseJob> out;
    const auto finish_source = [&] {
        segmenter->Finish(out);
        for (PhraseJob& job : out) EnqueueJob(std::move(job), source_start);
        out.clear();
        segmenter.reset();
        SetLatestAudioTime(kSourceEndedTime);
    };
    AudioChunk chunk;
    while (WaitForChunk(chunk)) {
        if (!segmenter || chunk.source != source) {
            if (segmenter) finish_source();
            // Clears what the detector keeps from the previous recording before the new one is
            // judged.
            vad.Reset();
            segmenter.emplace([&vad](const float* samples, int count) { return vad.SpeechProbability(samples, count); },
                              hangover_ms_.load());
            source = chunk.source;
            source_start = chunk.first_sample_ns;
            busy_.store(true);
        }
        const size_t block = chunk.paced ? kPacedBlock : std::max<size_t>(chunk.samples.size(), 1);
        for (size_t at = 0; at < chunk.samples.size(); at += block) {
            const size_t count = std::min(block, chunk.samples.size() - at);
            // A paced block waits until its last sample would have been spoken: the first 320
            // samples are fed 20 ms after the source's start, the next at 40 ms.
            if (chunk.paced &&
                !WaitUntil(source_start + (segmenter->Consumed() + static_cast<int64_t>(count)) * kNsPerSample))
                return;
            segmenter->Feed(chunk.samples.data() + at, count, out);
            for (PhraseJob& job : out) EnqueueJob(std::move(job), source_start);
            out.clear();
            SetLatestAudioTime(source_start + segmenter->Consumed() * kNsPerSample);
        }
        if (chunk.flush) finish_source();
    }
}

// The thread is counted before it starts, so a shutdown right afterwards already waits for it. The
// thread's own reference lets the caller drop the service at any time.
std::shared_ptr<Service> StartDictationService(ServiceConfig config) {
    auto service = std::make_shared<Service>(std::move(config));
    ++DictationThreadCount();
    StartOwnedThread("qj-dictate", [service] { service->Run(); });
    return service;
}

}  // namespace DictationThread
