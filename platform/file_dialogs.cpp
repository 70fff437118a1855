#include "platform/file_dialogs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/program_path.h"

extern char** environ;

namespace {

constexpr const char* kZenity = "zenity";
// zenity's exit status when the user pressed Cancel or Escape or closed the window.
constexpr int kZenityCancelled = 1;
// One path is the whole answer; more than this is not one, so the rest is dropped.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
// Only the end of zenity's error output is kept, for the message.
constexpr std::size_t kMaxErrorBytes = 4 * 1024;

std::string SystemMessage(int error_number) { return std::generic_category().message(error_number); }

// Closes the descriptor when it goes out of scope.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { Close(); }

    int Get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// What one run of a program gave.
struct CapturedRun {
    int start_error = 0;  // the system's error number when it could not start; 0 when it ran
    int status = 0;       // its wait status
    std::string out;      // standard output, at most kMaxAnswerBytes
    std::string err;      // the end of its error output
};

bool MakePipe(OwnedFd& read_end, OwnedFd& write_end) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end.Reset(fds[0]);
    write_end.Reset(fds[1]);
    return true;
}

// Reads a ready descriptor once; false at its end (or on an error that ends it).
bool ReadSome(int fd, std::string& into, std::size_t limit, bool keep_tail) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    if (into.size() > limit) {
        if (keep_tail) {
            into.erase(0, into.size() - limit);
        } else {
            into.resize(limit);
        }
    }
    return true;
}

// Drains both pipes until the program closes them (it exits); the program
// never blocks on a full pipe because both are read as data comes.
void DrainOutputs(int out_fd, int err_fd, CapturedRun& run) {
    bool out_open = true;
    bool err_open = true;
    while (out_open || err_open) {
        pollfd fds[2] = {{out_open ? out_fd : -1, POLLIN, 0}, {err_open ? err_fd : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (out_open && fds[0].revents != 0) out_open = ReadSome(out_fd, run.out, kMaxAnswerBytes, false);
        if (err_open && fds[1].revents != 0) err_open = ReadSome(err_fd, run.err, kMaxErrorBytes, true);
    }
}

// Starts `program` with `arguments` (argv[0] included), its input on
// /dev/null and nothing of ours but its two output pipes, and waits for it.
CapturedRun RunCapturingOutput(const std::string& program, const std::vector<std::string>& arguments) {
    CapturedRun run;
    OwnedFd out_read, out_write, err_read, err_write;
    if (!MakePipe(out_read, out_write) || !MakePipe(err_read, err_write)) {
        run.start_error = errno;
        return run;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_write.Get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err_write.Get(), 2);
    // The player's sockets, pipes and files stay with the player.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // Start from the defaults, not from whatever the calling thread blocked or ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        run.start_error = spawned;
        return run;
    }

    out_write.Close();
    err_write.Close();
    DrainOutputs(out_read.Get(), err_read.Get(), run);
    while (waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

// The last line of zenity's error output that says something, for a message.
std::string LastErrorLine(const std::string& err) {
    std::string_view rest(err);
    while (!rest.empty()) {
        const std::size_t end = rest.find_last_not_of("\r\n\t ");
        if (end == std::string_view::npos) break;
        rest = rest.substr(0, end + 1);
        const std::size_t start = rest.find_last_of('\n');
        const std::string_view line = start == std::string_view::npos ? rest : rest.substr(start + 1);
        if (!line.empty()) return std::string(line);
        rest = rest.substr(0, start);
    }
    return {};
}

FileDialogResult Failed(std::string error) {
    FileDialogResult result;
    result.error = std::move(error);
    return result;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Runs zenity with the dialog's options and reads its answer. zenity ends
// with 1 both for Cancel and when it cannot reach a display, so the display
// is checked first: a dialog that could not show must not read as a cancel.
FileDialogResult RunZenity(std::vector<std::string> options) {
    const std::string program = FindProgramOnPath(kZenity);
    if (program.empty()) {
        return Failed("zenity was not found on PATH: install the zenity package so that files and folders can "
                      "be chosen.");
    }
    if (!HasDisplay()) {
        return Failed("There is no display to show the chooser on (neither DISPLAY nor WAYLAND_DISPLAY is set).");
    }
    options.insert(options.begin(), program);
    const CapturedRun run = RunCapturingOutput(program, options);
    if (run.start_error != 0) return Failed("Could not start zenity: " + SystemMessage(run.start_error) + ".");

    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
        FileDialogResult result;
        result.ok = true;
        result.path = run.out;
        if (!result.path.empty() && result.path.back() == '\n') result.path.pop_back();
        return result;
    }
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == kZenityCancelled) {
        FileDialogResult result;
        result.ok = true;
        return result;
    }
    std::string error = WIFSIGNALED(run.status)
                            ? "zenity was stopped by signal " + std::to_string(WTERMSIG(run.status))
                            : "zenity ended with exit status " + std::to_string(WEXITSTATUS(run.status));
    const std::string detail = LastErrorLine(run.err);
    if (!detail.empty()) error += " (" + detail + ")";
    return Failed(error + ".");
}

}  // namespace

std::string ZenityFileFilterText(const FileDialogFilter& filter) { return filter.label + " | " + filter.patterns; }

FileDialogResult OpenFileDialog(const std::string& title, const std::vector<FileDialogFilter>& filters) {
    std::vector<std::string> options = {"--file-selection", "--title=" + title};
    for (const FileDialogFilter& filter : filters) options.push_back("--file-filter=" + ZenityFileFilterText(filter));
    return RunZenity(std::move(options));
}

FileDialogResult ChooseFolderDialog(const std::string& title) {
    return RunZenity({"--file-selection", "--directory", "--title=" + title});
}
