#include "update-waiter/waiter_run.h"

#include "platform/detached_process.h"
#include "platform/files.h"
#include "update-waiter/archive_install.h"
#include "foundation/command_line_help.h"
#include "update-waiter/waiter_command_line.h"
#include "update-waiter/waiter_formats.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kExitBadArguments = 2;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class WaiterLog {
public:
    explicit WaiterLog(std::string path) : path_(std::move(path)) {}
    void Write(const std::string& text) const {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
        const std::string line = std::string(stamp) + " [Waiter] " + text + "\n";
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
    }

private:
    std::string path_;
};

// True when the process has ended (or was never there) within `patience`.
bool WaitForPlayerEnd(uint32_t pid, std::chrono::milliseconds patience) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0) return errno == ESRCH;
    pollfd waiting{pidfd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&waiting, 1, static_cast<int>(patience.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(pidfd);
    return ready > 0;
}

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Opens the archive once: the same descriptor is hashed and unpacked.
int OpenArchive(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool IsAnnounced(int fd, const WaiterOptions& options) {
    uint64_t bytes = 0;
    const std::string digest = fd >= 0 ? Sha256OfOpenFile(fd, bytes) : std::string();
    return !digest.empty() && bytes == options.size && digest == Lowered(options.sha256);
}

std::string NowStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

// Unpacks beside the program folder and swaps; the old folder stays until the
// new player has started and cleans it.
WaiterResult Install(int fd, const WaiterOptions& options, const WaiterLog& log, uint32_t& exit_code) {
    const std::string suffix = NowStamp() + "-" + std::to_string(::getpid());
    const std::string new_folder = options.instdir + ".new-" + suffix;
    const std::string old_folder = options.instdir + ".old-" + suffix;
    std::string error;
    if (!UnpackArchiveInto(fd, new_folder, error)) {
        log.Write("the update could not be unpacked: " + error);
        std::error_code ignored;
        std::filesystem::remove_all(new_folder, ignored);
        exit_code = 1;
        return WaiterResult::InstallerFailed;
    }
    if (!SwapProgramFolder(options.instdir, new_folder, old_folder, error)) {
        log.Write("the update could not be put in place: " + error);
        std::error_code ignored;
        std::filesystem::remove_all(new_folder, ignored);
        exit_code = 2;
        return WaiterResult::InstallerFailed;
    }
    log.Write("the update is in place in " + options.instdir + " (the old one is kept as " + old_folder + ")");
    return WaiterResult::Installed;
}

}  // namespace

int RunWaiter(const std::vector<std::string>& given, const WaiterLimits& limits) {
    // "--size=123" is "--size 123"; the player's own arguments after "--" stay as they are.
    const std::vector<std::string> arguments = SplitOptionValues(WaiterCommandLine(), given);
    WaiterOptions options;
    std::string message;
    if (const auto answer = WaiterInfoAnswer(arguments)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    if (!ParseWaiterArguments(arguments, options, message)) {
        std::fprintf(stderr, "%s\n", WaiterRefusalLine(message).c_str());
        return kExitBadArguments;
    }
    const WaiterLog log(FolderOf(options.result) + "/update_waiter.log");

    log.Write("waiting for the player (pid " + std::to_string(options.wait_pid) + ") to end");
    const bool player_ended = WaitForPlayerEnd(options.wait_pid, limits.player_wait);
    WaiterResult outcome = WaiterResult::PlayerStillRunning;
    uint32_t exit_code = 0;
    if (player_ended) {
        const int fd = OpenArchive(options.installer);
        if (IsAnnounced(fd, options)) {
            log.Write("the installer is the one announced");
            outcome = Install(fd, options, log, exit_code);
        } else {
            log.Write("the installer is NOT the one announced: it is not run");
            outcome = WaiterResult::VerifyFailed;
        }
        if (fd >= 0) ::close(fd);
    }

    const bool reopen_permitted = player_ended && outcome != WaiterResult::InstallerTimeout;
    const bool reopen = reopen_permitted && options.reopen;
    const std::string line = BuildResultLine(outcome, exit_code, options, reopen);
    log.Write(line);
    if (!ReplaceFileDurably(options.result, line + "\n", FileAccess::OwnerOnly).Succeeded())
        log.Write("the result could not be written");

    if (reopen) {
        std::vector<std::string> argv{options.relaunch};
        argv.insert(argv.end(), options.player_args.begin(), options.player_args.end());
        const DetachedStart start = StartDetachedProcess(argv, FolderOf(options.relaunch));
        if (start.started) log.Write("the player started again (pid " + std::to_string(start.pid) + ")");
        else
            log.Write("the player could not start again: " + start.error);
    } else if (reopen_permitted) {
        log.Write("the player is not started again (--no-reopen)");
    }
    return 0;
}
