#include "platform/detached_process.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "platform/made_file_modes.h"

extern char** environ;

namespace {

// In the child after fork: only async-signal-safe calls. The errno of a
// failed step goes back through the report pipe.
// A program of its own starts with the user's umask, not the 077 this one
// keeps for its own files (the update waiter installs a program others run).
[[noreturn]] void RunChild(int report_fd, char* const argv[], const char* folder, mode_t user_umask) {
    setsid();
    umask(user_umask);
    int failure = 0;
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) failure = errno;
    for (int stream = 0; failure == 0 && stream <= 2; ++stream) {
        if (dup2(null_fd, stream) < 0) failure = errno;
    }
    if (failure == 0 && folder != nullptr && chdir(folder) != 0) failure = errno;
    if (failure == 0) {
        if (null_fd > 2) close(null_fd);
        // Sockets, locks and files of this player stay with it.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execve(argv[0], argv, environ);
        failure = errno;
    }
    [[maybe_unused]] const ssize_t written = write(report_fd, &failure, sizeof failure);
    _exit(127);
}

}  // namespace

DetachedStart StartDetachedProcess(const std::vector<std::string>& arguments, const std::string& working_folder) {
    DetachedStart result;
    if (arguments.empty() || arguments.front().empty() || arguments.front().front() != '/') {
        result.error = "the program path is not absolute";
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        result.error = std::system_category().message(errno);
        return result;
    }
    const auto user_umask = static_cast<mode_t>(UserUmask());
    const pid_t pid = fork();
    if (pid < 0) {
        result.error = std::system_category().message(errno);
        close(report[0]);
        close(report[1]);
        return result;
    }
    if (pid == 0) {
        close(report[0]);
        RunChild(report[1], argv.data(), working_folder.empty() ? nullptr : working_folder.c_str(), user_umask);
    }
    close(report[1]);
    int failure = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        waitpid(pid, nullptr, 0);
        result.error = std::system_category().message(failure);
        return result;
    }
    result.started = true;
    result.pid = static_cast<int>(pid);
    return result;
}
