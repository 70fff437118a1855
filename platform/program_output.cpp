/*
 * Spawns a program with its standard output on a pipe, collects that output against a deadline,
 * and reaps the child. Control runs from pipe to spawn to the reading loop; a loop that ends early
 * leads to a kill, and the child is waited for in either case so that no zombie remains. Output
 * gathered before a failure stays in the caller's string.
 */
#include "platform/program_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace {

void WaitForChild(pid_t child, int& status) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

// Collects the child's standard output until it closes it or the time is up.
// False when the time ran out.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::size_t max_bytes, std::string& output,
                     bool& cut) {
    char buffer[512];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is worked out anew in each round, so neither interruptions nor a steady
        // trickle of output can stretch the limit.
        if (left.count() <= 0) return false;
        pollfd wanted{fd, POLLIN, 0};
        const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;  // time is up, or poll itself failed: stop the child
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 means that the write end is closed, the normal end of the output.
        if (got <= 0) return true;
        // With a limit of 1000, 900 bytes held and 512 read, room is 100: 100 bytes are kept and
        // the cut is noted. Reading goes on past the limit because a full pipe would block the
        // child.
        const std::size_t room = max_bytes - std::min(max_bytes, output.size());
        const std::size_t take = std::min(room, static_cast<std::size_t>(got));
        output.append(buffer, take);
        if (take < static_cast<std::size_t>(got)) cut = true;
    }
}

}  // namespace

bool RunProgramForOutput(const std::string& program, std::vector<std::string> arguments,
                         std::chrono::milliseconds time_limit, std::size_t max_bytes, std::string& output, bool* cut) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the order they were added: the pipe must become descriptor 1 before the
    // closing of everything from 3 up. The copy made by dup2 lacks the close-on-exec flag and so
    // survives the exec.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The player's sockets and files stay with the player.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<char*> argv;
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn is done.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Start from the default signal handling, not from what the player blocked or ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read loop would never see the end of
    // the output.
    close(pipe_fds[1]);
    if (started != 0) {
        close(pipe_fds[0]);
        return false;
    }

    bool was_cut = false;
    const bool finished =
        ReadUntilClosed(pipe_fds[0], std::chrono::steady_clock::now() + time_limit, max_bytes, output, was_cut);
    if (cut != nullptr) *cut = was_cut;
    close(pipe_fds[0]);
    // Killing comes before the wait, which would otherwise last as long as the child cares to run.
    if (!finished) kill(child, SIGKILL);
    int status = 0;
    WaitForChild(child, status);
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
