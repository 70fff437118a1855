// The answers the three programs give on their own command line, without a
// display: usage, version and the one-line refusal of an unknown option.
#include "app/launch/player_command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "export/export_names.h"
#include "foundation/build_version.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    LaunchAnswer answer;
    std::string unknown_option;
};

const AnswerCase kAnswerCases[] = {
    {"NothingRuns", {}, LaunchAnswer::run, ""},
    {"KnownOptionsRun", {"--frame", "3", "--ipc-port", "6000", "a.mov", "--singleshot"}, LaunchAnswer::run, ""},
    {"HelpAnywhere", {"a.mov", "--help"}, LaunchAnswer::help, ""},
    {"VersionAnywhere", {"--frame", "2", "--version"}, LaunchAnswer::version, ""},
    {"HelpWinsOverAnEarlierUnknownOption", {"--bogus", "--help"}, LaunchAnswer::help, ""},
    {"UnknownOption", {"a.mov", "--colour", "--other"}, LaunchAnswer::unknown_option, "--colour"},
    {"AValueIsNeverAnOption", {"--video", "--help", "--review-dir", "--x"}, LaunchAnswer::run, ""},
    {"ExportOptionsAreTheExportsOwn", {"--export", "--preset", "web", "--output", "o.mov"}, LaunchAnswer::run, ""},
    {"ExportStillAnswersHelp", {"--export", "--help"}, LaunchAnswer::help, ""},
    {"LinksFilesAndDashesRun", {"DovraneReview://open?id=1", "-a.mov", "-", "--"}, LaunchAnswer::run, ""},
    {"OptionsAreCaseSensitive", {"--Frame", "1"}, LaunchAnswer::unknown_option, "--Frame"},
    {"ShortHelp", {"a.mov", "-h"}, LaunchAnswer::help, ""},
    {"PortNotANumber", {"--ipc-port", "abc"}, LaunchAnswer::refused, ""},
    {"PortTooLarge", {"--ipc-port", "70000"}, LaunchAnswer::refused, ""},
    {"PortZero", {"--ipc-port", "0"}, LaunchAnswer::refused, ""},
    {"PortWithTrailingLetters", {"--ipc-port", "6000x"}, LaunchAnswer::refused, ""},
    {"PortMissing", {"a.mov", "--ipc-port"}, LaunchAnswer::refused, ""},
    {"PortAtTheTop", {"--ipc-port", " 65535 "}, LaunchAnswer::run, ""},
    {"UnknownOptionBeforeABadPort", {"--bogus", "--ipc-port", "0"}, LaunchAnswer::unknown_option, "--bogus"},
    {"ExportReadsItsOwnArguments", {"--export", "--ipc-port", "abc"}, LaunchAnswer::run, ""},
};

class LaunchAnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(LaunchAnswerTable, ChoosesTheAnswer) {
    const LaunchAnswerChoice choice = ChooseLaunchAnswer(GetParam().arguments);
    EXPECT_EQ(choice.answer, GetParam().answer);
    EXPECT_EQ(choice.unknown_option, GetParam().unknown_option);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, LaunchAnswerTable, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerCommandLine, APortRefusalSaysTheRange) {
    EXPECT_EQ(ChooseLaunchAnswer({"--ipc-port", "abc"}).refusal, "--ipc-port abc: the port is a whole number from 1 to 65535");
    EXPECT_EQ(ChooseLaunchAnswer({"--ipc-port"}).refusal, "--ipc-port needs a port, 1 to 65535");
}

// The usage says what the code does: every codec and preset the export
// takes, the hand-off a scripted player stays out of, and no variable that
// nothing reads.
TEST(PlayerCommandLine, UsageSaysWhatTheCodeDoes) {
    // Read as one line: the usage wraps its texts at any space.
    std::string usage;
    for (const char c : UsageText(PlayerCommandLine()))
        if (!(std::isspace(static_cast<unsigned char>(c)) && !usage.empty() && usage.back() == ' '))
            usage += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    for (const char* text :
         {"--export [JOB.json]", "--preset NAME", "--recipe RECIPE.json", "--watermark-opacity", "prores_proxy",
          "dnxhr_hqx", "mjpeg", "dailies_prores_lt", "(\"Client \u00b7 HEVC\")", "one-player hand-off",
          "Exit status: 0", " 74 ", "password database", "names this machine"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    EXPECT_EQ(usage.find("XDG_DATA_DIRS"), std::string::npos);
    for (std::string_view codec : kExportCodecKeys) EXPECT_NE(usage.find(std::string(codec)), std::string::npos) << codec;
}

struct ProgramRun {
    std::string out;
    std::string errors;
    int exit_code = -1;
};

// The program's standard output, standard error and exit status, with no
// display to reach and its files in `home`.
ProgramRun RunWithoutDisplay(const std::string& program, const std::string& arguments, const std::string& home) {
    const std::string errors_file = home + "/errors.txt";
    const std::string text = testsupport::ShellOutput(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA -u LOCALAPPDATA HOME='" + home + "' XDG_CONFIG_HOME='" + home +
        "/config' XDG_CACHE_HOME='" + home + "/cache' '" + program + "' " + arguments + " 2>'" + errors_file +
        "' </dev/null; echo \"exit=$?\"");
    ProgramRun run;
    const std::size_t mark = text.rfind("exit=");
    if (mark == std::string::npos) return run;
    run.out = text.substr(0, mark);
    run.exit_code = std::stoi(text.substr(mark + 5));
    run.errors = testsupport::ShellOutput("cat '" + errors_file + "'");
    return run;
}

struct ProgramCase {
    const char* program_path;
    std::string arguments;
    int exit_code;
    std::string out_start;     // the start of standard output; empty: anything
    std::string errors_start;  // the start of standard error; empty: nothing written
};

// What each program answers on its own command line, before it needs a
// display or a player: the usage, the refusals with their pointer to --help,
// and "--name=value" read as "--name value".
TEST(ProgramsCommandLine, AnswerWithoutADisplay) {
    using namespace testsupport;
    const ProgramCase cases[] = {
        {kPlayerPath, "--help", 0, "Usage: DovraneReview ", ""},
        {kPlayerPath, "-h", 0, "Usage: DovraneReview ", ""},
        {kPlayerPath, "--no-such-option", 2, "",
         "DovraneReview: unknown option --no-such-option (DovraneReview --help lists the options)\n"},
        {kPlayerPath, "--ipc-port abc", 2, "",
         "DovraneReview: --ipc-port abc: the port is a whole number from 1 to 65535 (DovraneReview --help lists the "
         "options)\n"},
        {kPlayerPath, "--ipc-port 70000", 2, "", "DovraneReview: --ipc-port 70000: the port is a whole number from 1 to"},
        {kPlayerPath, "--ipc-port=0", 2, "", "DovraneReview: --ipc-port 0: the port is a whole number from 1 to"},
        {kPlayerPath, "--frame=20 --no-such-option", 2, "", "DovraneReview: unknown option --no-such-option "},
        {kPlayerPath, "--export --preset nope --source a.mov --output o.mov", 1, "",
         "export: unknown preset 'nope'; the presets: plates_exr_half_zip (\"Plates \u00b7 EXR half\"), "},
        // The preset's colour ("viewer") is what the start of the export reports.
        {kPlayerPath, "--export '--preset=Dailies \u00b7 ProRes LT' --source=missing.mov --output=o.mov", 2, "",
         "export: no window or playlist in headless mode, color 'viewer' becomes 'custom'"},
        {kStreamPath, "--help", 0, "Usage: dovrane-stream ", ""},
        {kStreamPath, "-h", 0, "Usage: dovrane-stream ", ""},
        {kStreamPath, "--no-such-option", 2, "",
         "dovrane-stream: unknown option --no-such-option (dovrane-stream --help lists the options)\n"},
        {kStreamPath, "--player-pid=x", 2, "",
         "dovrane-stream: invalid value \"x\" for flag -player-pid: parse error (dovrane-stream --help lists"},
        {kWaiterPath, "--help", 0, "Usage: DovraneUpdateWaiter ", ""},
        {kWaiterPath, "-h", 0, "Usage: DovraneUpdateWaiter ", ""},
        {kWaiterPath, "--no-such-option", 2, "",
         "DovraneUpdateWaiter: unknown argument --no-such-option (DovraneUpdateWaiter --help lists the options)\n"},
        {kWaiterPath, "--wait-pid=abc", 2, "", "DovraneUpdateWaiter: not a process id: abc "},
    };
    testsupport::TempDir home;
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(std::string(c.program_path) + " " + c.arguments);
        const ProgramRun run = RunWithoutDisplay(c.program_path, c.arguments, home.Path().string());
        EXPECT_EQ(run.exit_code, c.exit_code) << run.errors;
        EXPECT_EQ(run.out.rfind(c.out_start, 0), 0u) << run.out;
        if (c.errors_start.empty()) EXPECT_EQ(run.errors, "");
        else EXPECT_EQ(run.errors.rfind(c.errors_start, 0), 0u) << run.errors;
    }
}

TEST(ProgramsCommandLine, VersionNamesTheBuildAndTheLibraries) {
    testsupport::TempDir home;
    for (const char* program : {testsupport::kPlayerPath, testsupport::kStreamPath, testsupport::kWaiterPath}) {
        SCOPED_TRACE(program);
        const ProgramRun version = RunWithoutDisplay(program, "--version", home.Path().string());
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_NE(version.out.find(kBuildVersion), std::string::npos) << version.out;
        EXPECT_GE(std::count(version.out.begin(), version.out.end(), '\n'), 3) << "and the libraries' versions";
    }
}

// The companion runs on Linux only: its usage names no other system's
// devices, and a switch that is on by default says how to turn it off.
TEST(ProgramsCommandLine, CompanionUsageIsThisSystemsOwn) {
    testsupport::TempDir home;
    const std::string usage = RunWithoutDisplay(testsupport::kStreamPath, "--help", home.Path().string()).out;
    for (const char* foreign : {"Windows", "dshow", "macOS", "avfoundation", "amf", "SIGTERM"})
        EXPECT_EQ(usage.find(foreign), std::string::npos) << foreign;
    EXPECT_NE(usage.find("--pace=false turns it off"), std::string::npos) << usage;
}

}  // namespace
