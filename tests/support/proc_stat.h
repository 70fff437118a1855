#pragma once
// Reading a process's or thread's line of /proc/<pid>/stat without throwing:
// a process may end between opening the file and reading it, and the read
// then fails with ESRCH, which libstdc++ raises as an exception from a
// stream buffer read outside an input operation.
#include <filesystem>
#include <string>

namespace testsupport {

// The line of `stat_file` (a /proc/.../stat path); empty when the process or
// thread is gone or the read fails.
std::string ReadStatLine(const std::filesystem::path& stat_file);

}  // namespace testsupport
