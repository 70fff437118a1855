#pragma once
// Runs an outside program for what it prints: started from an argument vector
// (never a shell string), no input, standard error thrown away, the player's
// own descriptors closed, default signal handling.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// Runs `program` (a path) with `arguments` (argv[0] first) and collects its
// standard output, keeping at most `max_bytes` of it (`cut` tells whether more
// came). False when it could not start, ran past the time limit (it is then
// killed) or did not exit with 0.
bool RunProgramForOutput(const std::string& program, std::vector<std::string> arguments,
                         std::chrono::milliseconds time_limit, std::size_t max_bytes, std::string& output,
                         bool* cut = nullptr);
