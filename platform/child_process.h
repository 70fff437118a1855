#pragma once
// Runs an outside program to its end: started from an argument vector (never
// a shell string), with no input and its output thrown away.
#include <cstdint>
#include <string>
#include <vector>

struct ChildRun {
    bool started = false;
    int exit_code = -1;  // -1 when it did not exit by itself (a signal)
    std::string error;   // why it could not be started
};

// The same in a process group of its own, ended (the whole group killed) when
// it runs past `deadline_ms`: `timed_out` says so. Groups that run are kept in
// a list so that KillRunningChildGroups can end them at quit.
struct ChildRunWithDeadline {
    ChildRun run;
    bool timed_out = false;
};
ChildRunWithDeadline RunChildWithDeadline(const std::vector<std::string>& arguments, int64_t deadline_ms);

// Kills every group RunChildWithDeadline has running and starts none from
// then on (quit).
void KillRunningChildGroups();
