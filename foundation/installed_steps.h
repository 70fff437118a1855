#pragma once
// The start-up check of a hooks record whose every step must be filled for
// its work to be whole: one log line that either says so or names what is
// missing and what that leaves undone. A test of the running player finds
// the line.
#include <initializer_list>
#include <string>
#include <vector>

struct RequiredStep {
    const char* name;
    bool present;
};

// The names of the steps not present, in the order given.
std::vector<std::string> MissingSteps(std::initializer_list<RequiredStep> steps);

// Logs "<what>: every step is installed", or "<what>: steps not installed,
// <consequence>: a, b" when some are missing.
void LogInstalledSteps(const std::string& what, const std::vector<std::string>& missing,
                       const std::string& consequence);
