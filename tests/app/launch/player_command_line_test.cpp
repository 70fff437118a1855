// The answers the three programs give on their own command line, without a
// display: usage, version and the one-line refusal of an unknown option.
#include "app/launch/player_command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/export_names.h"
#include "export/flash_render.h"
#include "foundation/build_version.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// One command line and the choice it must lead to. The sentence of a refusal is not part of the
// row; ARefusalSaysWhatTheOptionTakes checks those texts.
struct AnswerCase {
    const char* name;
    std::vector<std::string> arguments;
    LaunchAnswer answer;
    // The first unknown option as it was typed, and empty for every other answer, a refusal
    // included.
    std::string unknown_option;
};

// The rows are read from left to right and the first problem decides, except that a later --help
// wins over an earlier unknown option. A word taken as a value is not looked at as an option, "--"
// ends the options, and --export leaves all but the request for help to the export. This check is
// stricter than ParseLaunchOptions, which reads "--frame 12abc" as 12 and lets a bad port fall
// back to the default: here such values are refused before the player starts.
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
    {"LinksFilesAndDashesRun", {"DovraneReview://open?id=1", "./-a.mov", "-", "--"}, LaunchAnswer::run, ""},
    {"AfterTheEndOfOptionsAllAreFiles", {"a.mov", "--", "-x", "--help", "--frame", "--bogus"}, LaunchAnswer::run, ""},
    {"ShortOptionIsUnknown", {"a.mov", "-x"}, LaunchAnswer::unknown_option, "-x"},
    {"ShortOptionBeforeTheEndOfOptions", {"-a.mov", "--", "-b.mov"}, LaunchAnswer::unknown_option, "-a.mov"},
    {"ExportLeavesShortOptionsToTheExport", {"--export", "-o", "o.mov"}, LaunchAnswer::run, ""},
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
    {"AFileCalledExportAfterTheEndOfOptions", {"--bogus", "--", "--export"}, LaunchAnswer::unknown_option, "--bogus"},
    {"FrameNotANumber", {"--frame", "abc"}, LaunchAnswer::refused, ""},
    {"FrameNegative", {"--frame", "-3"}, LaunchAnswer::refused, ""},
    {"FrameWithTrailingLetters", {"--frame", "20x"}, LaunchAnswer::refused, ""},
    {"FrameBeyond32Bits", {"--frame", "2147483648"}, LaunchAnswer::refused, ""},
    {"FrameMissing", {"a.mov", "--frame"}, LaunchAnswer::refused, ""},
    {"FrameEmpty", {"--frame", ""}, LaunchAnswer::refused, ""},
    {"FrameZeroAndSpaces", {"--frame", " 0 ", "--frame", "+12"}, LaunchAnswer::run, ""},
    {"ReviewFolderMissing", {"a.mov", "--review-dir"}, LaunchAnswer::refused, ""},
    {"VideoEmpty", {"--video", "", "a.mov"}, LaunchAnswer::refused, ""},
    {"FirstProblemWins", {"--frame", "x", "--bogus"}, LaunchAnswer::refused, ""},
};

class LaunchAnswerTable : public ::testing::TestWithParam<AnswerCase> {};

// The answer and the option are compared apart, so that a row which should run also fails when an
// option's name is left in the choice.
TEST_P(LaunchAnswerTable, ChoosesTheAnswer) {
    const LaunchAnswerChoice choice = ChooseLaunchAnswer(GetParam().arguments);
    EXPECT_EQ(choice.answer, GetParam().answer);
    EXPECT_EQ(choice.unknown_option, GetParam().unknown_option);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, LaunchAnswerTable, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal names the option, the value given and what it takes.
TEST(PlayerCommandLine, ARefusalSaysWhatTheOptionTakes) {
    // A missing value and a wrong one get different sentences, and an empty text after --video
    // counts as missing. The texts carry neither the program's name nor the pointer to --help; the
    // rows of ProgramsCommandLine show both put around them.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--ipc-port", "abc"}, "--ipc-port abc: the port is a whole number from 1 to 65535"},
        {{"--ipc-port"}, "--ipc-port needs a port, 1 to 65535"},
        {{"--frame", "20x"}, "--frame 20x: the frame is a whole number, 0 or more"},
        {{"--frame"}, "--frame needs a frame number, 0 or more"},
        {{"--review-dir"}, "--review-dir needs a value (FOLDER)"},
        {{"--video", ""}, "--video needs a value (FILE)"},
    };
    for (const auto& [arguments, refusal] : cases) EXPECT_EQ(ChooseLaunchAnswer(arguments).refusal, refusal);
}

// The usage says what the code does: every codec and preset the export
// takes, the hand-off a scripted player stays out of, and no variable that
// nothing reads.
TEST(PlayerCommandLine, UsageSaysWhatTheCodeDoes) {
    // Read as one line: the usage wraps its texts at any space.
    std::string usage;
    // Turns each run of spaces and line ends into one space, so "one-player\n      hand-off"
    // becomes "one-player hand-off" and is found wherever the usage wraps. The cast is needed
    // because the usage holds bytes outside ASCII, and std::isspace is undefined for a negative
    // char.
    for (const char c : UsageText(PlayerCommandLine()))
        if (!(std::isspace(static_cast<unsigned char>(c)) && !usage.empty() && usage.back() == ' '))
            usage += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    // The spaces around 74 are part of the search: without them the digits inside a longer number
    // would pass.
    for (const char* text : {"--export [JOB.json]", "--preset NAME", "--recipe RECIPE.json", "--watermark-opacity",
                             "prores_proxy", "dnxhr_hqx", "mjpeg", "dailies_prores_lt", "(\"Client \u00b7 HEVC\")",
                             "one-player hand-off", "Exit status: 0", " 74 ", "password database", "names this machine",
                             "XRDP_SESSION", "MESA_SHADER_CACHE_DIR", "-- Every argument after it is a file"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
    EXPECT_EQ(usage.find("XDG_DATA_DIRS"), std::string::npos);
    // The folders the code writes: the player's Flash renders in the profile
    // and a notes file's review staged in the cache.
    const std::string profile_renders = SwfCacheFolder("~/.config/DovraneReview", "/shots/a.swf");
    // SwfCacheFolder gives a folder for one Flash file; cutting at the last slash leaves the
    // folder that holds them all. The "~" is plain text here and is not expanded. When the code
    // moves this folder, the next check fails and points to the usage text that has to move with
    // it.
    const std::string renders_folder = profile_renders.substr(0, profile_renders.rfind('/'));
    EXPECT_EQ(renders_folder, "~/.config/DovraneReview/swf_cache");
    EXPECT_NE(usage.find("~/.config/DovraneReview/: the profile:"), std::string::npos);
    EXPECT_NE(usage.find("the player's Flash renders (swf_cache)"), std::string::npos) << usage;
    EXPECT_NE(usage.find("~/.cache/dovrane-review/notes-export/: where the review of a notes file is staged"),
              std::string::npos)
        << usage;
    // Goes through the export's own list, so a codec added there without a word in the usage fails
    // here.
    for (std::string_view codec : kExportCodecKeys)
        EXPECT_NE(usage.find(std::string(codec)), std::string::npos) << codec;
}

// What one run of a program left behind, filled by RunWithoutDisplay.
struct ProgramRun {
    std::string out;
    std::string errors;
    // Stays -1 when the shell's closing line is not found. No row expects -1, so such a run fails
    // instead of passing for a quiet success.
    int exit_code = -1;
};

// The program's standard output, standard error and exit status, with no
// display to reach and its files in `home`.
// `environment` ("NAME=value ...") is set over those.
ProgramRun RunWithoutDisplay(const std::string& program, const std::string& arguments, const std::string& home,
                             const std::string& environment = "") {
    // Standard error goes to a file to keep it apart from the text the shell hands back. Each run
    // writes the file anew, so runs that share a home do not see each other's errors.
    const std::string errors_file = home + "/errors.txt";
    // The paths stand in single quotes, but `arguments` does not: the shell splits it into words,
    // and a row whose value has spaces must bring its own quotes. `environment` comes after the
    // fixed variables because env lets the last setting of a name win. Input from /dev/null keeps
    // a program that reads its input from waiting for a terminal.
    const std::string text = testsupport::ShellOutput(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u APPDATA -u LOCALAPPDATA HOME='" + home + "' XDG_CONFIG_HOME='" + home +
        "/config' XDG_CACHE_HOME='" + home + "/cache' " + environment + " '" + program + "' " + arguments + " 2>'" +
        errors_file + "' </dev/null; echo \"exit=$?\"");
    ProgramRun run;
    // The last "exit=" is the shell's own, even if the program printed the same word. From
    // "usage\nexit=2\n" the mark is 6, the output is "usage\n" and the status is 2.
    const std::size_t mark = text.rfind("exit=");
    if (mark == std::string::npos) return run;
    run.out = text.substr(0, mark);
    run.exit_code = std::stoi(text.substr(mark + 5));
    run.errors = testsupport::ShellOutput("cat '" + errors_file + "'");
    return run;
}

// One run of one of the three programs. The starts are compared as beginnings, so a row may stop
// before a part that changes from build to build or is too long to repeat.
struct ProgramCase {
    const char* program_path;
    // Handed to the shell as it stands: "<home>" is not filled in here, unlike in the two starts
    // and the environment.
    std::string arguments;
    int exit_code;
    std::string out_start;         // the start of standard output; empty: anything
    std::string errors_start;      // the start of standard error; empty: nothing written
    std::string environment = "";  // set for this run; "<home>" stands for the run's home
};

// What each program answers on its own command line, before it needs a
// display or a player: the usage, the refusals with their pointer to --help,
// and "--name=value" read as "--name value".
TEST(ProgramsCommandLine, AnswerWithoutADisplay) {
    using namespace testsupport;
    // An option given as --name=value is reported in its split form, so --ipc-port=0 is refused as
    // "--ipc-port 0". Help wins over an unknown option in the companion and the waiter too, but
    // not where it is taken as a value: in "--result --help" the waiter reads --help as the result
    // and then finds an argument missing.
    const ProgramCase cases[] = {
        {kPlayerPath, "--help", 0, "Usage: DovraneReview ", ""},
        {kPlayerPath, "-h", 0, "Usage: DovraneReview ", ""},
        {kPlayerPath, "--no-such-option", 2, "",
         "DovraneReview: unknown option --no-such-option (DovraneReview --help lists the options)\n"},
        {kPlayerPath, "--ipc-port abc", 2, "",
         "DovraneReview: --ipc-port abc: the port is a whole number from 1 to 65535 (DovraneReview --help lists the "
         "options)\n"},
        {kPlayerPath, "--ipc-port 70000", 2, "",
         "DovraneReview: --ipc-port 70000: the port is a whole number from 1 to"},
        {kPlayerPath, "--ipc-port=0", 2, "", "DovraneReview: --ipc-port 0: the port is a whole number from 1 to"},
        {kPlayerPath, "--frame=20 --no-such-option", 2, "", "DovraneReview: unknown option --no-such-option "},
        {kPlayerPath, "-x", 2, "", "DovraneReview: unknown option -x (DovraneReview --help lists the options)\n"},
        {kPlayerPath, "--frame abc", 2, "",
         "DovraneReview: --frame abc: the frame is a whole number, 0 or more (DovraneReview --help lists the "
         "options)\n"},
        {kPlayerPath, "--frame -3", 2, "", "DovraneReview: --frame -3: the frame is a whole number, 0 or more "},
        {kPlayerPath, "--frame=20x", 2, "", "DovraneReview: --frame 20x: the frame is a whole number, 0 or more "},
        {kPlayerPath, "a.mov --frame", 2, "", "DovraneReview: --frame needs a frame number, 0 or more "},
        {kPlayerPath, "a.mov --ipc-port", 2, "", "DovraneReview: --ipc-port needs a port, 1 to 65535 "},
        {kPlayerPath, "--review-dir", 2, "", "DovraneReview: --review-dir needs a value (FOLDER) "},
        {kPlayerPath, "--export --preset", 2, "", "export: --preset needs a name; the presets: plates_exr_half_zip "},
        {kPlayerPath, "--export --preset nope --source a.mov --output o.mov", 2, "",
         "export: unknown preset 'nope'; the presets: plates_exr_half_zip (\"Plates \u00b7 EXR half\"), "},
        // A command line the export cannot read exits 2, as --help says; a
        // job its checks refuse exits 1.
        {kPlayerPath, "--export --bogus --source a.mov --output o.mov", 2, "",
         "export: unknown export flag '--bogus'\n"},
        {kPlayerPath, "--export --step abc --source a.mov --output o.mov", 2, "",
         "export: --step 'abc' is not a whole number\n"},
        {kPlayerPath, "--export --source a.mov --output o.mov --codec vp9", 2, "", "export: unknown codec 'vp9'\n"},
        {kPlayerPath, "--export -o x.mov", 1, "",
         "export: no source: give a video, RAW clip or a frame of an image sequence\n"},
        {kPlayerPath, "--export --in=-3 --source a.mov --output o.mov", 1, "",
         "export: in frame must be 0 or more (-1 takes the clip's first frame)\n"},
        {kPlayerPath, "--export --fps 1e9 --source a.mov --output o.mov", 1, "",
         "export: fps must be at most 1000 (0 takes the source's rate)\n"},
        // A profile folder that cannot be made is said in one sentence, with
        // the variables that move it on this system.
        {kPlayerPath, "--ipc-port 20190", 1,
         "[Startup] Dovrane Review " + std::string(kBuildVersion) +
             ". The profile folder <home>/file/DovraneReview cannot be created: Not a directory.\n",
         "[Profile] The profile folder <home>/file/DovraneReview cannot be created: Not a directory. The debug log is "
         "written to standard output and the console only in this run; point XDG_CONFIG_HOME (or HOME) at a "
         "writable folder to keep it in a file.\n",
         "XDG_CONFIG_HOME=<home>/file"},
        // The preset's colour ("viewer") is what the start of the export reports.
        {kPlayerPath, "--export '--preset=Dailies \u00b7 ProRes LT' --source=missing.mov --output=o.mov", 2, "",
         "export: no window or playlist in headless mode, color 'viewer' becomes 'custom'"},
        {kStreamPath, "--help", 0, "Usage: dovrane-stream ", ""},
        {kStreamPath, "-h", 0, "Usage: dovrane-stream ", ""},
        {kStreamPath, "--no-such-option", 2, "",
         "dovrane-stream: unknown option --no-such-option (dovrane-stream --help lists the options)\n"},
        {kStreamPath, "--player-pid=x", 2, "",
         "dovrane-stream: --player-pid \"x\": not a whole number (dovrane-stream --help lists the options)\n"},
        {kStreamPath, "-x", 2, "", "dovrane-stream: unknown option -x (dovrane-stream --help lists the options)\n"},
        {kStreamPath, "--player-pid", 2, "", "dovrane-stream: --player-pid needs a value (PID) "},
        {kStreamPath, "--attach-timeout=soon", 2, "",
         "dovrane-stream: --attach-timeout \"soon\": not a duration such as 60s, 1m30s or 250ms "},
        {kStreamPath, "--pace=maybe", 2, "", "dovrane-stream: --pace \"maybe\": a switch takes =true or =false "},
        {kStreamPath, "--bogus --help", 0, "Usage: dovrane-stream ", ""},
        {kWaiterPath, "--help", 0, "Usage: DovraneUpdateWaiter ", ""},
        {kWaiterPath, "-h", 0, "Usage: DovraneUpdateWaiter ", ""},
        {kWaiterPath, "--no-such-option", 2, "",
         "DovraneUpdateWaiter: unknown argument --no-such-option (DovraneUpdateWaiter --help lists the options)\n"},
        {kWaiterPath, "--wait-pid=abc", 2, "", "DovraneUpdateWaiter: not a process id: abc "},
        {kWaiterPath, "-x", 2, "", "DovraneUpdateWaiter: unknown argument -x (DovraneUpdateWaiter --help lists"},
        {kWaiterPath, "--wait-pid", 2, "", "DovraneUpdateWaiter: no value after --wait-pid "},
        {kWaiterPath, "--help --bogus", 0, "Usage: DovraneUpdateWaiter ", ""},
        {kWaiterPath, "--wait-pid 1 -h", 0, "Usage: DovraneUpdateWaiter ", ""},
        {kWaiterPath, "--result --help", 2, "", "DovraneUpdateWaiter: an argument is missing "},
    };
    // One home serves all rows, so files that one run leaves there are seen by the next.
    testsupport::TempDir home;
    // A regular file in the place of a folder makes creating anything below it fail with "Not a
    // directory". Unlike a folder without write permission, it stops the root user as well, so the
    // row gives the same answer in a container.
    testsupport::WriteWholeFile(home / "file", "a file where a folder is looked for");
    // Fills in the folder's real path, which is not known when the table is written: with a home
    // of /tmp/t, "XDG_CONFIG_HOME=<home>/file" becomes "XDG_CONFIG_HOME=/tmp/t/file".
    const auto in_home = [&home](std::string text) {
        // Six is the length of "<home>". The search runs again after each replacement, because a
        // text may name the folder more than once.
        for (std::size_t at = text.find("<home>"); at != std::string::npos; at = text.find("<home>"))
            text.replace(at, 6, home.Path().string());
        return text;
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(std::string(c.program_path) + " " + c.arguments);
        const ProgramRun run =
            RunWithoutDisplay(c.program_path, c.arguments, home.Path().string(), in_home(c.environment));
        // Prints standard error on a mismatch, as that is where the programs say why they stopped.
        EXPECT_EQ(run.exit_code, c.exit_code) << run.errors;
        // A search from the end limited to position 0 can match at the start alone, so 0 means
        // "begins with". An empty start matches any output.
        EXPECT_EQ(run.out.rfind(in_home(c.out_start), 0), 0u) << run.out;
        // Here an empty start is strict, unlike the one for standard output: the run must write
        // nothing at all to standard error, so a stray warning beside the usage fails the row.
        if (c.errors_start.empty()) EXPECT_EQ(run.errors, "");
        else
            EXPECT_EQ(run.errors.rfind(in_home(c.errors_start), 0), 0u) << run.errors;
    }
}

// Asks the three programs themselves and not a function, so it also shows that each answers
// --version with no display and from an empty home.
TEST(ProgramsCommandLine, VersionNamesTheBuildAndTheLibraries) {
    testsupport::TempDir home;
    for (const char* program : {testsupport::kPlayerPath, testsupport::kStreamPath, testsupport::kWaiterPath}) {
        SCOPED_TRACE(program);
        const ProgramRun version = RunWithoutDisplay(program, "--version", home.Path().string());
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_NE(version.out.find(kBuildVersion), std::string::npos) << version.out;
        // Counts line ends, so at least three whole lines are needed: the version alone on one
        // line is not enough.
        EXPECT_GE(std::count(version.out.begin(), version.out.end(), '\n'), 3) << "and the libraries' versions";
    }
}

// The companion runs on Linux only: its usage names no other system's
// devices, tells each option in sentences of its own, says how to turn off
// a switch that is on by default, and tells its exit statuses as the
// player's does.
TEST(ProgramsCommandLine, CompanionUsageIsThisSystemsOwn) {
    testsupport::TempDir home;
    // Keeps the line breaks, unlike the player's usage above, because the checks below look at how
    // the text is laid out.
    const std::string usage = RunWithoutDisplay(testsupport::kStreamPath, "--help", home.Path().string()).out;
    // These are plain searches that heed upper and lower case, so a short entry such as "amf" also
    // rules out longer words that contain it.
    for (const char* foreign : {"Windows", "dshow", "macOS", "avfoundation", "amf", "SIGTERM"})
        EXPECT_EQ(usage.find(foreign), std::string::npos) << foreign;
    // Its own texts, not a flag library's defaults of every type.
    for (const char* flag_default : {"(default false)", "(default 0)", "1m0s", " TEXT\n"})
        EXPECT_EQ(usage.find(flag_default), std::string::npos) << flag_default;
    // This check also guards the two loops above, which look for absent texts and would pass on an
    // empty usage if the program had failed to run.
    EXPECT_NE(usage.find("--pace=false turns it off"), std::string::npos) << usage;
    // The line ends in these texts tie each status to a line of its own; a bare "2" would be found
    // in almost any usage.
    for (const char* status : {"\nExit status:\n  0\n", "\n  2\n      The options were refused", "\n  3\n"})
        EXPECT_NE(usage.find(status), std::string::npos) << status << usage;
}

// `cmake --install --prefix` puts its prefix into the man pages: a reader of
// `man` sees the folders of this install, never a "<prefix>" to work out.
TEST(ProgramsCommandLine, InstalledManPagesNameTheInstallsFolders) {
    namespace fs = std::filesystem;
    // Stands in for the root of the file system during the install: DESTDIR is put before the
    // prefix, so nothing is written to the machine's own /opt.
    testsupport::TempDir root;
    // Goes up two levels, from the program to its folder and from there to the build folder, where
    // cmake --install finds its scripts. The player must therefore stay exactly one folder below
    // the build folder.
    const std::string build = fs::path(testsupport::kPlayerPath).parent_path().parent_path().string();
    const std::string prefix = "/opt/dovrane-review-test";
    const std::string install =
        testsupport::ShellOutput("DESTDIR='" + root.Path().string() + "' cmake --install '" + build + "' --prefix " +
                                 prefix + " --component man 2>&1; echo \"exit=$?\"");
    // Stops the test here with the installer's output, since without the pages each later check
    // would fail for a reason that says less.
    ASSERT_TRUE(install.ends_with("exit=0\n")) << install;
    for (const char* program : {"DovraneReview", "DovraneUpdateWaiter"}) {
        SCOPED_TRACE(program);
        // The dot makes the prefix relative. Joining a path with the absolute "/opt/..." would
        // throw the temporary root away and look in the machine's own /opt.
        const fs::path page = root.Path() / ("." + prefix) / "share/man/man1" / (std::string(program) + ".1.gz");
        ASSERT_TRUE(fs::is_regular_file(page));
        // The wide page and the options against hyphens and justified lines keep long paths in one
        // piece, so the searches below can find them. -l reads the given file and not a page
        // installed under the same name.
        const std::string shown =
            testsupport::ShellOutput("MANWIDTH=200 man --nh --nj -l '" + page.string() + "' 2>&1");
        // Proves that a page was shown: an error message from man holds no "<prefix>" either, and
        // would pass the next check.
        EXPECT_NE(shown.find("EXIT STATUS"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("<prefix>"), std::string::npos) << shown;
        // The link to the guide is looked for in the player's page alone; it shows that the prefix
        // was put in, and not merely that the placeholder was removed.
        if (std::string(program) == "DovraneReview")
            EXPECT_NE(shown.find(prefix + "/share/doc/dovrane-review/html/guide/index.html"), std::string::npos)
                << shown;
    }
}

}  // namespace
