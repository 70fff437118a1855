#pragma once
// Helper processes that must never outlive the program that started them
// (the player's stream companion, the companion's encoder, voice players and
// microphone capture). Each child is started from one long-lived thread (the
// parent-death signal fires when the *thread* that forked ends), from an
// argument vector, in its own process group, with /dev/null for any standard
// stream not piped, SIGKILL as its parent-death signal set before exec and no
// descriptor beyond the three standard ones; KillAllChildren ends every group
// still running.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct ChildPipes {
    bool pipe_stdin = false;
    bool pipe_stdout = false;
    bool pipe_stderr = false;  // else the child writes to the companion's standard error
};

struct Child {
    pid_t pid = -1;
    int stdin_fd = -1, stdout_fd = -1, stderr_fd = -1;
};

// Starts `argv` (argv[0] a path) with `env`; false with the reason.
bool StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const ChildPipes& pipes,
                Child& child, std::string& error);
// The companion adopts its grandchildren, so that none is left behind.
void BecomeChildSubreaper();
// True once the child has ended (reaped, its pipes closed): `exit_code` is its
// code, or minus the signal that ended it.
bool ChildExited(Child& child, int& exit_code);
// Waits for the child; its exit code, or -1 when a signal ended it.
int WaitChild(Child& child);
// Kills the child's process group and reaps it.
void KillChild(Child& child);
// Kills every child group still running (at the companion's exit).
void KillAllChildren();

struct CollectedRun {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;
    std::string out, err, error;
};

// Runs a child to its end with `input` on its standard input, collecting both
// outputs; killed when `limit` passes.
CollectedRun RunAndCollect(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const std::string& input, std::chrono::milliseconds limit);

// The companion's environment without the secrets meant for it alone.
std::vector<std::string> ChildEnvironment();
