/*
 * Runs a program in its own process group and polls until it ends or its deadline passes, then
 * kills what is left of the group. A process-wide list holds the groups still running. Spawning
 * and the quit call take the same lock, so a child is either listed before the quit kills the
 * groups or not started at all.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

struct RunningGroups {
    std::mutex mutex;
    std::set<pid_t> groups;
    bool quitting = false;
};

RunningGroups& Groups() {
    // Allocated once and not deleted, so the list stays usable while statics are destroyed at
    // exit.
    static auto* const groups = new RunningGroups;
    return *groups;
}

// Starts the program of `arguments` with no input and its output thrown
// away; the posix_spawn error number (0 on success).
int SpawnSilent(const std::vector<std::string>& arguments, const posix_spawnattr_t* attributes, pid_t& pid) {
    // posix_spawn wants writable char pointers, so the arguments are copied; the copies must
    // outlive the spawn call.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

}  // namespace

ChildRunWithDeadline RunChildWithDeadline(const std::vector<std::string>& arguments, int64_t deadline_ms) {
    ChildRunWithDeadline result;
    if (arguments.empty()) {
        result.run.error = "no program given";
        return result;
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own, led by the child
    pid_t pid = -1;
    int spawned = 0;
    {
        std::lock_guard lock(Groups().mutex);  // a quit meanwhile sees the group
        // After a quit nothing is spawned and the caller gets the ECANCELED message as its error.
        spawned = Groups().quitting ? ECANCELED : SpawnSilent(arguments, &attributes, pid);
        if (spawned == 0) Groups().groups.insert(pid);
    }
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        result.run.error = std::generic_category().message(spawned);
        return result;
    }
    result.run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    int status = 0;
    for (;;) {
        // Returns 0 while the child runs. It is asked before the clock is checked, so a child that
        // has already ended is not reported as timed out.
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            // Reaps the killed child so that no zombie remains; a signal only interrupts the wait.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            break;
        }
        // An exit or a passed deadline is noticed about 20 ms late at most, scheduling aside.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);  // helpers the exporter left behind in its group
    {
        std::lock_guard lock(Groups().mutex);
        Groups().groups.erase(pid);
    }
    // A timeout or a death by signal leaves the exit code at its default of -1.
    if (!result.timed_out && WIFEXITED(status)) result.run.exit_code = WEXITSTATUS(status);
    return result;
}

void KillRunningChildGroups() {
    std::lock_guard lock(Groups().mutex);
    Groups().quitting = true;
    for (const pid_t group : Groups().groups) kill(-group, SIGKILL);
}
