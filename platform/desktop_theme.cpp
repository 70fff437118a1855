#include "platform/desktop_theme.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_path.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxAnswerBytes = 4096;

std::string_view TrimAnswer(std::string_view text) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

void WaitForChild(pid_t child, int& status) {
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Collects the child's standard output until it closes it or the time is up.
// False when the time ran out.
bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, std::string& output) {
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wanted{fd, POLLIN, 0};
        const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;  // time is up, or poll itself failed: stop the child
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return true;
        if (output.size() < kMaxAnswerBytes) output.append(buffer, static_cast<std::size_t>(got));
    }
}

// Runs the program with its standard output captured and the other streams on
// /dev/null. False when it could not start, ran too long or did not exit with 0.
bool RunForAnswer(const std::string& program, std::vector<std::string> arguments,
                  std::chrono::milliseconds time_limit, std::string& output) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The player's sockets and files stay with the player.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<char*> argv;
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
    close(pipe_fds[1]);
    if (started != 0) {
        close(pipe_fds[0]);
        return false;
    }

    const bool finished = ReadUntilClosed(pipe_fds[0], std::chrono::steady_clock::now() + time_limit, output);
    close(pipe_fds[0]);
    if (!finished) kill(child, SIGKILL);
    int status = 0;
    WaitForChild(child, status);
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

DesktopColourScheme ParseGsettingsColourScheme(std::string_view output) {
    std::string_view answer = TrimAnswer(output);
    if (answer.size() >= 2 && answer.front() == '\'' && answer.back() == '\'') {
        answer = answer.substr(1, answer.size() - 2);
    }
    if (answer == "prefer-dark") return DesktopColourScheme::Dark;
    if (answer == "prefer-light" || answer == "default") return DesktopColourScheme::Light;
    return DesktopColourScheme::Unknown;
}

DesktopColourScheme ReadDesktopColourScheme(std::chrono::milliseconds time_limit) {
    const std::string program = FindProgramOnPath("gsettings");
    if (program.empty()) return DesktopColourScheme::Unknown;
    std::string output;
    if (!RunForAnswer(program, {"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, time_limit,
                      output)) {
        return DesktopColourScheme::Unknown;
    }
    return ParseGsettingsColourScheme(output);
}
