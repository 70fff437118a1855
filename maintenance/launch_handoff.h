#pragma once
// Handing a launch's files to the player that already runs, and taking what
// later launches handed to this one.
#include <string>
#include <vector>

// The files and links a launch would open, read from the raw arguments
// (argv[1] onwards) the way the launch options read them: values of "--video"
// are files; values of "--frame", "--ipc-port" and "--review-dir" and other
// "--" options are not; a "dovranereview:" link (any case) wins over files.
// An export or a single-shot child launch hands nothing over: it must run
// itself.
std::vector<std::string> LaunchPathsForHandOff(const std::vector<std::string>& arguments);

// Makes relative file paths absolute against `working_folder` (lexically, no
// link resolution); links and absolute paths stay as they are.
std::vector<std::string> AbsoluteLaunchPaths(const std::vector<std::string>& paths, const std::string& working_folder);

// True when the launch's files or link went to a running player of this user
// (the process then ends with 0). Otherwise this process becomes the player
// that listens for later launches (unless another one already does) and the
// start-up goes on.
bool HandLaunchToRunningPlayer(int argc, const char* const argv[]);

// Moves the oldest list handed over by another launch out; false when none.
bool TakeHandedOverFiles(std::vector<std::string>& paths);

// Stops listening and gives back every list still waiting, oldest first (the
// close hands them to a new player).
std::vector<std::vector<std::string>> StopSingleInstanceServer();
