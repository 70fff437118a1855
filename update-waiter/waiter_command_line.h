#pragma once
// DovraneUpdateWaiter's command line for a person: the usage, the version and
// the one line of a refusal. The player writes the real arguments
// (BuildWaiterArguments); "--help" (or "-h") is answered wherever it stands
// before "--", "--version" only alone, since it otherwise names the update's
// version.
#include <optional>
#include <string>
#include <vector>

struct CommandLineHelp;
const CommandLineHelp& WaiterCommandLine();

// The text and exit status 0 of "--help" or a lone "--version"; empty otherwise.
std::optional<std::string> WaiterInfoAnswer(const std::vector<std::string>& arguments);

// "DovraneUpdateWaiter: <message> (DovraneUpdateWaiter --help lists the options)".
std::string WaiterRefusalLine(const std::string& message);
