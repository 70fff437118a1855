#pragma once
// The start-up's and the close's side of the single-instance hand-off.
#include <string>
#include <vector>

struct LaunchOptions;
struct LaunchHandOffRequest;

LaunchHandOffRequest HandOffRequestOf(const LaunchOptions& options);

// The launch's decision from the raw arguments (argv[1] onwards).
bool HandLaunchOfArguments(int argc, const char* const argv[]);

// The close step: gives up the place and starts a new player with the files
// that other launches handed over and that were not opened yet.
void CloseSingleInstanceAndHandOver();

// "--ipc-port" and the port ahead of `paths` when this player was started
// with one.
std::vector<std::string> WithIpcPortArgument(const std::vector<std::string>& paths);
