// Dictation in the running player: switched on, speech injected from a WAV
// recording becomes an AI draft under the shot's card in the Review Notes tab,
// on the frame shown when speaking began; Validate moves it into the note.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/end_to_end/review_notes_fixture.h"
#include "tests/dictation/model_mirror.h"

namespace {

// The tests hand the player the language model found here, and ContinuousWords decodes with the
// same file, so the expected words and the player's draft rest on one model.
constexpr const char* kModelDir = "/usr/share/pocketsphinx/model/en-us";
constexpr const char* kGoForward = "/usr/share/pocketsphinx/test/data/goforward.raw";

// Appends the low bytes of value, lowest first, as WAV header fields need: PutLe(wav, 16000, 4)
// takes 0x3E80 and adds 80 3E 00 00. Bits above the asked width are dropped, and bytes must not
// exceed 4, the width of value.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// 16 kHz 16-bit mono: a second of silence, the recording, 1.5 s of silence.
std::string SpeechWav(const std::string& raw) {
    // At 16000 samples of 2 bytes a second, 32000 zero bytes last one second and 48000 last 1.5 s.
    // The tail outlasts the 500 ms hangover the first test reads from the status. The recording
    // goes in unconverted, so it must already be 16 kHz 16-bit mono.
    const std::string pcm = std::string(32000, '\0') + raw + std::string(48000, '\0');
    std::string wav = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk with
    // its header, 8 of the data chunk's header, then the samples. That makes 36 plus the sample
    // bytes.
    PutLe(wav, static_cast<uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    PutLe(wav, 16, 4);
    // From here the format fields depend on each other: PCM, one channel, 16000 samples a second,
    // 16000 * 2 = 32000 bytes a second, 2 bytes a sample frame, 16 bits a sample. A change of rate
    // or width must change them together.
    PutLe(wav, 1, 2);
    PutLe(wav, 1, 2);
    PutLe(wav, 16000, 4);
    PutLe(wav, 32000, 4);
    PutLe(wav, 2, 2);
    PutLe(wav, 16, 2);
    wav += "data";
    PutLe(wav, static_cast<uint32_t>(pcm.size()), 4);
    return wav + pcm;
}

// What the package's own decoder hears in the recording.
std::string ContinuousWords(const std::string& raw_path) {
    const std::string m = kModelDir;
    // The decoder's log and error output are discarded, so only the recognised words come back.
    // Trailing newlines and spaces are trimmed below because the tests compare this text with a
    // draft's exactly.
    std::string out =
        testsupport::ShellOutput("pocketsphinx_continuous -infile " + raw_path + " -hmm " + m + "/en-us -lm " + m +
                                 "/en-us.lm.bin -dict " + m + "/cmudict-en-us.dict -logfn /dev/null 2>/dev/null");
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

using testsupport::WaitForDrawnFrames;

// Each test starts the player with XDG_DATA_HOME set to Data(), so models are looked for in the
// test's own folder and the user's real data stays out of it. A test that needs dictation ready at
// once copies the model into Models() before Start; the others leave it out to reach the failed
// state. The helpers then poll the "dictation" command, since loading, decoding and downloading go
// on after a command has been answered.
class DictationEndToEnd : public ReviewNotesEndToEnd {
protected:
    std::filesystem::path Data() const { return dir_ / "data"; }
    std::filesystem::path Models() const { return Data() / "dovrane-review" / "models"; }

    // With no extra fields the command only asks for the status; fields in extra, such as
    // "enabled" or "listen", are merged in and act as requests. The answer is a status either way,
    // but it can predate the effect of the request, so callers follow it with a wait.
    static json Dictation(PlayerProcess& player, const json& extra = json::object()) {
        json command = {{"cmd", "dictation"}};
        command.update(extra);
        return AskOk(player, command);
    }

    // A rectangle of row 0's strip, scrolled into the card list's view and
    // settled there for a few drawn frames.
    json StripRectInView(PlayerProcess& player, const std::function<json(const json&)>& pick) {
        json rect;
        WaitFor(
            [&] {
                // The strips are keyed by row number as text. A missing row, or a pick that finds
                // nothing, gives null, which counts as not drawn yet and is tried again without
                // scrolling.
                const json ui = Dictation(player)["ui"];
                rect = ui.is_object() && ui.contains("0") ? pick(ui["0"]) : json();
                const json list = Report(player).value("list", json());
                const auto window = testsupport::WindowBox();
                if (!rect.is_array() || !list.is_array() || !window) return false;
                // Rectangles are [x0, y0, x1, y1]; only top and bottom are checked, since the list
                // is scrolled vertically. A rectangle taller than the list cannot fit and runs
                // into the timeout.
                if (rect[1].get<double>() >= list[1].get<double>() && rect[3].get<double>() <= list[3].get<double>())
                    return true;
                // The wheel acts on what lies under the pointer, so it is moved to the middle of
                // the list first. The rectangles are in window pixels and xdotool takes screen
                // pixels, hence the window's origin is added.
                const int x = window->x + static_cast<int>((list[0].get<double>() + list[2].get<double>()) / 2);
                const int y = window->y + static_cast<int>((list[1].get<double>() + list[3].get<double>()) / 2);
                // X sends wheel down as button 5 and wheel up as button 4. With a list from 100 to
                // 500 and a button from 520 to 540, 540 > 500 gives one step down; the next try
                // measures again before it scrolls further.
                const bool down = rect[3].get<double>() > list[3].get<double>();
                testsupport::RunProgram(
                    {"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", down ? "5" : "4"});
                return false;
            },
            30s);
        // The list can still be moving after the last wheel step, so the rectangle is read afresh
        // once a few frames are drawn. The wait's result is not checked: after a timeout the
        // caller gets the latest reading, perhaps null, and its ClickRect assertion decides.
        WaitForDrawnFrames(player, 3);
        const json ui = Dictation(player)["ui"];
        return ui.is_object() && ui.contains("0") ? pick(ui["0"]) : json();
    }

    // The last answer stays in status even when the wait times out, so the caller's failure
    // message can show the state that was reached instead.
    static bool WaitForState(PlayerProcess& player, const std::string& state, json& status) {
        return WaitFor([&] { return (status = Dictation(player)).value("state", "") == state; }, 60s);
    }
};

TEST_F(DictationEndToEnd, InjectedSpeechBecomesADraftOnItsFrameAndValidatesIntoTheNote) {
    // The model must be in place before the player starts, so that enabling dictation leads to
    // "ready" without a download.
    std::filesystem::create_directories(Models());
    std::filesystem::copy_file(std::string(kModelDir) + "/en-us.lm.bin", Models() / "en-us.lm.bin");
    testsupport::WriteWholeFile(dir_ / "speech.wav", SpeechWav(testsupport::ReadWholeFile(kGoForward)));
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());

    auto player = Start({"XDG_DATA_HOME=" + Data().string()});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    OpenTab(*player, 1);
    // The frame is set before the speech is injected: the draft has to carry 12, the frame on
    // screen when speaking began.
    AskOk(*player, {{"cmd", "seek"}, {"frame", 12}});

    json status = Dictation(*player, {{"enabled", true}, {"language", "en"}});
    ASSERT_TRUE(WaitForState(*player, "ready", status)) << status.dump() << player->Log();
    EXPECT_EQ(status.value("engine", ""), "pocketsphinx en-us cpu");
    EXPECT_EQ(status.value("hangover_ms", 0), 500);
    EXPECT_TRUE(status["models"]["needed"].empty());
    // The Dictate button of the shot on screen is drawn.
    ASSERT_TRUE(WaitFor(
        [&] {
            return (status = Dictation(*player))["ui"].is_object() && status["ui"].contains("0") &&
                   status["ui"]["0"].contains("dictate");
        },
        30s))
        << status.dump();

    // The answer only confirms the injection with a source number; decoding follows later. The
    // wait below takes a missing "busy" as still busy, so a draft counts only once the player says
    // it has finished.
    const json injected = AskOk(*player, {{"cmd", "dictation-inject"}, {"wav", (dir_ / "speech.wav").string()}});
    EXPECT_GT(injected.value("source", 0), 0);
    ASSERT_TRUE(WaitFor(
        [&] { return (status = Dictation(*player))["drafts"].size() == 1 && !status.value("busy", true); }, 60s))
        << status.dump() << player->Log();
    // The "?" default makes a missing field fail here instead of passing for an empty error.
    EXPECT_EQ(status.value("inject_error", "?"), "");
    const json draft = status["drafts"][0];
    // The expected text comes from the installed decoder at run time, not from a fixed string, so
    // it follows the model package on the machine.
    EXPECT_EQ(draft.value("text", ""), ContinuousWords(kGoForward)) << draft.dump();
    EXPECT_EQ(draft.value("row", -1), 0);
    EXPECT_EQ(draft.value("media_frame", -1), 12) << "the frame on screen when speaking began";
    EXPECT_EQ(draft.value("language", ""), "en");
    EXPECT_EQ(draft.value("state", ""), "proposed");
    EXPECT_EQ(player->Log().find(draft.value("text", "-")), std::string::npos) << "no draft text in the log";

    // Validate, clicked under the card, moves the draft into the note.
    const json validate = StripRectInView(*player, [](const json& strip) {
        // Unless exactly one draft is drawn the pick gives null, and StripRectInView keeps
        // waiting.
        return strip["drafts"].size() == 1 ? strip["drafts"][0].value("validate", json()) : json();
    });
    ASSERT_TRUE(ClickRect(validate)) << validate.dump();
    json report;
    // The two defaults differ, so a missing note and a missing draft text cannot pass as equal.
    ASSERT_TRUE(WaitFor(
        [&] { return (report = Report(*player))["cards"][0].value("note", "") == draft.value("text", "-"); }, 30s))
        << report.dump() << player->Log();
    // The draft is moved, not copied: once its text is in the note, the list of drafts must be
    // empty.
    EXPECT_TRUE(Dictation(*player)["drafts"].empty());
    Quit(*player);
}

// A new user: the strip asks for the speech model, Download fetches it from
// the studio mirror (resumed after a cut, checked) and dictation gets ready.
TEST_F(DictationEndToEnd, TheMissingModelIsDownloadedFromTheStudioMirrorOnRequest) {
    std::filesystem::create_directories(dir_ / "mirror");
    testsupport::ModelMirror mirror(std::string(kModelDir) + "/en-us.lm.bin", dir_ / "mirror");
    ASSERT_TRUE(mirror.Ready());
    // This mode makes the mirror break off the transfer, so the download can finish only by asking
    // again; the count of requests is checked at the end.
    ASSERT_TRUE(mirror.SetMode("cut:5000000"));
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    // SSL_CERT_FILE makes the player accept the mirror's own certificate authority; without it the
    // HTTPS connection to the local mirror would be refused.
    auto player = Start({"XDG_DATA_HOME=" + Data().string(), "SSL_CERT_FILE=" + mirror.CaFile()});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    OpenTab(*player, 1);
    json status = Dictation(*player, {{"model_mirror", mirror.Base()}, {"enabled", true}, {"language", "en"}});
    // Failed is the expected state here: dictation is enabled while its model is absent, and that
    // is what brings up the question and the Download button.
    ASSERT_TRUE(WaitForState(*player, "failed", status)) << status.dump();
    ASSERT_EQ(status["models"]["needed"].size(), 1u) << status.dump();
    EXPECT_EQ(status["models"]["needed"][0].value("file", ""), "en-us.lm.bin");
    EXPECT_EQ(status["models"]["needed"][0].value("host", ""), mirror.Base().substr(8));
    const std::string question = status["models"].value("question", "");
    // rfind with position 0 matches only at the start, so this is a prefix test. It stops at the
    // colon because the mirror's port differs from run to run.
    EXPECT_EQ(question.rfind("Dictation needs its speech models: pocketsphinx en-us (27 MB) from 127.0.0.1:", 0), 0u)
        << question;
    EXPECT_EQ(player->Log().find("[Dictation] the user agreed"), std::string::npos) << "nothing without a request";

    // The strip's Download button, clicked.
    const json download = StripRectInView(*player, [](const json& strip) { return strip.value("download", json()); });
    ASSERT_TRUE(ClickRect(download)) << download.dump();
    ASSERT_TRUE(
        WaitFor([&] { return (status = Dictation(*player))["models"]["fetch"].value("state", "") == "done"; }, 60s))
        << status.dump() << player->Log();
    EXPECT_GE(status["models"]["fetch"].value("requests", 0), 2) << "the cut is resumed";
    // Comparing whole files shows that the resumed piece joins the first without a gap or an
    // overlap, which a check of the size alone could miss.
    EXPECT_EQ(testsupport::ReadWholeFile(Models() / "en-us.lm.bin"),
              testsupport::ReadWholeFile(std::string(kModelDir) + "/en-us.lm.bin"));
    // No second enable command is sent: the finished download alone has to take dictation from
    // "failed" to "ready".
    ASSERT_TRUE(WaitForState(*player, "ready", status)) << status.dump() << player->Log();
    EXPECT_TRUE(status["models"]["needed"].empty());
    Quit(*player);
}

// Quitting while the model downloads ends the player at once and cleanly (the
// download is stopped, not waited out: the close names a thread that
// outlived its wait); the part file waits for the next try.
TEST_F(DictationEndToEnd, QuittingMidDownloadEndsCleanlyAndKeepsThePart) {
    std::filesystem::create_directories(dir_ / "mirror");
    testsupport::ModelMirror mirror(std::string(kModelDir) + "/en-us.lm.bin", dir_ / "mirror");
    ASSERT_TRUE(mirror.Ready());
    ASSERT_TRUE(mirror.SetMode("slow"));
    auto player = Start({"XDG_DATA_HOME=" + Data().string(), "SSL_CERT_FILE=" + mirror.CaFile()});
    json status = Dictation(*player, {{"model_mirror", mirror.Base()}, {"enabled", true}, {"language", "en"}});
    ASSERT_TRUE(WaitForState(*player, "failed", status)) << status.dump();
    // No playlist is loaded in this test, so there is no shot's strip to click; the download is
    // requested by command.
    Dictation(*player, {{"download", true}});
    // Quitting only after some bytes have arrived makes sure the transfer is under way and has
    // something to leave in the part file.
    ASSERT_TRUE(WaitFor([&] { return Dictation(*player)["models"]["fetch"].value("received", 0) > 200000; }, 30s));
    Quit(*player);
    EXPECT_NE(player->Log().find("[Close] dictation stopped in"), std::string::npos) << player->Log();
    EXPECT_EQ(player->Log().find("did not end within"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Models() / "en-us.lm.bin.part"));
    // The other tests place a complete model under this name, so an unfinished download must not
    // appear there.
    EXPECT_FALSE(std::filesystem::exists(Models() / "en-us.lm.bin"));
}

// The microphone through SDL's disk capture driver: what it hears while
// listening becomes a draft, as the injected recording does.
TEST_F(DictationEndToEnd, SpeechHeardByTheMicrophoneBecomesADraft) {
    std::filesystem::create_directories(Models());
    std::filesystem::copy_file(std::string(kModelDir) + "/en-us.lm.bin", Models() / "en-us.lm.bin");
    // The device's own format: 32-bit float, mono, 16 kHz, after half a second of silence.
    const std::string raw = testsupport::ReadWholeFile(kGoForward);
    // 8000 samples at 16 kHz are half a second, and a float of zero is four zero bytes, so a
    // zero-filled string is silence.
    std::string capture(8000 * sizeof(float), '\0');
    // Each turn takes one two-byte sample, low byte first; the bound skips an odd last byte
    // instead of reading past the end. The bytes become uint8_t before they are joined, or a low
    // byte of 0x80 and above would be sign-extended over the high one. Bytes 80 FF give 0xFF80,
    // which is -128.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample =
            static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
        // Dividing by 32768 maps the 16-bit range into -1.0 up to just below 1.0, the range of
        // float audio: -128 becomes -0.00390625.
        const float value = static_cast<float>(sample) / 32768.0f;
        capture.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Three seconds of silence follow the words, well past the 500 ms hangover, so the utterance
    // can end while the player is still listening.
    capture.append(16000 * 3 * sizeof(float), '\0');
    testsupport::WriteWholeFile(dir_ / "microphone.raw", capture);
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    // SDL's disk driver reads the capture file in place of a microphone and writes playback to
    // /dev/null, so the test needs no sound device.
    auto player = Start({"XDG_DATA_HOME=" + Data().string(), "SDL_AUDIODRIVER=disk",
                         "SDL_DISKAUDIOFILEIN=" + (dir_ / "microphone.raw").string(), "SDL_DISKAUDIOFILE=/dev/null"});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    OpenTab(*player, 1);
    json status = Dictation(*player, {{"enabled", true}, {"language", "en"}});
    ASSERT_TRUE(WaitForState(*player, "ready", status)) << status.dump() << player->Log();
    // Holding the push-to-talk key (D) listens while it is down.
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keydown", "d"}), 0);
    // The result is kept and checked only after the key is released: an assertion here would leave
    // the test with D still held down on the display.
    const bool held = WaitFor([&] { return Dictation(*player).value("listening", false); }, 20s);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keyup", "d"}), 0);
    EXPECT_TRUE(held);
    ASSERT_TRUE(WaitFor([&] { return !(status = Dictation(*player)).value("listening", true); }, 20s));
    EXPECT_GE(status.value("push_to_talk_presses", 0), 1);
    // Listening is now switched on by command and stays on without a key, long enough for the
    // whole recording to be heard.
    status = Dictation(*player, {{"listen", true}});
    EXPECT_TRUE(status.value("listening", false)) << status.dump();
    // The short hold may have left a draft of its own; the whole recording gives this one.
    const std::string expected = ContinuousWords(kGoForward);
    ASSERT_TRUE(WaitFor(
        [&] {
            // All drafts are searched, not just the first, because the position and number of
            // drafts depend on how much the short hold caught.
            for (const json& draft : (status = Dictation(*player))["drafts"])
                if (draft.value("text", "") == expected) return true;
            return false;
        },
        60s))
        << status.dump() << player->Log();
    status = Dictation(*player, {{"listen", false}});
    EXPECT_FALSE(status.value("listening", true));
    Quit(*player);
}

// The Essential inspector draws the same strip under the shot's note.
TEST_F(DictationEndToEnd, TheEssentialInspectorShowsTheStripOfTheShotOnScreen) {
    std::filesystem::create_directories(Models());
    std::filesystem::copy_file(std::string(kModelDir) + "/en-us.lm.bin", Models() / "en-us.lm.bin");
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    auto player = Start({"XDG_DATA_HOME=" + Data().string()});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    // The Review Notes tab is not opened in this test, so the strip reported below has to come
    // from the Essential inspector.
    AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    json status = Dictation(*player, {{"enabled", true}, {"language", "en"}});
    ASSERT_TRUE(WaitForState(*player, "ready", status)) << status.dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            return (status = Dictation(*player))["ui"].is_object() && status["ui"].contains("0") &&
                   status["ui"]["0"].contains("dictate");
        },
        30s))
        << status.dump();
    AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    Quit(*player);
}

// No model is copied in, yet the reason must name the language and not a missing file. Speech sent
// afterwards has to be turned down as well.
TEST_F(DictationEndToEnd, OtherLanguagesAreRefusedAtLoadWithTheReason) {
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    auto player = Start({"XDG_DATA_HOME=" + Data().string()});
    json status = Dictation(*player, {{"enabled", true}, {"language", "fr"}});
    ASSERT_TRUE(WaitForState(*player, "failed", status)) << status.dump();
    EXPECT_NE(status.value("reason", "").find("\"fr\""), std::string::npos) << status.dump();
    EXPECT_NE(status.value("reason", "").find("English only"), std::string::npos);
    // Ask is used instead of AskOk because a refusal is the answer wanted here, and its reason is
    // what gets compared.
    const auto refused = player->Ask({{"cmd", "dictation-inject"}, {"samples", json::array({0.1})}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "the dictation is not ready");
    Quit(*player);
}

}  // namespace
