#pragma once
// Runs an outside program to its end: started from an argument vector (never
// a shell string), with no input and its output thrown away.
#include <string>
#include <vector>

struct ChildRun {
    bool started = false;
    int exit_code = -1;  // -1 when it did not exit by itself (a signal)
    std::string error;   // why it could not be started
};

ChildRun RunChildAndWait(const std::vector<std::string>& arguments);
