#pragma once
// "--singleshot": the process does not become a player but starts one of its
// own, with a private application-data folder holding a copy of the user's
// settings, waits for it and ends with its exit status.
#include <string>
#include <vector>

inline constexpr int kExitSingleShotNotStarted = 71;

// True when one argument is exactly "--singleshot" and none "--singleshot-child".
bool IsSingleShotLaunch(const std::vector<std::string>& arguments);

// `arguments` with each "--singleshot" replaced by "--singleshot-child".
std::vector<std::string> SingleShotChildArguments(const std::vector<std::string>& arguments);

// "Dovrane Review --singleshot could not start: <reason>. Exit code 71."
std::string SingleShotStartError(const std::string& reason);

// The launcher's whole run, given the launch's arguments (without the program
// name); the child's exit status, or 71 when it could not be started.
int RunSingleShotLauncher(const std::vector<std::string>& arguments);
