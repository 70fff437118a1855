#pragma once
// What the kernel says of a running player: its threads and memory, read from
// /proc/<pid>/status and /proc/<pid>/task, for tests that watch it grow.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace testsupport {

// A "Name: value" figure of /proc/<pid>/status as a number (kB for memory
// figures); -1 when the process or the field is gone.
int64_t ProcessStatusFigure(pid_t pid, const std::string& field);

// Threads of the process whose name is `name`.
int ThreadsNamed(pid_t pid, const std::string& name);

}  // namespace testsupport
