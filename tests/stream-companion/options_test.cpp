// The companion's command line: what it accepts and the sentence it refuses with.
#include <gtest/gtest.h>

#include <sstream>

#include "stream-companion/options.h"

namespace options_test {

struct ParseCase {
    std::vector<std::string> args;
    ParseOutcome outcome;
    std::string error;
};

TEST(CompanionFlags, RefusesWithTheSentenceOfTheFirstBrokenRule) {
    const std::vector<std::string> stream = {"--player-pid",       "42",        "--relay-url",
                                             "http://127.0.0.1:1", "--session", "SESS-1"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = stream;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const ParseCase cases[] = {
        {{}, ParseOutcome::refused, "--player-pid is required"},
        {{"--player-pid", "4294967296", "--check"}, ParseOutcome::refused, "--player-pid is required"},
        {{"--player-pid", "7", "--check"}, ParseOutcome::ok, ""},
        {{"--player-pid=7"}, ParseOutcome::refused, "--relay-url and --session are required"},
        {{"--transfer"}, ParseOutcome::ok, ""},
        {{"--transfer", "--check", "--player-pid", "7"}, ParseOutcome::refused, "--transfer and --check are exclusive"},
        {with({"extra"}), ParseOutcome::refused, "unexpected argument \"extra\""},
        {with({"--guest-voice", "wav:"}), ParseOutcome::refused,
         "--guest-voice \"wav:\": speakers, off or wav:<directory>"},
        {with({"--guest-voice", "Speakers"}), ParseOutcome::refused,
         "--guest-voice \"Speakers\": speakers, off or wav:<directory>"},
        {with({"--host-mic-format", "pulse"}), ParseOutcome::refused,
         "--host-mic-format and --host-mic-input go together"},
        {with({"--rtp-clock", "wall"}), ParseOutcome::refused, "--rtp-clock is media or capture"},
        {with({"--idle-fps", "-1"}), ParseOutcome::refused, "--idle-fps is 0 (off) to 60"},
        {with({"--idle-fps", "61"}), ParseOutcome::refused, "--idle-fps is 0 (off) to 60"},
        {with({"--idle-fps", "0"}), ParseOutcome::ok, ""},
        {with({"--encoder", "h264_nvenc"}), ParseOutcome::refused, "--encoder is one of auto, nvenc, qsv, vaapi, x264"},
        {with({"--encoder", "amf"}), ParseOutcome::refused, "--encoder is one of auto, nvenc, qsv, vaapi, x264"},
        {with({"--player-pid", "x"}), ParseOutcome::refused, "--player-pid \"x\": not a whole number"},
        {with({"--relay-url"}), ParseOutcome::refused, "--relay-url needs a value (URL)"},
        {with({"-pace=1"}), ParseOutcome::refused, "--pace \"1\": a switch takes =true or =false"},
        {with({"-x"}), ParseOutcome::refused, "unknown option -x"},
        {with({"--no-such"}), ParseOutcome::refused, "unknown option --no-such"},
        {with({"-no-such=1"}), ParseOutcome::refused, "unknown option -no-such=1"},
        {with({"-help"}), ParseOutcome::help, ""},
        {with({"--no-such", "--help"}), ParseOutcome::help, ""},
        {{"--player-pid", "x", "-h"}, ParseOutcome::help, ""},
        {{"--idle-fps", "--version"}, ParseOutcome::refused, "--idle-fps \"--version\": not a whole number"},
        {{"--attach-timeout=soon", "--version"}, ParseOutcome::version, ""},
        // 0 or less is the automatic rate, as the usage says.
        {with({"--bitrate-kbps", "-5"}), ParseOutcome::ok, ""},
        {{"--version"}, ParseOutcome::version, ""},
    };
    for (const ParseCase& c : cases) {
        CompanionOptions options;
        std::ostringstream usage;
        std::string error;
        EXPECT_EQ(ParseCompanionFlags(c.args, usage, options, error), c.outcome) << ::testing::PrintToString(c.args);
        EXPECT_EQ(error, c.error) << ::testing::PrintToString(c.args);
        if (c.outcome == ParseOutcome::help) {
            EXPECT_NE(usage.str().find("--attach-timeout"), std::string::npos);
        }
    }
}

TEST(CompanionFlags, NormalisesAcceptedValues) {
    CompanionOptions options;
    std::ostringstream usage;
    std::string error;
    ASSERT_EQ(ParseCompanionFlags({"--player-pid", "42", "--relay-url=https://relay.example", "-session", "SESS-9",
                                   "--encoder", " NVENC ", "--guest-voice", "wav:/tmp/voices", "--pace=false",
                                   "--attach-timeout", "1m30s", "--exit-on-stdin-eof"},
                                  usage, options, error),
              ParseOutcome::ok)
        << error;
    EXPECT_EQ(options.encoder, "nvenc");
    EXPECT_EQ(options.session_name, "SESS-9") << "the session id names the watermark by default";
    EXPECT_EQ(options.guest_voice.mode, "wav");
    EXPECT_EQ(options.guest_voice.dir, "/tmp/voices");
    EXPECT_FALSE(options.pace);
    EXPECT_TRUE(options.exit_on_eof);
    EXPECT_EQ(options.attach_timeout_ms, 90000);
}

}  // namespace options_test
