#pragma once
// The whole companion program: parses its command line and runs the mode it
// names. Returns the exit code (0 done, 1 failure, 2 command line refused,
// 3 no usable H.264 encoder).
#include <atomic>
#include <string>
#include <vector>

class ShmReader;
struct CompanionOptions;

int RunCompanion(const std::vector<std::string>& args);

// Check mode: attach, ask for slots as if a guest watched, read one frame.
int RunCheck(ShmReader& reader, const CompanionOptions& options, const std::atomic<bool>& stop);
