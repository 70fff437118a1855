#pragma once
// DovraneUpdateWaiter's command line for a person: the usage, the version and
// the one line of a refusal. The player writes the real arguments
// (BuildWaiterArguments); "--help" and "--version" are answered only alone,
// since "--version" otherwise names the update's version.
#include <optional>
#include <string>
#include <vector>

struct CommandLineHelp;
const CommandLineHelp& WaiterCommandLine();

// The text and exit status 0 of a lone "--help" or "--version"; empty otherwise.
std::optional<std::string> WaiterInfoAnswer(const std::vector<std::string>& arguments);

// "DovraneUpdateWaiter: <message> (DovraneUpdateWaiter --help lists the options)".
std::string WaiterRefusalLine(const std::string& message);
