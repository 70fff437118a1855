/*
 * Runs the dictation service with a fake speech detector and a fake engine, so timing and lengths
 * are known exactly. Audio chunks are pushed in, the detector's probabilities cut them into
 * phrases, the engine turns each phrase into text, and the test takes the result out. The service
 * works on its own thread, so the tests poll for a state or a counter before they go on. The
 * thread count is shared by all services, and each test that starts one waits for it to reach 0
 * before it ends. The phrase cutting is also tested alone, without threads.
 */
#include "dictation/dictation_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dictation/phrase_segmenter.h"

namespace {

using namespace std::chrono_literals;
using DictationThread::AudioChunk;
using DictationThread::Phrase;
using DictationThread::Service;

// A detector that hears speech wherever the window's first sample is loud.
struct LoudVad {
    // Kept in the context because LoudProbabilities hands out a pointer to it, which is good until
    // LoudFree.
    float probability = 0;
};
void* LoudOpen(const char*) { return new LoudVad; }
void LoudReset(void*) {}
bool LoudDetect(void* context, const float* samples, int) {
    // Only the first sample decides, so test speech has to begin on a window edge to be heard from
    // its first window.
    static_cast<LoudVad*>(context)->probability = samples[0] > 0.1f ? 1.0f : 0.0f;
    return true;
}
int LoudCount(void*) { return 1; }
const float* LoudProbabilities(void* context) { return &static_cast<LoudVad*>(context)->probability; }
void LoudFree(void* context) { delete static_cast<LoudVad*>(context); }
DictationThread::VadCalls LoudCalls() {
    return {LoudOpen, LoudReset, LoudDetect, LoudCount, LoudProbabilities, LoudFree};
}

// Gives the phrase's length in samples as its text; waits until aborted when told to.
class CountingEngine : public DictationThread::Engine {
public:
    // The flag is not owned and must outlive the engine; with null the engine answers at once.
    explicit CountingEngine(std::atomic<bool>* hold = nullptr) : hold_(hold) {}
    DictationThread::Transcript Transcribe(const std::vector<float>& samples, const std::string& language) override {
        while (hold_ && hold_->load() && !aborted_.load()) std::this_thread::sleep_for(1ms);
        // Checked after the wait and also when there was none, so an abort that came before the
        // call counts too.
        if (aborted_.load()) return {false, "", "", "aborted"};
        // The length in the text lets a test see how many samples the engine was given, pre-roll
        // included.
        return {true, "phrase of " + std::to_string(samples.size()), language, ""};
    }
    // Called while another thread may be inside Transcribe, hence the atomic. It is never reset,
    // so later calls on this engine fail as well.
    void Abort() override { aborted_.store(true); }

private:
    std::atomic<bool>* hold_;
    std::atomic<bool> aborted_{false};
};

DictationThread::ServiceConfig ConfigWith(
    std::function<DictationThread::LoadedEngine(const std::atomic<bool>&)> loader) {
    DictationThread::ServiceConfig config;
    config.loader = std::move(loader);
    config.vad = LoudCalls();
    config.language = "en";
    return config;
}

// The condition is tried before the clock, so one that already holds returns at once. The limit
// turns a hang into a failed check.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

AudioChunk Speech(uint64_t source, int64_t start_ns, size_t silence_before, size_t speech, size_t silence_after) {
    AudioChunk chunk;
    chunk.source = source;
    chunk.first_sample_ns = start_ns;
    // Closes the phrase at the end of the chunk, so even speech with no silence after it becomes a
    // segment.
    chunk.flush = true;
    chunk.samples.assign(silence_before, 0.0f);
    chunk.samples.insert(chunk.samples.end(), speech, 0.5f);
    chunk.samples.insert(chunk.samples.end(), silence_after, 0.0f);
    return chunk;
}

TEST(DictationService, ASpokenPhraseIsTranscribedWithItsPreRollAndPublishedOnce) {
    auto service = DictationThread::StartDictationService(ConfigWith([](const std::atomic<bool>&) {
        DictationThread::LoadedEngine loaded;
        loaded.engine = std::make_unique<CountingEngine>();
        return loaded;
    }));
    ASSERT_TRUE(WaitFor([&] { return service->GetState() == DictationThread::kServiceReady; }));
    // 1 s of silence, 1.024 s of speech (2 windows), then silence.
    service->PushAudio(Speech(1, 1000000000, 16384, 16384, 16384));
    std::vector<Phrase> phrases;
    ASSERT_TRUE(WaitFor([&] {
        service->TakePhrases(phrases);
        return !phrases.empty();
    }));
    ASSERT_EQ(phrases.size(), 1u);
    // Speech began at sample 16384; 3200 samples of pre-roll come before it.
    EXPECT_EQ(phrases[0].start_ns, 1000000000 + 16384 * DictationThread::kNsPerSample);
    // 16384 of silence plus 16384 of speech is 32768. The end is where speech stopped; the silence
    // that was needed to notice it is not counted.
    EXPECT_EQ(phrases[0].end_ns, 1000000000 + 32768 * DictationThread::kNsPerSample);
    EXPECT_EQ(phrases[0].text, "phrase of " + std::to_string(16384 + 3200));
    EXPECT_EQ(phrases[0].language, "en");
    EXPECT_FALSE(service->TakePhrases(phrases)) << "nothing new";
    EXPECT_EQ(service->Counters().segments, 1);
    EXPECT_EQ(service->Counters().phrases, 1);
    service->StopWorker();
    EXPECT_TRUE(WaitFor([] { return DictationThread::DictationThreadCount().load() == 0; }));
}

TEST(DictationService, AStopWhileLoadingEndsStoppedWithoutAReason) {
    std::atomic<bool> loader_saw_cancel{false};
    auto service = DictationThread::StartDictationService(ConfigWith([&](const std::atomic<bool>& cancel) {
        while (!cancel.load()) std::this_thread::sleep_for(1ms);
        loader_saw_cancel = true;
        return DictationThread::LoadedEngine{};
    }));
    std::vector<std::string> logged;
    // Gives the worker time to enter the loader, so that the stop arrives while it is loading.
    std::this_thread::sleep_for(20ms);
    service->StopWorker();
    // The loader writes to a local of this test through a reference, so the thread must be gone
    // before the test returns.
    ASSERT_TRUE(WaitFor([] { return DictationThread::DictationThreadCount().load() == 0; }));
    EXPECT_TRUE(loader_saw_cancel.load());
    // The loader came back with neither an engine nor an error; after a cancel that counts as
    // stopped, not failed.
    EXPECT_EQ(service->GetState(), DictationThread::kServiceStopped);
    EXPECT_EQ(service->Reason(), "");
}

TEST(DictationService, AFailedLoadKeepsItsReasonAndAStopAbortsARunningTranscription) {
    auto failed = DictationThread::StartDictationService(ConfigWith([](const std::atomic<bool>&) {
        DictationThread::LoadedEngine loaded;
        loaded.error = "no model here";
        return loaded;
    }));
    ASSERT_TRUE(WaitFor([&] { return failed->GetState() == DictationThread::kServiceFailed; }));
    EXPECT_EQ(failed->Reason(), "no model here");

    // Never set to false, so only Abort can end the transcription. It is declared before the
    // service because the engine keeps a pointer to it.
    std::atomic<bool> hold{true};
    auto service = DictationThread::StartDictationService(ConfigWith([&](const std::atomic<bool>&) {
        DictationThread::LoadedEngine loaded;
        loaded.engine = std::make_unique<CountingEngine>(&hold);
        return loaded;
    }));
    ASSERT_TRUE(WaitFor([&] { return service->GetState() == DictationThread::kServiceReady; }));
    service->PushAudio(Speech(1, 0, 0, 8192, 0));
    // A segment is counted before its transcription ends: the engine is still held at this point.
    ASSERT_TRUE(WaitFor([&] { return service->Counters().segments == 1; }));
    service->StopWorker();
    // The count covers both services, so reaching 0 also shows that the failed one ended its
    // thread without a StopWorker.
    ASSERT_TRUE(WaitFor([] { return DictationThread::DictationThreadCount().load() == 0; }))
        << "the stop aborts the held transcription";
    EXPECT_EQ(service->Counters().failed, 0) << "an aborted job is not a failure";
}

TEST(DictationService, QueuedAudioBeyondThirtySecondsDropsTheOldestChunks) {
    // Built directly and not through StartDictationService, so no worker empties the queue and the
    // number dropped is exact.
    auto service = std::make_shared<Service>(ConfigWith(nullptr));
    for (int i = 0; i < 40; ++i) {
        AudioChunk chunk;
        chunk.source = 1;
        chunk.samples.assign(16000, 0.0f);
        service->PushAudio(std::move(chunk));
    }
    // 40 chunks of 16000 samples are 40 s at 16 kHz; 30 s are kept, so the 10 oldest chunks go.
    EXPECT_EQ(service->SamplesDropped(), 10 * 16000);
}

// Positions in samples: the segmenter alone, with probabilities by window.
std::vector<DictationThread::PhraseJob> Segment(const std::vector<float>& window_probabilities, bool finish) {
    size_t next = 0;
    // The samples are ignored and each call takes the next probability. This relies on one call
    // per window of 512 samples; more calls would read past the end of the list.
    DictationThread::PhraseSegmenter segmenter([&](const float*, int) { return window_probabilities[next++]; }, 500);
    std::vector<float> samples(window_probabilities.size() * 512, 0.0f);
    std::vector<DictationThread::PhraseJob> out;
    segmenter.Feed(samples.data(), samples.size(), out);
    // Closes a phrase that is still open when the audio ends; without it only phrases already
    // ended by silence or by the length limit come out.
    if (finish) segmenter.Finish(out);
    return out;
}

TEST(PhraseSegmenter, StartsOnTwoWindowsEndsAfterTheHangoverAndDropsShortSpeech) {
    std::vector<float> p(40, 0.0f);
    p[20] = 0.9f;  // one window alone starts nothing
    EXPECT_TRUE(Segment(p, true).empty());

    std::vector<float> phrase(60, 0.0f);
    for (int i = 10; i < 20; ++i) phrase[i] = 0.9f;
    phrase[20] = 0.4f;  // between the thresholds: still speech
    auto jobs = Segment(phrase, false);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].start, 10 * 512);
    // Window 20 is the last with speech and the end is exclusive, hence 21. The ten silent windows
    // in front hold 5120 samples, enough for the full pre-roll of 3200, so the job carries 5632 +
    // 3200 = 8832 samples.
    EXPECT_EQ(jobs[0].end, 21 * 512);
    EXPECT_EQ(jobs[0].samples.size(), static_cast<size_t>(11 * 512 + 3200));

    std::vector<float> brief(60, 0.0f);
    // Three windows are enough to start a phrase, but 1536 samples are too short to keep, even
    // when Finish closes it.
    for (int i = 10; i < 13; ++i) brief[i] = 0.9f;  // 96 ms
    EXPECT_TRUE(Segment(brief, true).empty());

    std::vector<float> long_speech(1300, 0.9f);  // 41.6 s: cut at 15 s
    jobs = Segment(long_speech, true);
    ASSERT_GE(jobs.size(), 2u);
    // 15 s are 240000 samples, or 468.75 windows. The cut falls on a window edge, so the phrase
    // has 469 windows: 469 * 512 = 240128.
    EXPECT_EQ(jobs[0].end - jobs[0].start, 240128);
    EXPECT_EQ(jobs[1].start, jobs[0].end) << "the next phrase starts at the cut, once two windows hear speech";
}

}  // namespace
