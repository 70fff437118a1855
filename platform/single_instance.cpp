#include "platform/single_instance.h"

#include "platform/folders.h"
#include "platform/private_folder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(2);
constexpr char kAcknowledgement[] = "ok\n";

std::string ErrnoText() { return std::system_category().message(errno); }

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool SuffixIsSafe(const std::string& suffix) {
    if (suffix.empty() || suffix.size() > 64) return false;
    for (char c : suffix) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!safe) return false;
    }
    return true;
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerIsSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Waits until `fd` is readable or writable (`events`), the deadline passes or
// the stop descriptor fires. True only for the first.
bool WaitFor(int fd, short events, Clock::time_point deadline, int stop_fd) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
        const int ready = ::poll(fds, stop_fd >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if (stop_fd >= 0 && (fds[1].revents & POLLIN)) return false;
        return true;
    }
}

// Reads until the peer closes its side. False on a deadline, stop, error or
// more than `max_bytes`.
bool ReadToEnd(int fd, std::size_t max_bytes, Clock::time_point deadline, int stop_fd, std::string& data) {
    char buffer[16384];
    for (;;) {
        if (!WaitFor(fd, POLLIN, deadline, stop_fd)) return false;
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (data.size() + static_cast<std::size_t>(got) > max_bytes) return false;
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteAll(int fd, const std::string& data, Clock::time_point deadline, int stop_fd) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        if (!WaitFor(fd, POLLOUT, deadline, stop_fd)) return false;
        const ssize_t put = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put < 0) return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

// The wire form: every path followed by one NUL byte. Paths on Linux may hold
// any byte but NUL (new lines, invalid UTF-8), so no text framing is needed.
bool ParsePathList(const std::string& data, std::vector<std::string>& paths) {
    if (!data.empty() && data.back() != '\0') return false;
    for (std::size_t start = 0; start < data.size();) {
        const std::size_t end = data.find('\0', start);
        paths.emplace_back(data, start, end - start);
        if (paths.size() > kHandOffMaxPaths) return false;
        start = end + 1;
    }
    return true;
}

// Takes the lock file without following links; it must be the user's own file.
int TakeInstanceLock(const std::string& lock_path, std::string& error) {
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "The single-instance lock " + lock_path + " cannot be opened (" + ErrnoText() + ").";
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error = "The single-instance lock " + lock_path + " is not a file of this user.";
        CloseFd(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "Another player already holds the single-instance lock " + lock_path + "."
                                     : "The single-instance lock " + lock_path + " cannot be taken (" + ErrnoText() + ").";
        CloseFd(fd);
        return -1;
    }
    return fd;
}

// Holding the lock, whatever socket is left at the path belongs to a player
// that died: remove it. Anything that is not a socket is left for the user.
bool RemoveStaleSocket(const std::string& socket_path, std::string& error) {
    struct stat info {};
    if (::lstat(socket_path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = "The path " + socket_path + " cannot be examined (" + ErrnoText() + ").";
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        error = "The path " + socket_path + " is in the way of the single-instance socket and is not a socket.";
        return false;
    }
    if (::unlink(socket_path.c_str()) != 0) {
        error = "The stale single-instance socket " + socket_path + " cannot be removed (" + ErrnoText() + ").";
        return false;
    }
    return true;
}

int ListenAt(const std::string& socket_path, std::string& error) {
    sockaddr_un address{};
    if (!FillSocketAddress(socket_path, address)) {
        error = "The single-instance socket path " + socket_path + " is too long.";
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        error = "The single-instance socket " + socket_path + " cannot listen (" + ErrnoText() + ").";
        CloseFd(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string DefaultSingleInstanceSuffix() {
    const std::string chosen = GetEnvironmentValue({}, "QJ_INSTANCE_NAME_SUFFIX");
    if (!chosen.empty()) return chosen;
    std::string suffix = "u" + std::to_string(::geteuid());
    const std::string session = GetEnvironmentValue({}, "XDG_SESSION_ID");
    if (!session.empty() && SuffixIsSafe(suffix + "-" + session)) suffix += "-" + session;
    return suffix;
}

bool FindSingleInstancePlace(const std::string& suffix, SingleInstancePlace& place, std::string& error) {
    if (!SuffixIsSafe(suffix)) {
        error = "The single-instance name suffix \"" + suffix +
                "\" is not usable; use up to 64 letters, digits, '-', '_' or '.'.";
        return false;
    }
    const std::string runtime = GetEnvironmentValue({}, "XDG_RUNTIME_DIR");
    const std::string folder = !runtime.empty() && runtime.front() == '/'
                                   ? runtime + "/dovrane-review"
                                   : "/tmp/dovrane-review-" + std::to_string(::geteuid());
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    place.folder = folder;
    place.socket_path = folder + "/DovraneReview-" + suffix + ".sock";
    place.lock_path = folder + "/DovraneReview-" + suffix + ".lock";
    return true;
}

HandOffOutcome SendFilesToRunningPlayer(const SingleInstancePlace& place, const std::vector<std::string>& paths,
                                        std::string& error) {
    std::string payload;
    for (const std::string& path : paths) {
        if (path.find('\0') != std::string::npos) {
            error = "A launch path holds a NUL byte and cannot be handed over.";
            return HandOffOutcome::Failed;
        }
        payload += path;
        payload += '\0';
    }
    if (payload.size() > kHandOffMaxBytes || paths.size() > kHandOffMaxPaths) {
        error = "The launch's file list is too large to hand over (at most " + std::to_string(kHandOffMaxPaths) +
                " paths and " + std::to_string(kHandOffMaxBytes) + " bytes).";
        return HandOffOutcome::Failed;
    }

    sockaddr_un address{};
    if (!FillSocketAddress(place.socket_path, address)) {
        error = "The single-instance socket path " + place.socket_path + " is too long.";
        return HandOffOutcome::Failed;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "No socket for the single-instance hand-off (" + ErrnoText() + ").";
        return HandOffOutcome::Failed;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        const int failure = errno;
        CloseFd(fd);
        if (failure == ENOENT || failure == ECONNREFUSED) return HandOffOutcome::NoRunningPlayer;
        error = "The running player cannot be reached (" + std::system_category().message(failure) + ").";
        return HandOffOutcome::Failed;
    }
    if (!PeerIsSameUser(fd)) {
        CloseFd(fd);
        error = "The single-instance socket " + place.socket_path + " is served by another user; nothing was sent.";
        return HandOffOutcome::Failed;
    }

    const auto deadline = Clock::now() + kDeadline;
    std::string answer;
    const bool sent = WriteAll(fd, payload, deadline, -1) && ::shutdown(fd, SHUT_WR) == 0;
    const bool answered = sent && ReadToEnd(fd, 64, deadline, -1, answer);
    CloseFd(fd);
    if (answered && answer == kAcknowledgement) return HandOffOutcome::Delivered;
    error = "The running player did not acknowledge the hand-off" + (answer.empty() ? std::string(".") : ": " + answer);
    return HandOffOutcome::Failed;
}

SingleInstanceServer::~SingleInstanceServer() { Stop(); }

bool SingleInstanceServer::Start(const SingleInstancePlace& place, std::function<void()> on_received,
                                 std::string& error) {
    if (IsRunning()) {
        error = "The single-instance server already runs.";
        return false;
    }
    lock_fd_ = TakeInstanceLock(place.lock_path, error);
    if (lock_fd_ < 0) return false;
    if (!RemoveStaleSocket(place.socket_path, error) || (listen_fd_ = ListenAt(place.socket_path, error)) < 0) {
        CloseFd(lock_fd_);
        return false;
    }
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_fd_ < 0) {
        error = "The single-instance server cannot make its stop signal (" + ErrnoText() + ").";
        ::unlink(place.socket_path.c_str());
        CloseFd(listen_fd_);
        CloseFd(lock_fd_);
        return false;
    }
    place_ = place;
    on_received_ = std::move(on_received);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void SingleInstanceServer::Stop() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof(one));
    thread_.join();
    ::unlink(place_.socket_path.c_str());
    CloseFd(listen_fd_);
    CloseFd(stop_fd_);
    CloseFd(lock_fd_);
}

void SingleInstanceServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) return;
        const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) continue;
        ServeOneClient(client);
        ::close(client);
    }
}

void SingleInstanceServer::ServeOneClient(int client_fd) {
    if (!PeerIsSameUser(client_fd)) return;  // closed without an answer
    const auto deadline = Clock::now() + kDeadline;
    std::string data;
    std::vector<std::string> paths;
    if (!ReadToEnd(client_fd, kHandOffMaxBytes, deadline, stop_fd_, data) || !ParsePathList(data, paths)) {
        WriteAll(client_fd, "error: the file list is malformed or too large\n", deadline, stop_fd_);
        return;
    }
    if (!paths.empty()) {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        queue_.push_back(std::move(paths));
    }
    // Wake the loop before acknowledging, so the list is visible to it by the
    // time the sender ends.
    if (on_received_) on_received_();
    WriteAll(client_fd, kAcknowledgement, deadline, stop_fd_);
}

bool SingleInstanceServer::TakeHandedOverFiles(std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    if (queue_.empty()) return false;
    paths = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

std::vector<std::vector<std::string>> SingleInstanceServer::TakeAllHandedOverFiles() {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    std::vector<std::vector<std::string>> all(std::make_move_iterator(queue_.begin()),
                                              std::make_move_iterator(queue_.end()));
    queue_.clear();
    return all;
}
