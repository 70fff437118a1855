#pragma once
// Reading a process's or thread's line of /proc/<pid>/stat without throwing:
// a process may end between opening the file and reading it, and the read
// then fails with ESRCH, which libstdc++ raises as an exception from a
// stream buffer read outside an input operation.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The line of `stat_file` (a /proc/.../stat path); empty when the process or
// thread is gone or the read fails.
std::string ReadStatLine(const std::filesystem::path& stat_file);

// This process's threads named `name` that run below the main thread's
// priority (a higher nice value or another scheduling class), each as its
// id and nice value: what a check that they were not lowered prints.
std::vector<std::string> ThreadsBelowMainPriority(const std::string& name);

}  // namespace testsupport
