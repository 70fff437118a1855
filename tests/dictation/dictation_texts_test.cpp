// The pure parts of dictation: spoken shot references, WAV reading, the
// speech-model catalogue and mirror addresses, and the strip's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "dictation/dictation_strip.h"
#include "dictation/shot_references.h"
#include "dictation/speech_models.h"
#include "dictation/wav_injection.h"

namespace {

using DictationThread::Phrase;

TEST(ShotReferences, OnlyReferencesAreRecognised) {
    // The no-break space is two bytes, c2 a0, and its literal is split before the 12 because a hex
    // escape takes every hex digit that follows: joined up, a0 and 12 would read as one oversized
    // escape.
    for (const char* yes : {"frame 1,234", "Plan douze.", "shot 12, frame 40", "Shot 12.",
                            "shot\xc2\xa0"
                            "12",
                            "einstellung zw\xc3\xb6lf", "toma 3"})
        EXPECT_TRUE(DictationThread::IsOnlyShotReference(yes)) << yes;
    // One thousands group passes above, as in "frame 1,234", but a second group does not. A
    // keyword without a number, a number without a keyword and a letter after the number are
    // refused too, and so is empty text.
    for (const char* no : {"shot", "shot twelve b", "frame 1,234,567", "frame 12b", "the sky flickers", "", "12"})
        EXPECT_FALSE(DictationThread::IsOnlyShotReference(no)) << no;
}

// Both pending and batch are carried from call to call. A lone reference waits in pending, and the
// next phrase decides whether it is joined or published by itself, so each scenario below has to
// start with pending empty.
TEST(ShotReferences, AReferenceJoinsThePhraseWithinOnePointTwoSeconds) {
    // One second in nanoseconds, the unit of the start and end times of a Phrase.
    const int64_t s = 1000000000;
    std::optional<Phrase> pending;
    std::vector<Phrase> batch;
    DictationThread::JoinShotReferences({0, s, "Shot 12.", "en"}, pending, batch);
    EXPECT_TRUE(batch.empty());
    ASSERT_TRUE(pending);
    // The reference ended at 1 s and this phrase starts at 2 s, a gap of 1.0 s and so within 1.2
    // s. The joined phrase spans both, from 0 to 4 s, and the full stop of "Shot 12." gives way to
    // a comma.
    DictationThread::JoinShotReferences({2 * s, 4 * s, "the sky flickers", ""}, pending, batch);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].text, "Shot 12, the sky flickers");
    EXPECT_EQ(batch[0].start_ns, 0);
    EXPECT_EQ(batch[0].end_ns, 4 * s);
    EXPECT_EQ(batch[0].language, "en") << "an empty language keeps the first one's";
    EXPECT_FALSE(pending);

    batch.clear();
    DictationThread::JoinShotReferences({0, s, "shot 12", "en"}, pending, batch);
    // The start is 2.5 s and the pending reference ended at 1 s, so the gap is 1.5 s. The
    // reference is published first and unchanged, then the new phrase, which keeps the batch in
    // spoken order.
    DictationThread::JoinShotReferences({s + s / 2 + s, 3 * s, "the sky", "en"}, pending, batch);
    ASSERT_EQ(batch.size(), 2u) << "a pause of 1.5 s keeps them apart";
    EXPECT_EQ(batch[0].text, "shot 12");

    batch.clear();
    DictationThread::JoinShotReferences({0, s, "shot 12", "en"}, pending, batch);
    // The gap is 0.5 s, so the two references merge. The result is still nothing but a reference
    // and spans 0 to 2 s, which is not over the limit, so it goes on waiting for a phrase to join.
    DictationThread::JoinShotReferences({s + s / 2, 2 * s, "frame 40", "en"}, pending, batch);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->text, "shot 12, frame 40");
    // Drops the merged reference by hand, or the next call would find it waiting and could join it
    // with the new one.
    pending.reset();
    DictationThread::JoinShotReferences({0, 3 * s, "shot 12", "en"}, pending, batch);
    EXPECT_FALSE(pending) << "longer than 2 s: published at once";
}

// Builds a small .wav in memory from header values the caller may choose badly. With data_first
// the two chunks swap places, which gives a file whose samples arrive before their format is
// known.
std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                bool data_first = false) {
    // Writes the low n bytes of v, lowest first, as RIFF wants its numbers: le(16, 4) gives the
    // bytes 16, 0, 0, 0.
    const auto le = [](uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    // The last three fields are the byte rate, the bytes per frame and the bits per sample. For
    // 48000 Hz, stereo, 16 bits they are 192000, 4 and 16.
    const std::string fmt = "fmt " + le(16, 4) + le(tag, 2) + le(channels, 2) + le(rate, 4) +
                            le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2);
    const std::string chunk = "data" + le(static_cast<uint32_t>(data.size()), 4) + data;
    const std::string body = data_first ? chunk + fmt : fmt + chunk;
    // The RIFF size counts what follows it: the four letters of WAVE and the chunks, but not the
    // eight bytes of RIFF and the size itself.
    return "RIFF" + le(static_cast<uint32_t>(4 + body.size()), 4) + "WAVE" + body;
}

ParsedWav Parse(const std::string& bytes) {
    return ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(WavInjection, FormatsAreReadOrRefusedByName) {
    // 48000 stereo frames of 4 bytes are one second of sound. It comes back as 16000 samples, so
    // the reader has merged the channels and resampled to 16 kHz. The next line does the same for
    // one second of mono at 44100 Hz.
    EXPECT_EQ(Parse(Wav(1, 2, 48000, 16, std::string(48000 * 4, '\0'))).samples.size(), 16000u);
    EXPECT_EQ(Parse(Wav(1, 1, 44100, 16, std::string(44100 * 2, '\0'))).samples.size(), 16000u);
    EXPECT_EQ(Parse(Wav(1, 1, 16000, 24, std::string(300, '\0'))).error,
              "only 16-bit integer or 32-bit float .wav files are read");
    // The format chunk is in the file, but after the data. The reader needs it before the samples
    // and reports it as absent.
    EXPECT_EQ(Parse(Wav(1, 1, 16000, 16, "", true)).error, "the .wav has no format chunk");
    EXPECT_EQ(Parse(Wav(1, 3, 16000, 16, "")).error, "only mono or stereo .wav files are read");
    EXPECT_EQ(Parse(Wav(1, 1, 4000, 16, "")).error, "the .wav's rate is out of 8 to 192 kHz");
    EXPECT_EQ(Parse("not a wav at all").error, "not a RIFF/WAVE file");
    // A well-formed file without samples is a success with an empty result, not an error.
    const ParsedWav empty = Parse(Wav(1, 1, 16000, 16, ""));
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.samples.empty());

    // One value above full scale, one that is no number and one ordinary value. They must come
    // back as 1, 0 and -0.25; the last has an exact binary form, so the vectors can be compared
    // for equality.
    float values[3] = {1.5f, std::numeric_limits<float>::quiet_NaN(), -0.25f};
    std::string floats(reinterpret_cast<const char*>(values), sizeof values);
    const ParsedWav read = Parse(Wav(3, 1, 16000, 32, floats));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.samples, (std::vector<float>{1.0f, 0.0f, -0.25f}));

    // A data chunk that claims more than the file holds uses what is there.
    std::string cut = Wav(1, 1, 16000, 16, std::string(100, '\0'));
    // The header still announces 100 bytes but only 50 are left, which makes 25 samples of two
    // bytes.
    cut.resize(cut.size() - 50);
    EXPECT_EQ(Parse(cut).samples.size(), 25u);
}

// Both functions answer with an error text, and an empty string means the path or file was
// accepted.
TEST(WavInjection, OnlyAbsoluteLocalRegularFilesAreRead) {
    EXPECT_EQ(CheckInjectPath(""), "\"wav\" must be a path");
    // This path also begins with a slash and would pass as absolute, so the network form has to be
    // told apart from a plain absolute path.
    EXPECT_EQ(CheckInjectPath("//server/share/a.wav"),
              "\"wav\" must be a file on this computer: a network path is refused");
    EXPECT_EQ(CheckInjectPath("a.wav"), "\"wav\" must be an absolute path");
    // Only the form of the path is judged here: nothing in the test creates this file.
    EXPECT_EQ(CheckInjectPath("/tmp/a.wav"), "");
    std::vector<uint8_t> bytes;
    // A FIFO would block a plain open for ever; a device is not a file.
    const std::string fifo = "/tmp/dictation_test_fifo_" + std::to_string(getpid());
    // No process opens the other end, so a reader that waits for a writer would hang the test. The
    // process id in the name keeps test runs at the same time from colliding.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadInjectFile(fifo, bytes), "the .wav is not a regular file");
    // The check before this is an EXPECT, not an ASSERT, so the FIFO is removed even when that
    // check fails.
    unlink(fifo.c_str());
    EXPECT_EQ(ReadInjectFile("/dev/zero", bytes), "the .wav is not a regular file");
    EXPECT_EQ(ReadInjectFile("/no/such/file.wav", bytes), "the .wav cannot be read");
}

TEST(SpeechModels, FilesAreCheckedAndMirrorsNormalised) {
    const SpeechModel& model = FindSpeechModel(1);
    // An unknown kind does not fail: it yields an entry whose kind is 0, which callers can test
    // for.
    EXPECT_EQ(FindSpeechModel(7).kind, 0);
    EXPECT_EQ(model.file_name, "en-us.lm.bin");
    // The size is right but no digest has been worked out yet, so the check cannot say ready or
    // damaged and answers undecided.
    ModelProbe probe{true, static_cast<int64_t>(model.size), ""};
    EXPECT_EQ(CheckSpeechModelFile(model, "/m/en-us.lm.bin", probe, "").status, kModelUndecided);
    // Hex digests may come in either case, so an upper-case copy of the catalogue's digest must
    // still match.
    std::string upper = model.sha256;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    probe.sha256 = upper;
    EXPECT_EQ(CheckSpeechModelFile(model, "/m/en-us.lm.bin", probe, "").status, kModelReady);
    // One missing byte proves the damage without a digest. The mirror's closing slash must not be
    // doubled in the address, and its port has to survive.
    probe = {true, static_cast<int64_t>(model.size) - 1, ""};
    SpeechModelFileCheck check = CheckSpeechModelFile(model, "/m/en-us.lm.bin", probe, "https://mirror.studio:8443/");
    EXPECT_EQ(check.status, kModelDamaged);
    EXPECT_TRUE(check.damaged);
    EXPECT_EQ(check.url,
              "https://mirror.studio:8443/" + model.repository + "/resolve/" + model.revision + "/en-us.lm.bin");
    // The mirror's scheme is refused even though the probe is empty and there is no file to judge.
    check = CheckSpeechModelFile(model, "/m/en-us.lm.bin", {}, "ftp://mirror");
    EXPECT_EQ(check.status, kModelBadMirror);
    EXPECT_EQ(CheckSpeechModelFile(model, "", {}, "").status, kModelNoPath);

    // Megabytes are decimal: 885098 / 1,000,000 is shown as 0.9. Larger sizes lose their decimals,
    // and zero is raised to 0.1, so a size is not shown as nothing.
    EXPECT_EQ(FormatMegabytes(885098), "0.9 MB");
    EXPECT_EQ(FormatMegabytes(190085487), "190 MB");
    EXPECT_EQ(FormatMegabytes(0), "0.1 MB");
    // Closing slashes of the first folder are dropped, and a null one falls back to the home
    // folder. When neither argument is absolute the answer is empty rather than a path relative to
    // the working directory.
    EXPECT_EQ(ModelFolderFor("/x/data//", "/home/u"), "/x/data/dovrane-review/models");
    EXPECT_EQ(ModelFolderFor(nullptr, "/home/u"), "/home/u/.local/share/dovrane-review/models");
    EXPECT_EQ(ModelFolderFor("relative", "also"), "");
}

// One state is changed step by step, so each expectation depends on the assignments before it and
// the steps cannot be reordered freely.
TEST(DictationStrip, TheBlockFollowsTheDictationState) {
    DictationStripState state;
    EXPECT_FALSE(BuildDictationStripView(state, 0).visible);
    EXPECT_TRUE(BuildDictationStripView(state, 2).visible) << "drafts stay visible with dictation off";
    state.enabled = true;
    EXPECT_EQ(BuildDictationStripView(state, 0).block, StripBlock::None) << "not the row on screen";
    state.active = true;
    state.engine_state = "ready";
    DictationStripView view = BuildDictationStripView(state, 0);
    EXPECT_EQ(view.block, StripBlock::Dictate);
    EXPECT_EQ(view.status, "Ready. Click Dictate, then speak.");
    state.push_to_talk_label = "D";
    EXPECT_EQ(BuildDictationStripView(state, 0).status, "Ready. Hold D (or click Dictate), then speak.");
    // The engine is still ready and the row active, yet the prompt takes the place of the Dictate
    // block. Bytes kept from an earlier download add the sentence about resuming.
    state.prompt = "Dictation needs its speech models: x";
    state.partial_bytes = 120000000;
    view = BuildDictationStripView(state, 0);
    EXPECT_EQ(view.block, StripBlock::Prompt);
    EXPECT_EQ(view.prompt, "Dictation needs its speech models: x 120 MB arrived before: the download resumes there.");
    EXPECT_TRUE(view.partial_exists);
    // Progress now replaces the prompt, although prompt and partial_bytes are still set. The
    // fraction is 50 / 575, about 0.087.
    state.downloading = true;
    state.received = 50000000;
    state.total = 575000000;
    view = BuildDictationStripView(state, 0);
    EXPECT_EQ(view.progress_text, "Downloading the speech models: 50 MB of 575 MB");
    EXPECT_NEAR(view.fraction, 0.087, 0.001);
    // Of the mirror's address only host and port are shown; the scheme and the path /x/y are left
    // out.
    EXPECT_EQ(DictationModelsPrompt({"a", "b"}, 575000000, "https://m.studio:1/x/y"),
              "Dictation needs its speech models: a and b (575 MB) from m.studio:1. They are downloaded once and kept "
              "on this computer. Dictation runs 100 % locally: the audio is never saved and nothing else leaves this "
              "machine.");
}

}  // namespace
