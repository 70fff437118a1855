/*
 * Wraps a pocketsphinx decoder as a dictation engine that turns float samples into text.
 * CreatePocketsphinxEngine installs the log hook, loads the models, hands configuration and
 * decoder to the engine object and runs it once on silence. Transcribe then feeds each phrase in
 * small blocks so that Abort can stop it midway.
 */
#include "dictation/sphinx_engine.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "dictation/speech_model_facts.h"
#include "foundation/debug_log.h"

namespace DictationRuntime {
namespace {

constexpr size_t kAbortBlock = 1600;  // 0.1 s between two looks at the abort flag

// Set while the engine warms up on silence, which it reports as an error.
std::atomic<bool> g_quiet_warm_up{false};

// Drops whatever is below error level. A message over 511 characters is cut by vsnprintf, and
// trailing line ends are removed because each message becomes one log line.
void EngineErrorsOnly(void*, err_lvl_t level, const char* format, ...) {
    if (level < ERR_ERROR || format == nullptr || g_quiet_warm_up.load()) return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) WriteInfoLog("[Dictation] engine: " + line);
}

class PocketsphinxEngine final : public DictationThread::Engine {
public:
    // Takes ownership of both pointers, which the destructor releases, decoder first.
    PocketsphinxEngine(cmd_ln_t* config, ps_decoder_t* decoder) : config_(config), decoder_(decoder) {}
    ~PocketsphinxEngine() override {
        ps_free(decoder_);
        cmd_ln_free_r(config_);
    }

    // The language argument is ignored and the result says "en". An engine already aborted returns
    // at once with neither ok nor an error text set.
    DictationThread::Transcript Transcribe(const std::vector<float>& samples, const std::string&) override {
        DictationThread::Transcript result;
        if (abort_.load()) return result;
        // Pads short phrases with silence to 16000 samples, one second; longer ones keep their
        // length.
        std::vector<int16_t> pcm(std::max<size_t>(samples.size(), 16000), 0);
        // Clamping comes before scaling because a sample such as 1.5 would give 49150, beyond the
        // range of int16_t.
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        if (ps_start_utt(decoder_) < 0) {
            result.error = "the engine refused the phrase";
            return result;
        }
        for (size_t at = 0; at < pcm.size(); at += kAbortBlock) {
            if (abort_.load()) {
                // Once ps_start_utt has succeeded, each way out has to end the utterance, or the
                // decoder would refuse to start the next one.
                ps_end_utt(decoder_);
                result.error = "aborted";
                return result;
            }
            const size_t count = std::min(kAbortBlock, pcm.size() - at);
            // The two FALSE arguments ask for the search to run while feeding and say that the
            // block is not the whole utterance.
            if (ps_process_raw(decoder_, pcm.data() + at, count, FALSE, FALSE) < 0) {
                ps_end_utt(decoder_);
                result.error = "the engine failed on the phrase";
                return result;
            }
        }
        ps_end_utt(decoder_);
        int32 score = 0;
        const char* hypothesis = ps_get_hyp(decoder_, &score);
        result.ok = true;
        result.language = "en";
        // A null hypothesis means nothing was recognised; that is still a success, with the text
        // left as it was.
        if (hypothesis != nullptr) result.text = hypothesis;
        return result;
    }

    // Sets a flag that Transcribe looks at before each block, so it may come from another thread.
    // Nothing clears it: an aborted engine takes no further phrases.
    void Abort() override { abort_.store(true); }

private:
    cmd_ln_t* config_;
    ps_decoder_t* decoder_;
    std::atomic<bool> abort_{false};
};

}  // namespace

void InstallEngineLogHook() {
    static std::once_flag once;
    std::call_once(once, [] {
        err_set_logfp(nullptr);
        err_set_callback(EngineErrorsOnly, nullptr);
    });
}

std::unique_ptr<DictationThread::Engine> CreatePocketsphinxEngine(const std::string& language_model_path,
                                                                  std::string& error, const std::atomic<bool>& cancel) {
    if (cancel.load()) return nullptr;
    // Comes before loading so that errors raised while the models open already go through the
    // hook.
    InstallEngineLogHook();
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", kSpeechAcousticModelDir, "-lm",
                                   language_model_path.c_str(), "-dict", kSpeechDictionaryPath, nullptr);
    ps_decoder_t* decoder = config ? ps_init(config) : nullptr;
    if (decoder == nullptr) {
        // No engine object owns the configuration yet, so it has to be released by hand here.
        if (config) cmd_ln_free_r(config);
        error = "the speech model could not be loaded: " + language_model_path;
        return nullptr;
    }
    auto engine = std::make_unique<PocketsphinxEngine>(config, decoder);
    // From here the engine owns both pointers, so returning null frees them through its
    // destructor.
    if (cancel.load()) return nullptr;
    // The quiet flag is global to the process and covers just this one call, whose result is
    // thrown away.
    g_quiet_warm_up.store(true);
    engine->Transcribe(std::vector<float>(16000, 0.0f), "en");
    g_quiet_warm_up.store(false);
    return engine;
}

}  // namespace DictationRuntime
