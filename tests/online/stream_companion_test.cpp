// The stream companion launcher with a stand-in companion (a shell script
// that logs like dovrane-stream and ends as told): launches, restarts with
// their delays, stops with their reasons, only the three standard
// descriptors passed on, and a reader that a grandchild keeps blocked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "online/review/online_review.h"
#include "online/stream/stream_companion.h"
#include "platform/companion_children.h"
#include "tests/support/machine_load.h"
#include "tests/support/temp_dir.h"

namespace stream_companion_test {

using namespace std::chrono_literals;
using State = StreamCompanionState;

// Collects what the launcher logs. The callback set in MakeCompanion appends under `mu` while a
// test polls from its own thread, so the readers below take the same lock.
struct Lines {
    std::mutex mu;
    std::vector<std::string> all;
    bool Has(const std::string& part) {
        std::lock_guard lock(mu);
        for (const std::string& line : all)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not hits: a line that holds `part` twice adds one, since the comparison yields
    // 0 or 1.
    size_t Count(const std::string& part) {
        std::lock_guard lock(mu);
        size_t count = 0;
        for (const std::string& line : all) count += line.find(part) != std::string::npos;
        return count;
    }
    std::string Text() {
        std::lock_guard lock(mu);
        std::string text;
        for (const std::string& line : all) text += line + "\n";
        return text;
    }
};

// A loaded machine starts the stand-in's shell and its lines many times slower.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto end = testsupport::DeadlineAfter(limit);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    // One last look after the deadline, so a condition that came true during the final 10 ms sleep
    // still counts as met.
    return done();
}

class Launcher : public ::testing::Test {
protected:
    // `body` runs as the companion, after it has written its arguments and
    // open descriptors to the stand-in's files.
    void MakeCompanion(const std::string& body) {
        program_ = (dir_ / "dovrane-stream").string();
        std::ofstream script(program_);
        // `$$` is the shell's own pid, so fds.txt lists the descriptors of the companion process.
        // Both files are written before the first log line, and `>` empties them again on a
        // relaunch. The encoder and token lines feed the parsing and redaction checks.
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$@\" > " << (dir_ / "args.txt").string() << "\n"
               << "ls /proc/$$/fd > " << (dir_ / "fds.txt").string() << "\n"
               << "echo '2026/12/20 02:30:00.123 [dovrane-stream] encoder: libx264 (--encoder auto)' >&2\n"
               << "echo 'token=abc.def secret' >&2\n"
               << body << "\n";
        // Closed before the launch, so the buffered script is on disk and no write handle is left
        // on a file about to be executed.
        script.close();
        chmod(program_.c_str(), 0755);
        ffmpeg_ = (dir_ / "ffmpeg").string();
        std::ofstream(ffmpeg_) << "#!/bin/sh\n";
        chmod(ffmpeg_.c_str(), 0755);
        companion_.Configure(program_, ffmpeg_, (dir_ / "stream").string(), [this](const std::string& line) {
            std::lock_guard lock(lines_.mu);
            lines_.all.push_back(line);
        });
    }
    // Switching on and off both go through Start with the same configuration, so `on` is the one
    // thing that differs between Want(true) and Want(false).
    void Want(bool on, const std::string& session = "SESS-1") {
        StreamCompanionConfig config;
        config.player_pid = static_cast<uint32_t>(getpid());
        config.relay_url = "https://relay.example";
        config.session_id = session;
        config.session_name = "Dailies";
        companion_.Start(on, config, {"jwt.host", "host-secret"}, 0);
    }
    // A file that does not exist yet reads as an empty string, which lets a test poll for it with
    // empty().
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The order of these members matters: `dir_` is initialised from `temp_`, and `companion_`
    // comes last so that it is destroyed first, while `lines_`, which its log callback writes to,
    // and the directory still exist.
    testsupport::TempDir temp_;
    std::filesystem::path dir_ = temp_.Path();
    std::string program_, ffmpeg_;
    Lines lines_;
    StreamCompanion companion_;
};

TEST_F(Launcher, ACompanionStartsWithItsArgumentsAndOnlyTheStandardDescriptors) {
    // A descriptor the player opened without close-on-exec (as a session
    // socket might be) must not reach the companion.
    const int leaked = open("/dev/null", O_RDONLY);
    // A number below 3 would mean that a standard descriptor was closed in the test itself, and
    // the check for the leaked number would then clash with the one for 0, 1 and 2.
    ASSERT_GE(leaked, 3);
    // `exec` replaces the shell, so the launched pid is that of sleep itself. It never reads its
    // input, so closing that input does not end it.
    MakeCompanion("exec sleep 30");
    Want(true);
    ASSERT_TRUE(WaitUntil([&] { return lines_.Has("[Stream] started dovrane-stream (pid "); })) << lines_.Text();
    EXPECT_TRUE(lines_.Has(", launch 1)"));
    ASSERT_TRUE(WaitUntil([&] { return companion_.Snapshot().encoder == "libx264"; })) << lines_.Text();
    // The companion's lines arrive one by one: each is waited for, not assumed.
    EXPECT_TRUE(WaitUntil([&] { return lines_.Has("[Stream] token=[redacted]"); })) << lines_.Text();
    EXPECT_FALSE(lines_.Has("abc.def"));
    EXPECT_EQ(companion_.Snapshot().state, State::Starting) << "not attached to the section yet";
    ASSERT_TRUE(WaitUntil([&] { return !Read("fds.txt").empty(); }));
    // ls itself holds one more while it lists.
    for (const std::string fd : {"0", "1", "2"}) EXPECT_NE(Read("fds.txt").find(fd + "\n"), std::string::npos);
    EXPECT_EQ(Read("fds.txt").find(std::to_string(leaked) + "\n"), std::string::npos) << Read("fds.txt");
    // Needs no wait of its own: the script wrote its arguments before the encoder line that was
    // already seen above.
    const std::string args = Read("args.txt");
    // Compared as a whole, so an extra argument fails too. Neither "jwt.host" nor "host-secret"
    // may show up here, as a command line can be read by other processes; the companion gets a
    // file path instead, named after the player's pid.
    EXPECT_EQ(args,
              "--player-pid\n" + std::to_string(getpid()) +
                  "\n--relay-url\nhttps://relay.example\n--session\nSESS-1\n--session-name\nDailies\n--ffmpeg-path\n" +
                  ffmpeg_ + "\n--guest-voice\noff\n--credentials-file\n" + (dir_ / "stream").string() +
                  "/companion-credentials-" + std::to_string(getpid()) + ".json\n--exit-on-stdin-eof\n");
    const std::string credentials =
        (dir_ / "stream").string() + "/companion-credentials-" + std::to_string(getpid()) + ".json";
    EXPECT_TRUE(std::filesystem::exists(credentials));
    close(leaked);

    // Stopping runs in stages: sleep outlives the 2.0 s allowed, is killed, and only then does the
    // exit line with the reason appear and the state turn to Stopped.
    Want(false);
    ASSERT_TRUE(WaitUntil([&] { return lines_.Has("[Stream] dovrane-stream did not stop within 2.0 s: killed"); }))
        << "sleep ignores its input\n"
        << lines_.Text();
    EXPECT_TRUE(WaitUntil([&] { return lines_.Has("): the stream was switched off"); })) << lines_.Text();
    ASSERT_TRUE(WaitUntil([&] { return companion_.Snapshot().state == State::Stopped; }));
    EXPECT_FALSE(std::filesystem::exists(credentials)) << "removed with its companion";
}

TEST_F(Launcher, AKilledCompanionIsStartedAgainAfterTheGrowingDelay) {
    MakeCompanion("exec sleep 30");
    Want(true);
    ASSERT_TRUE(WaitUntil([&] { return companion_.Snapshot().launched_pid != 0; })) << lines_.Text();
    const uint32_t first = companion_.Snapshot().launched_pid;
    ASSERT_EQ(kill(static_cast<pid_t>(first), SIGKILL), 0);
    // An end by signal is reported as the negative signal number: SIGKILL is 9, hence -9.
    ASSERT_TRUE(WaitUntil([&] { return lines_.Has("[Stream] dovrane-stream exited with code -9 after "); }))
        << lines_.Text();
    EXPECT_TRUE(lines_.Has("; restarting in 1.0 s")) << lines_.Text();
    ASSERT_TRUE(WaitUntil([&] { return lines_.Has(", launch 2)"); })) << lines_.Text();
    const StreamCompanionSnapshot now = companion_.Snapshot();
    EXPECT_NE(now.launched_pid, first);
    EXPECT_EQ(now.launch_count, 2);
    companion_.Shutdown();
    // Checked without a wait, so Shutdown must have logged the end of the companion before it
    // returns.
    EXPECT_TRUE(lines_.Has("): the player is closing")) << lines_.Text();
    // Signal 0 sends nothing and just asks whether the pid exists. A dead but unreaped child would
    // still be found, so this also requires that the launcher has collected it.
    EXPECT_NE(kill(static_cast<pid_t>(now.launched_pid), 0), 0) << "no companion left after the close";
}

TEST_F(Launcher, NoEncoderIsNotRetriedUntilTheStreamIsSwitchedAgain) {
    MakeCompanion("exit 3");
    Want(true);
    ASSERT_TRUE(WaitUntil([&] { return companion_.Snapshot().encoder_missing; })) << lines_.Text();
    const StreamCompanionSnapshot failed = companion_.Snapshot();
    EXPECT_EQ(failed.state, State::Error);
    // rfind with position 0 is a starts-with test; the text after it holds a running time that
    // differs from run to run.
    EXPECT_EQ(
        failed.detail.rfind("no usable H.264 encoder on this computer (dovrane-stream exited with code 3 after ", 0),
        0u);
    // Longer than the first restart delay of 1.0 s, so an automatic second launch would have shown
    // up by now.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(companion_.Snapshot().launch_count, 1) << "not restarted by itself";
    // Off and on again clears the refusal to retry. The body still exits with 3, so exactly one
    // more launch is expected, two in all.
    Want(false);
    Want(true);
    ASSERT_TRUE(WaitUntil([&] { return lines_.Count("[Stream] started dovrane-stream") == 2; })) << lines_.Text();
}

TEST_F(Launcher, AGrandchildHoldingTheOutputNeverBlocksTheStop) {
    // The grandchild leaves the companion's group and keeps its standard error open.
    MakeCompanion("setsid sleep 600 & echo $! > " + (dir_ / "grandchild.txt").string() + "; exec sleep 30");
    // Both waits are shortened before the launch to keep the test quick: 200 ms for the companion
    // to stop and 200 ms for the reader.
    companion_.reader_wait_ms = 200;
    companion_.stop_wait_ms = 200;
    Want(true);
    ASSERT_TRUE(WaitUntil([&] { return companion_.Snapshot().launched_pid != 0; }));
    companion_.RequestStop("the session ended");
    // A stop that waited for the grandchild (600 s) would not be done within the wait, however stretched.
    ASSERT_TRUE(WaitUntil([&] { return companion_.Snapshot().launched_pid == 0 && lines_.Has("killed"); }, 20s))
        << lines_.Text();
    EXPECT_TRUE(lines_.Has("): the session ended"));
    const std::string grandchild = Read("grandchild.txt");
    // The grandchild is in its own session and would sleep on for 600 s, so the test ends it. The
    // file can be empty if the stop came before the script wrote it, and stoi throws on an empty
    // string.
    if (!grandchild.empty()) kill(static_cast<pid_t>(std::stoi(grandchild)), SIGKILL);
}

TEST(CompanionTexts, RestartDelaysStampsAndRelayAddresses) {
    // The delay doubles from the second entry on and is capped: n = 5 gives 16000, and n = 6 would
    // give 32000 but stays at 30000.
    const int64_t delays[] = {1000, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(CompanionRestartDelayMs(n), delays[n]) << n;
    // The argument is in nanoseconds: 2'000'000'000 is 2.0 s.
    EXPECT_EQ(FormatSeconds(2'000'000'000), "2.0 s");

    struct Case {
        const char* line;
        const char* encoder;  // null: none found
    };
    // Stamp and tag are optional, and the key matches in either case with extra spaces. A
    // malformed prefix refuses the whole line: seven fraction digits, three digits of seconds, or
    // a tag without its closing bracket. So does a missing name after the colon.
    for (const Case& c :
         {Case{"encoder: h264_vaapi", "h264_vaapi"},
          Case{"  2026/12/20 02:30:00 [dovrane-stream] Encoder:  libx264 (auto)", "libx264"},
          Case{"2026/12/20 02:30:00.1234567 encoder: x", nullptr}, Case{"2026/12/20 02:30:001 encoder: x", nullptr},
          Case{"[tag encoder: x", nullptr}, Case{"[dovrane-stream] encoder:", nullptr},
          Case{"[dovrane-stream] subscribers: 1", nullptr}}) {
        std::string found;
        EXPECT_EQ(StripCompanionLogStamp(c.line, found), c.encoder != nullptr) << c.line;
        if (c.encoder != nullptr) EXPECT_EQ(found, c.encoder) << c.line;
    }
    // The scheme matches in any case and wss becomes https; host and port stay, path and query go.
    // A plain ws address or an empty host gives an empty string.
    EXPECT_EQ(RelayBaseFromSessionAddress("WSS://relay.example:8443/s/SESS-1?t=x"), "https://relay.example:8443");
    EXPECT_EQ(RelayBaseFromSessionAddress("ws://127.0.0.1:9/SESS-1"), "");
    EXPECT_EQ(RelayBaseFromSessionAddress("wss:///x"), "");
}

TEST(CompanionTexts, TheStateWordAndTextFollowTheSeatAndTheCompanion) {
    // One record is changed step by step, so each expectation rests on all the fields set before
    // it.
    StreamStatusRecord record;
    record.relay_session = true;
    record.stream_switch = true;
    record.companion_state = State::Running;
    record.writer_state = "streaming";
    record.guests_watching = 2;
    record.encoder = "libx264";
    EXPECT_EQ(StreamCompanion::StateText(record).word, "streaming");
    EXPECT_EQ(StreamCompanion::StateText(record).text, "streaming to 2 guest(s) \u00b7 encoder: libx264");
    // The guest seat outranks a running companion, so it has to be reset before the restart text
    // can be seen.
    record.guest_seat = true;
    EXPECT_EQ(StreamCompanion::StateText(record).text, "Only the host's player sends the picture to web guests.");
    record.guest_seat = false;
    record.companion_state = State::Restarting;
    EXPECT_EQ(StreamCompanion::StateText(record).text, "the companion stopped; restarting");
    record.stream_switch = false;
    EXPECT_EQ(StreamCompanion::StateText(record).word, "off");
    // The switch is still off here: a companion that is not bundled takes precedence over "off".
    record.companion_state = State::NotBundled;
    EXPECT_EQ(StreamCompanion::StateText(record).word, "not bundled");
    // A value outside the enum falls back to a word instead of a null pointer.
    EXPECT_STREQ(CompanionStateWord(static_cast<State>(77)), "stopped");
}

TEST(OnlineReviewMasks, AddressesAndLinksAreShownWithoutWhatIdentifiesOrOpensThem) {
    EXPECT_EQ(MaskEmailAddress("ann@example.com"), "a***@example.com");
    // The first character is kept, not the first byte: this one takes two bytes in UTF-8, and
    // keeping one would leave broken text.
    EXPECT_EQ(MaskEmailAddress("\xc3\xa9lise@example.com"), "\xc3\xa9***@example.com");
    EXPECT_EQ(MaskEmailAddress("@example.com"), "");
    EXPECT_EQ(MaskEmailAddress("nobody"), "");
    EXPECT_EQ(MaskEmailAddress(""), "");
    EXPECT_EQ(HideLinkToken("https://r.example/join/S#t=secret"), "https://r.example/join/S#t=[hidden]");
    // Everything from the token to the end of the link is replaced, so the harmless `&x=1` goes
    // too.
    EXPECT_EQ(HideLinkToken("https://r.example/join/S?t=secret&x=1"), "https://r.example/join/S?t=[hidden]");
    EXPECT_EQ(HideLinkToken("https://r.example/join/S"), "https://r.example/join/S");
}

}  // namespace stream_companion_test
