#pragma once
// The one description of a program's command line that its --help text, its
// one-line refusals and its man page are all written from.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLineOption {
    std::string name;   // "--frame"
    std::string value;  // what follows it ("N"); empty for a switch
    std::string text;   // one sentence or two for the reader
};

struct EnvironmentVariable {
    std::string name;
    std::string text;
};

// A group of options of their own (the export's), or a paragraph, under a
// title after the main options.
struct CommandLineSection {
    std::string title;
    std::string text;                        // a paragraph before the options; may be empty
    std::vector<CommandLineOption> options;  // may be empty
};

struct ExitStatus {
    int code = 0;
    std::string text;
};

struct CommandLineHelp {
    std::string program;                // "DovraneReview"
    std::string summary;                // one line: what the program is
    std::vector<std::string> synopsis;  // the forms of a call, after the program name
    std::string description;            // a paragraph; may be empty
    std::vector<CommandLineOption> options;
    std::vector<CommandLineSection> sections;  // after the options
    std::vector<EnvironmentVariable> environment;
    std::vector<std::string> files;  // "path: what it is" lines; may be empty
    std::vector<ExitStatus> exit_statuses;
    std::vector<std::string> see_also;  // "DovraneUpdateWaiter(1)", a path of the guide
};

// The usage text printed by --help.
std::string UsageText(const CommandLineHelp& help);

// The same table as a troff man page of section 1, dated `date` ("2026-12-30").
std::string ManPage(const CommandLineHelp& help, std::string_view version, std::string_view date);

// "DovraneReview: unknown option --colour (DovraneReview --help lists the options)".
std::string UnknownOptionLine(std::string_view program, std::string_view option);

// "DovraneReview: <message> (DovraneReview --help lists the options)".
std::string RefusalLine(std::string_view program, std::string_view message);

// The option of `help` named `name`, among the main options and the
// sections' ones; empty when there is none.
std::optional<CommandLineOption> FindOption(const CommandLineHelp& help, std::string_view name);

// The arguments with every "--name=value" of an option that takes a value
// written as "--name" "value", so that both forms mean the same. A value
// given apart is left as it is (a file may be called "--frame=2"), unless the
// option's value may be left out ("[JOB.json]"), and nothing after a lone
// "--" is touched.
std::vector<std::string> SplitOptionValues(const CommandLineHelp& help, const std::vector<std::string>& arguments);
