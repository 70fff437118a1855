#include "platform/desktop.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/program_path.h"
#include "platform/error_text.h"

extern char** environ;

namespace {

// Terminals tried after x-terminal-emulator (the Debian alternative), in order.
// Each opens a shell in its own working folder when started without arguments.
constexpr const char* kTerminalPrograms[] = {
    "x-terminal-emulator", "gnome-terminal", "konsole",   "xfce4-terminal", "mate-terminal", "lxterminal",
    "qterminal",           "kitty",          "alacritty", "foot",           "xterm",
};

// Where in the new process a start failed; sent back through the report pipe.
enum class ChildStage : int { Fork = 1, EnterFolder = 2, Streams = 3, Execute = 4 };

struct ChildFailure {
    int stage = 0;
    int error_number = 0;
};

// Between fork and exec only async-signal-safe calls are allowed: the other
// threads of the player may hold locks (of malloc among them) that no one
// would ever release in the child.
[[noreturn]] void FailInChild(int report_fd, ChildStage stage, int error_number) {
    const ChildFailure failure{static_cast<int>(stage), error_number};
    [[maybe_unused]] const ssize_t written = write(report_fd, &failure, sizeof failure);
    _exit(127);
}

[[noreturn]] void ExecuteDetached(int report_fd, const char* program, char* const* argv, const char* folder) {
    // Start from the defaults, not from whatever the player's thread blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);

    if (folder != nullptr && chdir(folder) != 0) FailInChild(report_fd, ChildStage::EnterFolder, errno);

    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) FailInChild(report_fd, ChildStage::Streams, errno);
    for (int stream = 0; stream <= 2; ++stream) {
        if (dup2(null_fd, stream) < 0) FailInChild(report_fd, ChildStage::Streams, errno);
    }
    if (null_fd > 2) close(null_fd);

    // The player's sockets, pipes and files stay with the player; an old
    // kernel without close_range just leaves them as they are.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);

    execve(program, argv, environ);
    FailInChild(report_fd, ChildStage::Execute, errno);
}

// Starts `program` with `arguments` (argv[0] included) in a session of its own,
// as the child of a short-lived intermediate process that is reaped here, so
// the program is adopted by init and never lingers as our zombie. Waits only
// until the program is running (its exec closes the report pipe).
ChildFailure StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string* folder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const char* folder_text = folder != nullptr ? folder->c_str() : nullptr;

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return {static_cast<int>(ChildStage::Fork), errno};
    // Keep the write end clear of the standard streams that the child replaces.
    if (report[1] <= 2) {
        const int moved = fcntl(report[1], F_DUPFD_CLOEXEC, 3);
        const int saved_errno = errno;
        close(report[1]);
        if (moved < 0) {
            close(report[0]);
            return {static_cast<int>(ChildStage::Fork), saved_errno};
        }
        report[1] = moved;
    }

    const pid_t intermediate = fork();
    if (intermediate < 0) {
        const int saved_errno = errno;
        close(report[0]);
        close(report[1]);
        return {static_cast<int>(ChildStage::Fork), saved_errno};
    }
    if (intermediate == 0) {
        close(report[0]);
        setsid();
        // A bare fork: glibc's fork would run the handlers other libraries
        // registered with pthread_atfork, and one whose lock another thread
        // of the player held at the first fork spins here for ever.
        const pid_t detached = static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, 0));
        if (detached < 0) FailInChild(report[1], ChildStage::Fork, errno);
        if (detached == 0) ExecuteDetached(report[1], program.c_str(), argv.data(), folder_text);
        _exit(0);
    }

    close(report[1]);
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {}

    ChildFailure failure;
    ssize_t got = 0;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == 0) return {};  // the program's exec closed the pipe: it runs
    if (got != static_cast<ssize_t>(sizeof failure)) return {static_cast<int>(ChildStage::Execute), EIO};
    return failure;
}

DesktopLaunch Refused(std::string program, int error_number, std::string error) {
    DesktopLaunch launch;
    launch.program = std::move(program);
    launch.error_number = error_number;
    launch.error = std::move(error);
    return launch;
}

DesktopLaunch ReportStart(const std::string& program, const ChildFailure& failure, const std::string* folder) {
    DesktopLaunch launch;
    launch.program = program;
    if (failure.stage == 0) {
        launch.started = true;
        return launch;
    }
    launch.error_number = failure.error_number;
    const std::string reason = ErrnoMessage(failure.error_number);
    if (failure.stage == static_cast<int>(ChildStage::EnterFolder) && folder != nullptr) {
        launch.error = "Could not enter the folder " + *folder + " to start " + program + ": " + reason + ".";
    } else {
        launch.error = "Could not start " + program + ": " + reason + ".";
    }
    return launch;
}

DesktopLaunch RunXdgOpen(const std::string& argument) {
    const std::string program = FindProgramOnPath("xdg-open");
    if (program.empty()) {
        return Refused("xdg-open", ENOENT,
                       "xdg-open was not found on PATH: install xdg-utils so that files and addresses can be "
                       "opened with the desktop's programs.");
    }
    return ReportStart(program, StartDetached(program, {program, argument}, nullptr), nullptr);
}

// The path made absolute against the current folder, without resolving links
// or "..": what the user named is what the desktop gets.
bool MakeAbsolute(const std::string& path, std::string& absolute, int& error_number) {
    std::error_code error;
    const std::filesystem::path made =
        (path.empty() || path == ".") ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
    if (error) {
        error_number = error.value();
        return false;
    }
    absolute = made.string();
    return true;
}

}  // namespace

DesktopLaunch OpenWithDesktop(const std::string& path) {
    std::string absolute;
    int error_number = 0;
    if (!MakeAbsolute(path, absolute, error_number)) {
        return Refused("xdg-open", error_number,
                       "Could not make the path " + path + " absolute: " + ErrnoMessage(error_number) + ".");
    }
    return RunXdgOpen(absolute);
}

DesktopLaunch OpenAddressWithDesktop(const std::string& address) {
    if (address.empty() || address.front() == '-') {
        // The address is left out of the message: it may carry a secret.
        return Refused("xdg-open", EINVAL,
                       "Refused an address that is empty or begins with \"-\": give a full address.");
    }
    return RunXdgOpen(address);
}

DesktopLaunch StartTerminalIn(const std::string& folder) {
    DesktopLaunch last;
    bool found_any = false;
    for (const char* name : kTerminalPrograms) {
        const std::string program = FindProgramOnPath(name);
        if (program.empty()) continue;
        found_any = true;
        const ChildFailure failure = StartDetached(program, {program}, &folder);
        last = ReportStart(program, failure, &folder);
        // A folder that cannot be entered fails every terminal alike.
        if (last.started || failure.stage == static_cast<int>(ChildStage::EnterFolder)) return last;
    }
    if (found_any) return last;
    std::string looked_for;
    for (const char* name : kTerminalPrograms) {
        if (!looked_for.empty()) looked_for += ", ";
        looked_for += name;
    }
    return Refused("", ENOENT,
                   "No terminal program was found on PATH (looked for " + looked_for + "); install one of them.");
}
