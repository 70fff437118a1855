/*
 * Decodes one recording with the project's engine and with the pocketsphinx_continuous program,
 * and requires the same text from both. It then drives the loader into its refusals: other
 * languages, a model that is not there, and a link in the model's place. The loader reports a
 * missing model through a list shared by the whole process, so the test resets that list under its
 * mutex before loading.
 */
#include "dictation/engine_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dictation/speech_model_facts.h"
#include "dictation/sphinx_engine.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Reads headerless 16-bit little-endian sound and scales it to -1 up to just below 1. The bytes 00
// 80 make 0x8000, which is -32768 as int16_t and so -1.0. An odd last byte is dropped, and a file
// that cannot be opened gives no samples.
std::vector<float> RawSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> samples;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8)) /
                          32768.0f);
    return samples;
}

TEST(SpeechEngine, HearsWhatThePackagesOwnDecoderHears) {
    const std::string recording = "/usr/share/pocketsphinx/test/data/goforward.raw";
    std::string expected = testsupport::ShellOutput(
        std::string("pocketsphinx_continuous -infile ") + recording + " -hmm " + kSpeechAcousticModelDir + " -lm " +
        kSpeechLanguageModelSource + " -dict " + kSpeechDictionaryPath + " -logfn /dev/null 2>/dev/null");
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == ' ')) expected.pop_back();
    // The decoder's error output is thrown away, so a program that is not installed shows up only
    // as empty text. Stopping here keeps that from being taken for a transcript.
    ASSERT_FALSE(expected.empty());
    std::string error;
    const std::atomic<bool> cancel{false};
    auto engine = DictationRuntime::CreatePocketsphinxEngine(kSpeechLanguageModelSource, error, cancel);
    ASSERT_TRUE(engine) << error;
    const DictationThread::Transcript transcript = engine->Transcribe(RawSamples(recording), "en");
    EXPECT_TRUE(transcript.ok);
    EXPECT_EQ(transcript.text, expected);
    engine->Abort();
    EXPECT_EQ(engine->Transcribe(RawSamples(recording), "en").ok, false) << "abort is never cleared";
}

TEST(SpeechEngine, LoadingRefusesOtherLanguagesAndListsAMissingModel) {
    testsupport::TempDir dir;
    const std::atomic<bool> cancel{false};
    for (const char* language : {"fr", "es", "de"}) {
        const auto loaded = LoadDictationEngine(dir.Path().string(), "", language, 0, cancel);
        EXPECT_FALSE(loaded.engine);
        EXPECT_NE(loaded.error.find(std::string("\"") + language + "\""), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error.find("English only"), std::string::npos);
    }
    {
        MissingModelList& list = TheMissingModelList();
        std::lock_guard lock(list.mutex);
        list.models.clear();
        // The load below passes the same number, 5, so what it finds missing belongs to the list's
        // current generation.
        list.generation = 5;
    }
    const auto loaded = LoadDictationEngine(dir.Path().string(), "https://m.studio", "en", 5, cancel);
    EXPECT_FALSE(loaded.engine);
    EXPECT_EQ(loaded.error, "Dictation needs its speech models: download them (the notes panel asks).");
    const auto missing = MissingSpeechModels();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].path, (dir.Path() / "en-us.lm.bin").string());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // address begins with the mirror.
    EXPECT_EQ(missing[0].url.rfind("https://m.studio/", 0), 0u);
    // A link to the real model counts as missing.
    std::filesystem::create_symlink(kSpeechLanguageModelSource, dir.Path() / "en-us.lm.bin");
    std::string error;
    EXPECT_EQ(ResolveSpeechModel(FindSpeechModel(1), dir.Path().string(), error, cancel, "", nullptr), "");
}

}  // namespace
