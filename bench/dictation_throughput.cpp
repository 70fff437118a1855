// Dictation's two measures, each beside its reference run on the same input:
// one phrase transcribed through the dictation service (goal: within 1.2x of
// `pocketsphinx_continuous` on the same file and models, both loading their
// models), and the speech model downloaded with its SHA-256 check (goal: at
// least 0.8x the rate of `curl` fetching the same file from the same loopback
// HTTPS mirror).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/url_helpers.h"
#include "dictation/dictation_service.h"
#include "dictation/engine_loading.h"
#include "dictation/model_download.h"
#include "dictation/speech_model_facts.h"
#include "dictation/sphinx_engine.h"
#include "dictation/webrtc_vad.h"
#include "tests/dictation/model_mirror.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Headerless 16-bit samples. Recording() decodes them for the service, and pocketsphinx_continuous
// is handed the same path.
constexpr const char* kRecording = "/usr/share/pocketsphinx/test/data/goforward.raw";

// Turns the recording into floats from -1.0 up to just under 1.0, with 16,000 zero samples ahead
// of the speech and 24,000 after it.
std::vector<float> Recording() {
    std::ifstream in(kRecording, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples(16000, 0.0f);
    // Each sample is two bytes, low byte first, and an odd last byte is dropped. Going through
    // uint8_t keeps a low byte of 0x80 or more from sign-extending over the high byte, and the
    // int16_t cast then brings back the sample's own sign: bytes 00 80 make -32768, so -1.0, and
    // FF 7F make 32767, so about 0.99997.
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8)) /
                          32768.0f);
    samples.resize(samples.size() + 24000, 0.0f);
    return samples;
}

void BM_PhraseThroughService(benchmark::State& state) {
    // Decoded once ahead of the loop, so reading the file is not timed. Each pass copies the
    // samples, because the chunk is moved into the service.
    const std::vector<float> samples = Recording();
    for (auto _ : state) {
        // The config is moved away when the service starts, so each pass builds its own. Starting
        // a service per pass puts the model load inside the timing, as it is for the reference,
        // which is a new process each time.
        DictationThread::ServiceConfig config;
        config.loader = [](const std::atomic<bool>& cancel) {
            DictationThread::LoadedEngine loaded;
            loaded.engine =
                DictationRuntime::CreatePocketsphinxEngine(kSpeechLanguageModelSource, loaded.error, cancel);
            return loaded;
        };
        config.vad = DictationRuntime::WebrtcVadCalls();
        auto service = DictationThread::StartDictationService(std::move(config));
        // Waits only while the state is loading: any other state ends the loop. The 1 ms sleep
        // keeps the wait from taking a core away from the loading.
        while (service->GetState() == DictationThread::kServiceLoading)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        DictationThread::AudioChunk chunk;
        chunk.source = 1;
        chunk.flush = true;
        chunk.samples = samples;
        service->PushAudio(std::move(chunk));
        std::vector<DictationThread::Phrase> phrases;
        // Ends with the first phrase taken. The sleep also follows the call that brings the
        // phrase, so each pass carries at least 1 ms of waiting.
        while (phrases.empty()) {
            service->TakePhrases(phrases);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Stopping is part of the timed pass, as the reference's process exit is part of its own.
        service->StopWorker();
    }
}
// Real time is the measure because the work is done off the benchmark's thread, whose processor
// time would miss it.
BENCHMARK(BM_PhraseThroughService)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_PocketsphinxContinuous(benchmark::State& state) {
    // The model and dictionary constants are passed by path, and the log and error output are
    // thrown away, so what ShellOutput collects is standard output.
    const std::string command = std::string("pocketsphinx_continuous -infile ") + kRecording + " -hmm " +
                                kSpeechAcousticModelDir + " -lm " + kSpeechLanguageModelSource + " -dict " +
                                kSpeechDictionaryPath + " -logfn /dev/null 2>/dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(testsupport::ShellOutput(command));
}
BENCHMARK(BM_PocketsphinxContinuous)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The loopback server and its folder. The order of the members matters: the mirror's initializer
// calls dir.Path(), so dir must be built first, and it is destroyed last, after the server that
// was given it.
struct Mirror {
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ModelMirror> mirror =
        std::make_unique<testsupport::ModelMirror>(kSpeechLanguageModelSource, dir.Path());
    // Lets TLS code in this process that honours SSL_CERT_FILE accept the mirror's certificate. It
    // has to be set before the first download. The curl measure passes the same file with
    // --cacert.
    Mirror() { setenv("SSL_CERT_FILE", mirror->CaFile().c_str(), 1); }
};

// Built on the first call and kept until the program exits, so both download measures share one
// server, and a run of the phrase measures alone never starts it. Both callers ask for it before
// their timed loop.
Mirror& TheMirror() {
    static Mirror mirror;
    return mirror;
}

void BM_ModelDownload(benchmark::State& state) {
    Mirror& mirror = TheMirror();
    const SpeechModel& model = FindSpeechModel(1);
    const std::string folder = (mirror.dir.Path() / "models").string();
    for (auto _ : state) {
        // Each pass starts with no file, whole or partial, left from the pass before, so the full
        // model has to be fetched again.
        std::filesystem::remove_all(folder);
        const ModelDownload::ModelPlan plan{
            &model, ModelFileUrl(model.repository, model.revision, model.file_name, mirror.mirror->Base()),
            folder + "/en-us.lm.bin"};
        // Never set: the download takes a cancel flag, and here it runs to its end.
        const std::atomic<bool> cancel{false};
        const auto result = ModelDownload::RunModelDownload(
            plan,
            [](const std::string& url, uint64_t offset, const UpdateInstall::RangeSink& sink,
               const std::atomic<bool>& stop) {
                return ModelDownload::ModelRangeGet(url, offset, sink, "DovraneReview/bench", stop);
            },
            cancel, [](uint64_t) {}, 100);
        if (result.code != 0) state.SkipWithError("the download failed");
    }
    // The rate comes from the model's listed size times the passes, not from counting the bytes
    // that arrived.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * model.size));
}
BENCHMARK(BM_ModelDownload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Fetches the model over the same loopback server into one file that each pass overwrites. No
// checksum is taken here, so the other measure's SHA-256 work shows up as part of the difference
// between the two rates.
void BM_CurlDownload(benchmark::State& state) {
    Mirror& mirror = TheMirror();
    const std::string out = (mirror.dir.Path() / "curl.bin").string();
    for (auto _ : state)
        testsupport::RunProgram(
            {"curl", "-sf", "--cacert", mirror.mirror->CaFile(), "-o", out, mirror.mirror->Base() + "/x/en-us.lm.bin"});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSpeechLanguageModelSize));
}
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
