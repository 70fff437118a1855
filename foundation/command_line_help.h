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

// A block of text printed as it is, under its title (the export's usage lines).
struct CommandLineSection {
    std::string title;
    std::string text;
};

struct CommandLineHelp {
    std::string program;   // "DovraneReview"
    std::string summary;   // one line: what the program is
    std::vector<std::string> synopsis;  // the forms of a call, after the program name
    std::string description;            // a paragraph; may be empty
    std::vector<CommandLineOption> options;
    std::vector<CommandLineSection> sections;  // after the options
    std::vector<EnvironmentVariable> environment;
    std::vector<std::string> files;  // "path: what it is" lines; may be empty
};

// The usage text printed by --help.
std::string UsageText(const CommandLineHelp& help);

// The same table as a troff man page of section 1.
std::string ManPage(const CommandLineHelp& help, std::string_view version);

// "DovraneReview: unknown option --colour (DovraneReview --help lists the options)".
std::string UnknownOptionLine(std::string_view program, std::string_view option);

// The option of `help` named `name`; empty when there is none.
std::optional<CommandLineOption> FindOption(const CommandLineHelp& help, std::string_view name);
