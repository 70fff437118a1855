#pragma once
// The player's command line as its reader sees it: every option and every
// environment variable the program reads, in one table that --help, the
// refusal of an unknown option and the man page DovraneReview.1 come from.
#include <string>
#include <vector>

#include "foundation/command_line_help.h"

const CommandLineHelp& PlayerCommandLine();

// What a launch answers before anything of a run starts.
enum class LaunchAnswer { run, help, version, unknown_option, refused };

struct LaunchAnswerChoice {
    LaunchAnswer answer = LaunchAnswer::run;
    std::string unknown_option;  // with unknown_option
    std::string refusal;         // with refused: why a value cannot be taken
};

// "--help" (or "-h") and "--version" anywhere before a lone "--" answer;
// otherwise the first problem is refused: an option the table does not name
// (a short one such as "-x" too), a value option without its value, or a
// value that cannot be taken ("--ipc-port" without a port of 1 to 65535,
// "--frame" without a whole number of 0 or more). A launch with "--export"
// leaves its options to the export's own reader, the value of a value option
// is never read as an option, and every argument after "--" is a file. The
// arguments are those after SplitOptionValues.
LaunchAnswerChoice ChooseLaunchAnswer(const std::vector<std::string>& arguments);
