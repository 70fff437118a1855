// The answers the three programs give on their own command line, without a
// display: usage, version and the one-line refusal of an unknown option.
#include "app/launch/player_command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/build_version.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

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
};

class LaunchAnswerTable : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(LaunchAnswerTable, ChoosesTheAnswer) {
    const LaunchAnswerChoice choice = ChooseLaunchAnswer(GetParam().arguments);
    EXPECT_EQ(choice.answer, GetParam().answer);
    EXPECT_EQ(choice.unknown_option, GetParam().unknown_option);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, LaunchAnswerTable, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The export's own options are part of the player's usage.
TEST(PlayerCommandLine, UsageCarriesTheExportOptions) {
    const std::string usage = UsageText(PlayerCommandLine());
    for (const char* name : {"--export [JOB.json]", "--preset NAME", "--recipe RECIPE.json", "--watermark-opacity"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

struct ProgramRun {
    std::string out;
    int exit_code = -1;
};

// The program's standard output (or error, with `errors`) and exit status,
// with no display to reach.
ProgramRun RunWithoutDisplay(const std::string& program, const std::string& argument, bool errors = false) {
    const std::string streams = errors ? " 2>&1 >/dev/null" : " 2>/dev/null";
    const std::string text = testsupport::ShellOutput("env -u DISPLAY -u WAYLAND_DISPLAY '" + program + "' " +
                                                      argument + streams + "; echo \"exit=$?\"");
    ProgramRun run;
    const std::size_t mark = text.rfind("exit=");
    if (mark == std::string::npos) return run;
    run.out = text.substr(0, mark);
    run.exit_code = std::stoi(text.substr(mark + 5));
    return run;
}

struct ProgramCase {
    const char* program_path;
    std::string name;
    std::string refusal_start;
};

TEST(ProgramsCommandLine, AnswerHelpVersionAndUnknownOptionsWithoutADisplay) {
    const ProgramCase programs[] = {
        {testsupport::kPlayerPath, "DovraneReview", "DovraneReview: unknown option --no-such-option"},
        {testsupport::kStreamPath, "dovrane-stream", "dovrane-stream: flag provided but not defined: -no-such-option"},
        {testsupport::kWaiterPath, "DovraneUpdateWaiter", "DovraneUpdateWaiter: unknown argument --no-such-option"},
    };
    for (const ProgramCase& program : programs) {
        SCOPED_TRACE(program.name);
        const ProgramRun help = RunWithoutDisplay(program.program_path, "--help");
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(help.out.rfind("Usage: " + program.name + " ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("  --version\n"), std::string::npos);

        const ProgramRun version = RunWithoutDisplay(program.program_path, "--version");
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_NE(version.out.find(kBuildVersion), std::string::npos) << version.out;
        EXPECT_GE(std::count(version.out.begin(), version.out.end(), '\n'), 3) << "and the libraries' versions";

        const ProgramRun unknown = RunWithoutDisplay(program.program_path, "--no-such-option", true);
        EXPECT_EQ(unknown.exit_code, 2);
        EXPECT_EQ(unknown.out.rfind(program.refusal_start, 0), 0u) << unknown.out;
        EXPECT_EQ(std::count(unknown.out.begin(), unknown.out.end(), '\n'), 1) << unknown.out;
    }
}

}  // namespace
