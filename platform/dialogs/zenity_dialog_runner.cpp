#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/dialogs/dialog_runner.h"
#include "platform/program_path.h"
#include "platform/error_text.h"
#include "platform/x11_child_window.h"

extern char** environ;

namespace {

constexpr const char* kZenity = "zenity";
// zenity's exit status for Cancel, Escape or a closed window.
constexpr int kZenityCancelled = 1;
// A few paths are the whole answer; anything past this is dropped.
constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
// Only the end of zenity's error output is kept, for the message.
constexpr std::size_t kMaxErrorBytes = 4 * 1024;

DialogAnswer Failed(std::string error) {
    DialogAnswer answer;
    answer.error = std::move(error);
    return answer;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Closes the descriptor when it goes out of scope.
class OwnedFd {
public:
    OwnedFd() = default;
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

bool MakePipe(OwnedFd& read_end, OwnedFd& write_end) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end.Reset(fds[0]);
    write_end.Reset(fds[1]);
    return true;
}

// Reads a ready descriptor once; false at its end.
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

// Reads both pipes as data comes until the program closes them, so it never
// blocks on a full pipe.
// Reads both outputs to their end. Until `fit` answers true (the dialog's
// window was found and kept inside the screen) it is asked again: every
// tenth of a second for 20 s, then every second, for a busy machine can take
// longer than that to show the dialog, and a dialog found late still needs
// its buttons on the screen.
void DrainOutputs(int out_fd, int err_fd, std::string& out, std::string& err, const std::function<bool()>& fit) {
    bool out_open = true;
    bool err_open = true;
    bool fitting = static_cast<bool>(fit);
    const auto slower = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out_open || err_open) {
        if (fitting) fitting = !fit();
        const int wait_ms = !fitting ? -1 : std::chrono::steady_clock::now() < slower ? 100 : 1000;
        pollfd fds[2] = {{out_open ? out_fd : -1, POLLIN, 0}, {err_open ? err_fd : -1, POLLIN, 0}};
        if (poll(fds, 2, wait_ms) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (out_open && fds[0].revents != 0) out_open = ReadSome(out_fd, out, kMaxAnswerBytes, false);
        if (err_open && fds[1].revents != 0) err_open = ReadSome(err_fd, err, kMaxErrorBytes, true);
    }
}

// The last line of the error output that says something.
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

class ZenityDialogRunner final : public DialogRunner {
public:
    DialogAnswer Run(const DialogRequest& request) override {
        const std::string program = FindProgramOnPath(kZenity);
        if (program.empty()) {
            return Failed(
                "No dialog program: zenity was not found on PATH. Install the zenity package to choose "
                "files and folders.");
        }
        if (!HasDisplay()) {
            return Failed("There is no display to show the dialog on (neither DISPLAY nor WAYLAND_DISPLAY is set).");
        }
        std::vector<std::string> arguments = ZenityDialogArguments(request);
        arguments.insert(arguments.begin(), program);

        OwnedFd out_read, out_write, err_read, err_write;
        if (!MakePipe(out_read, out_write) || !MakePipe(err_read, err_write)) {
            return Failed("Could not start zenity: " + ErrnoMessage(errno) + ".");
        }
        pid_t child = -1;
        {
            // Spawned under the lock so that Stop either sees the child or
            // stops it from starting.
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopped_) return Failed("The dialog was not shown: the player is closing.");
            const int spawned = Spawn(program, arguments, out_write.Get(), err_write.Get(), child);
            if (spawned != 0) return Failed("Could not start zenity: " + ErrnoMessage(spawned) + ".");
            child_ = child;
        }
        out_write.Close();
        err_write.Close();
        std::string out;
        std::string err;
        // With no window manager nothing else keeps the chooser on the screen.
        const std::string title = request.title;
        DrainOutputs(out_read.Get(), err_read.Get(), out, err,
                     [title] { return !title.empty() && FitOwnWindowTitledToScreen(title); });
        const int status = WaitAndForget(child);
        return Interpret(status, out, err);
    }

    void Stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        // The child is still unreaped (WaitAndForget clears it first), so its
        // process group id cannot have been reused.
        if (child_ > 0) kill(-child_, SIGKILL);
    }

private:
    // Starts zenity in a process group of its own (so Stop ends it with
    // everything it started), input on /dev/null, only its output pipes open.
    static int Spawn(const std::string& program, const std::vector<std::string>& arguments, int out_fd, int err_fd,
                     pid_t& child) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
        posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);

        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        return spawned;
    }

    // Waits for the child's end without reaping it, forgets it under the
    // lock, then reaps it: Stop never signals a reused id.
    int WaitAndForget(pid_t child) {
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
        {
            std::lock_guard<std::mutex> lock(mutex_);
            child_ = -1;
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        return status;
    }

    static DialogAnswer Interpret(int status, const std::string& out, const std::string& err) {
        DialogAnswer answer;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            answer.ok = true;
            answer.paths = ParseZenityAnswer(out);
            return answer;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == kZenityCancelled) {
            answer.ok = true;
            return answer;
        }
        std::string error = WIFSIGNALED(status)
                                ? "zenity was stopped by signal " + std::to_string(WTERMSIG(status))
                                : "zenity ended with exit status " + std::to_string(WEXITSTATUS(status));
        const std::string detail = LastErrorLine(err);
        if (!detail.empty()) error += " (" + detail + ")";
        return Failed(error + ".");
    }

    std::mutex mutex_;
    bool stopped_ = false;
    pid_t child_ = -1;
};

}  // namespace

std::unique_ptr<DialogRunner> MakeZenityDialogRunner() { return std::make_unique<ZenityDialogRunner>(); }

std::vector<std::string> ZenityDialogArguments(const DialogRequest& request) {
    std::vector<std::string> arguments = {"--file-selection", "--title=" + request.title, "--separator=\n"};
    if (request.kind == DialogKind::SaveFile) arguments.push_back("--save");
    if (request.kind == DialogKind::SaveFile && !request.proposed_path.empty())
        arguments.push_back("--filename=" + request.proposed_path);
    if (request.kind == DialogKind::OpenFile && request.multiple) arguments.push_back("--multiple");
    if (request.kind == DialogKind::ChooseFolder) {
        arguments.push_back("--directory");
        return arguments;
    }
    if (request.owner_window != 0) arguments.push_back("--attach=" + std::to_string(request.owner_window));
    for (const FileDialogFilter& filter : request.filters) {
        arguments.push_back("--file-filter=" + ZenityFileFilterText(filter));
    }
    return arguments;
}

std::vector<std::string> ParseZenityAnswer(const std::string& output) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (end > start) paths.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}
