/*
 * Checks the two text formats around an update: the argument list that starts the waiter and the
 * one-line result read back afterwards. Sample supplies one set of options for both, with values
 * chosen to strain the formats. The refusal cases take the arguments built from it and spoil one
 * value at a time, so each expected message has a single cause.
 */
#include "update-waiter/waiter_formats.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

WaiterOptions Sample() {
    WaiterOptions options;
    options.wait_pid = 4242;
    options.installer = "/home/u/.cache/dovrane-review/updates/DovraneReview-2.4.1.tar.gz";
    options.sha256 = std::string(64, 'A');
    // The largest size accepted; one byte more is refused in the cases below.
    options.size = 1073741824;
    options.instdir = "/home/u/Apps/Dovrane Review";
    options.relaunch = "/home/u/Apps/Dovrane Review/DovraneReview";
    options.result = "/home/u/.cache/dovrane-review/updates/update_result.txt";
    // The space and slash test the result line, which leaves both out of the version.
    options.version = "2.4.1 beta/rc";
    // An empty argument, quotes, a trailing backslash and a second "--" must all reach the player
    // unchanged.
    options.player_args = {"--ipc-port", "7000", "", "a \"quoted\" name\\", "--"};
    options.review_unsaved = true;
    return options;
}

TEST(WaiterFormats, ArgumentsRoundTripByteForByte) {
    const WaiterOptions sent = Sample();
    const Arguments arguments = BuildWaiterArguments(sent);
    WaiterOptions read;
    std::string message;
    ASSERT_TRUE(ParseWaiterArguments(arguments, read, message)) << message;
    EXPECT_EQ(read.wait_pid, sent.wait_pid);
    EXPECT_EQ(read.installer, sent.installer);
    EXPECT_EQ(read.size, sent.size);
    EXPECT_EQ(read.instdir, sent.instdir);
    EXPECT_EQ(read.player_args, sent.player_args);
    // Sample does not set this flag, so its default has to survive the trip.
    EXPECT_TRUE(read.reopen);
    EXPECT_TRUE(read.review_unsaved);
}

TEST(WaiterFormats, RefusedArgumentsNameTheFirstProblem) {
    const Arguments good = BuildWaiterArguments(Sample());
    // Returns a copy of the good arguments with the value after the named option replaced; the
    // loop stops one short of the end so that i + 1 stays in range.
    const auto with = [&good](const std::string& option, const std::string& value) {
        Arguments changed = good;
        for (std::size_t i = 0; i + 1 < changed.size(); ++i)
            if (changed[i] == option) changed[i + 1] = value;
        return changed;
    };
    struct Case {
        Arguments arguments;
        std::string message;
    };
    // A size that is no number and one out of range get different messages. "--" straight after an
    // option is taken as its value, hence the complaint about the path. An unknown name is
    // reported even when no value follows it. 4294967296 is 2^32, one more than 32 bits hold.
    const Case cases[] = {
        {with("--wait-pid", "0"), "not a process id: 0"},
        {with("--wait-pid", "4294967296"), "not a process id: 4294967296"},
        {with("--wait-pid", "-5"), "not a process id: -5"},
        {with("--size", "1073741825"), "not a usable size"},
        {with("--size", "12k"), "not a size: 12k"},
        {with("--installer", "--"), "the installer is not an absolute path"},
        {with("--installer", "/updates/../etc/x.tar.gz"), "the installer is not an absolute path"},
        {with("--relaunch", "DovraneReview"), "the player is not an absolute path"},
        {with("--sha256", std::string(63, 'a')), "not a SHA-256"},
        {with("--instdir", "Apps"), "not a usable installation folder"},
        {{"--bogus", "x"}, "unknown argument --bogus"},
        {{"--wait-pid", "1", "--bogus"}, "unknown argument --bogus"},
        {{"--wait-pid", "1", "--size"}, "no value after --size"},
        {{"--wait-pid", "1", "--"}, "an argument is missing"},
    };
    for (const Case& c : cases) {
        WaiterOptions options;
        options.version = "unchanged";
        std::string message;
        EXPECT_FALSE(ParseWaiterArguments(c.arguments, options, message)) << c.message;
        EXPECT_EQ(message, c.message);
        // A failed parse must leave the caller's options as they were, not partly filled.
        EXPECT_EQ(options.version, "unchanged");
    }
    Arguments too_many = good;
    // These land behind the "--" and so count as player arguments: 5 + 252 = 257, one over the
    // limit. Removing one gives 256, which passes.
    too_many.insert(too_many.end(), 257 - Sample().player_args.size(), "x");
    WaiterOptions options;
    std::string message;
    EXPECT_FALSE(ParseWaiterArguments(too_many, options, message));
    EXPECT_EQ(message, "too many arguments for the player");
    too_many.pop_back();
    EXPECT_TRUE(ParseWaiterArguments(too_many, options, message)) << message;
}

TEST(WaiterFormats, ResultLineIsReadBack) {
    const std::string line = BuildResultLine(WaiterResult::Installed, 0, Sample(), true);
    // Fields are parted by spaces, so the version is stripped of its own, and the installer is
    // given by file name without its folder.
    EXPECT_EQ(line,
              "result=installed exit_code=0 version=2.4.1betarc installer=DovraneReview-2.4.1.tar.gz reopened=1 "
              "review_unsaved=1");
    const UpdateResult read = ReadUpdateResult(line + "\n");
    EXPECT_TRUE(read.valid);
    EXPECT_EQ(read.version, "2.4.1betarc");

    struct Case {
        std::string content;
        bool valid;
        uint32_t exit_code;
    };
    // Only the first line counts, so a bad second line does no harm. An unknown result makes the
    // whole line invalid and its exit code reads 0, whereas an exit code too large for 32 bits
    // reads 0 but leaves the result valid.
    const Case cases[] = {
        {"result=cancelled", true, 0},
        {"result=done exit_code=3", false, 0},
        {"result=installed\nresult=bogus", true, 0},
        {"result=installer_failed exit_code=4294967296", true, 0},
        {"result=installer_failed exit_code=7 reopened=1", true, 7},
        {std::string(600, ' ') + "result=installed", false, 0},  // beyond the first 512 bytes
    };
    for (const Case& c : cases) {
        const UpdateResult result = ReadUpdateResult(c.content);
        EXPECT_EQ(result.valid, c.valid) << c.content;
        EXPECT_EQ(result.exit_code, c.exit_code) << c.content;
    }
}

}  // namespace
