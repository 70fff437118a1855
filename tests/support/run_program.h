#pragma once
// Running a tool (ffmpeg, oiiotool) from a test to make sample media.
#include <string>
#include <vector>

namespace testsupport {

// Runs the program from an argument vector (no shell), searched on PATH, with
// no input and its output thrown away. The exit status; -1 when it could not
// start or did not exit normally.
int RunProgram(const std::vector<std::string>& arguments);

// The standard output of a shell command line that the test itself built
// (paths quoted by the test); empty when it could not start.
std::string ShellOutput(const std::string& command_line);

// A program's exit status (-1 when it could not start or did not exit
// normally) and what it wrote to its standard error.
struct ErrorsOfRun {
    int exit_code = -1;
    std::string errors;
};

// Runs the program from an argument vector (no shell, no PATH search) and
// collects its standard error until it ends.
ErrorsOfRun RunCollectingErrors(const std::vector<std::string>& arguments);

}  // namespace testsupport
