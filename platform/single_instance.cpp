/*
 * Lets one process hold a per-user place through a file lock and answer lines of text that other
 * processes send over a Unix socket next to it. FindSingleInstancePlace yields the paths,
 * InstanceLock takes the lock, and only then may ChannelListener start, because starting removes
 * whatever socket is left there. The listener's thread serves one client at a time, while
 * ExchangeChannelLine is the client's side. Reading, writing and draining all wait through
 * WaitFor, which ends them at a deadline or, on the listener's side, when the stop descriptor
 * fires.
 */
#include "platform/single_instance.h"

#include "platform/folders.h"
#include "platform/private_folder.h"
#include "platform/threads.h"
#include "platform/error_text.h"

#include <cerrno>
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

constexpr std::size_t kReadPiece = 4096;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The word becomes part of a file name, so letters and digits alone pass: "c2" is accepted, while
// an empty text or one with a slash or a dot is not.
bool IsPlainWord(const std::string& text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit as well: with Linux's 108-byte field, a path of 107 bytes is
    // the longest accepted.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The kernel supplies these credentials, not the peer's messages. A failed query counts as another
// user.
bool PeerIsSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int MillisecondsLeft(ChannelClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChannelClock::now()).count();
    // Part of a millisecond is cut off, so 0.9 ms left counts as expired. The cap keeps a distant
    // deadline within the int that poll takes.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until `fd` is ready for `events`, the deadline passes or the stop
// descriptor fires. True only for the first.
bool WaitFor(int fd, short events, ChannelClock::time_point deadline, int stop_fd) {
    for (;;) {
        const int left = MillisecondsLeft(deadline);
        if (left <= 0) return false;
        pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
        const int ready = ::poll(fds, stop_fd >= 0 ? 2 : 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // Stop wins when both descriptors are ready. A hang-up or error on the first one still
        // returns true, and the caller's next recv or send then reports it.
        if (stop_fd >= 0 && (fds[1].revents & POLLIN)) return false;
        return true;
    }
}

// Holding the lock, whatever socket is left at the path belongs to a player
// that died: remove it. Anything that is not a socket is left for the user.
bool RemoveStaleSocket(const std::string& socket_path, std::string& error) {
    struct stat info {};
    // lstat examines a symbolic link itself, so a link to a socket is not taken for one.
    if (::lstat(socket_path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = "The path " + socket_path + " cannot be examined (" + ErrnoMessage(errno) + ").";
        return false;
    }
    if (!S_ISSOCK(info.st_mode)) {
        error = "The path " + socket_path + " is in the way of the single-instance socket and is not a socket.";
        return false;
    }
    if (::unlink(socket_path.c_str()) != 0) {
        error = "The stale single-instance socket " + socket_path + " cannot be removed (" + ErrnoMessage(errno) + ").";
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
    // bind creates the socket file and chmod narrows its mode before listen, so no client can
    // connect while the wider mode stands.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        error = "The single-instance socket " + socket_path + " cannot listen (" + ErrnoMessage(errno) + ").";
        CloseFd(fd);
        return -1;
    }
    return fd;
}

// Throws away what the client still sends, until it closes its end.
void Drain(int fd, ChannelClock::time_point deadline, int stop_fd) {
    char buffer[256];
    while (WaitFor(fd, POLLIN, deadline, stop_fd)) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return;
    }
}

// Connects until the deadline: a missing or refused socket is tried again
// every 50 ms, since a starting player may not listen yet.
int ConnectUntil(const sockaddr_un& address, ChannelClock::time_point deadline, ChannelExchange& result) {
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
        // Saved first, because closing the descriptor may change errno.
        const int failure = errno;
        CloseFd(fd);
        // Waiting does not cure a permission refusal, so it ends the attempts at once.
        if (failure == EACCES || failure == EPERM) {
            result.outcome = ChannelExchange::Outcome::UserRefused;
            return -1;
        }
        // The pause is cut to the time left: with 120 ms to go and immediate refusals, the pauses
        // are about 50, 50 and 20 ms. One attempt is made even when the deadline has already
        // passed.
        const int left = MillisecondsLeft(deadline);
        if (left <= 0) return -1;
        ::usleep(static_cast<useconds_t>(std::min(left, 50)) * 1000);
    }
}

}  // namespace

std::string SingleInstanceChannelName(const std::string& test_suffix) {
    const std::string session_id = GetEnvironmentValue({}, "XDG_SESSION_ID");
    // User 1000 in session 3 gets a name ending in "-u1000-3"; without a usable session id the
    // last part is "0".
    std::string name = "DovraneReview-u" + std::to_string(::geteuid()) + "-" +
                       (IsPlainWord(session_id) ? session_id : std::string("0"));
    if (!test_suffix.empty()) name += "-test-" + test_suffix;
    return name;
}

bool FindSingleInstancePlace(const std::string& channel_name, SingleInstancePlace& place, std::string& error) {
    const std::string folder = UserRuntimeFolder();
    const PrivateFolderCheck check = EnsurePrivateFolder(folder);
    if (!check.usable) {
        error = check.problem;
        return false;
    }
    place.folder = folder;
    place.socket_path = folder + "/" + channel_name + ".sock";
    place.lock_path = folder + "/" + channel_name + ".lock";
    return true;
}

bool InstanceLock::TryAcquire(const SingleInstancePlace& place, std::string& error) {
    Close();
    int fd = ::open(place.lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "The single-instance lock " + place.lock_path + " cannot be opened (" + ErrnoMessage(errno) + ").";
        return false;
    }
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that gets locked,
    // whatever the path names later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error = "The single-instance lock " + place.lock_path + " is not a file of this user.";
        CloseFd(fd);
        return false;
    }
    // The kernel drops this lock when its last descriptor closes, also when the process dies, so a
    // leftover lock file does not block the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? "another player holds the place"
                    : "The single-instance lock " + place.lock_path + " cannot be taken (" + ErrnoMessage(errno) + ").";
        CloseFd(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

// Closing gives up the lock but leaves the file. If it were removed, two processes could each lock
// a different file under the same name.
void InstanceLock::Close() { CloseFd(fd_); }

ChannelRead ReadChannelLine(int fd, std::size_t max_bytes, ChannelClock::time_point deadline, int stop_fd,
                            std::string& line) {
    std::string buffer;
    char piece[kReadPiece];
    for (;;) {
        // Ends a sender that never sends a newline: with a limit of 10, 11 bytes without one stop
        // here before more is read.
        if (buffer.size() > max_bytes) return ChannelRead::TooLong;
        // A stop request is reported as TimedOut too.
        if (!WaitFor(fd, POLLIN, deadline, stop_fd)) return ChannelRead::TimedOut;
        const ssize_t got = ::recv(fd, piece, sizeof(piece), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return ChannelRead::Closed;
        const std::size_t scanned = buffer.size();
        buffer.append(piece, static_cast<std::size_t>(got));
        // The earlier bytes are known to hold no newline, so only the new piece is searched.
        const std::size_t end = buffer.find('\n', scanned);
        if (end == std::string::npos) continue;
        // Whatever arrived after the newline is dropped with the buffer, so a second call cannot
        // return it.
        line.assign(buffer, 0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line.size() > max_bytes ? ChannelRead::TooLong : ChannelRead::Line;
    }
}

bool WriteChannelText(int fd, const std::string& text, ChannelClock::time_point deadline, int stop_fd) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        if (!WaitFor(fd, POLLOUT, deadline, stop_fd)) return false;
        const std::size_t piece = std::min<std::size_t>(text.size() - sent, 65536);
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE. send may
        // take less than offered, hence the running count.
        const ssize_t put = ::send(fd, text.data() + sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

bool ChannelListener::Start(const SingleInstancePlace& place, std::chrono::milliseconds timeout,
                            std::function<void(const ChannelConnection&)> serve, std::string& error) {
    Stop();
    if (!RemoveStaleSocket(place.socket_path, error) || (listen_fd_ = ListenAt(place.socket_path, error)) < 0)
        return false;
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_fd_ < 0) {
        error = "The single-instance server cannot make its stop signal (" + ErrnoMessage(errno) + ").";
        ::unlink(place.socket_path.c_str());
        CloseFd(listen_fd_);
        return false;
    }
    // These are set before the thread starts, since Serve reads them without a lock.
    place_ = place;
    timeout_ = timeout;
    serve_ = std::move(serve);
    // Not a pool job: it waits in poll on the channel for the whole run.
    thread_ = std::thread([this] {
        SetCurrentThreadName("qj-single-inst");
        Serve();
    });
    return true;
}

// Must not be called from within serve_, as the thread would then be joining itself.
void ChannelListener::Stop() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    // Nobody reads the eventfd back, so it stays readable and ends both the poll in Serve and any
    // channel wait that a served client is in.
    [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof(one));
    // The descriptors are closed only after the join; otherwise the thread could go on using
    // numbers already given to other files.
    thread_.join();
    ::unlink(place_.socket_path.c_str());
    CloseFd(listen_fd_);
    CloseFd(stop_fd_);
}

void ChannelListener::Serve() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) return;
        int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        // A connection that could not be accepted, for example for want of descriptors, can keep
        // poll ready, so a short pause prevents a busy loop.
        if (client < 0) {
            ::usleep(10000);
            continue;
        }
        // Connections from other users are handed over as well, with the result of the check, so
        // serve_ has to look at it.
        ChannelConnection connection{client, PeerIsSameUser(client), ChannelClock::now() + timeout_, stop_fd_};
        serve_(connection);
        // On Linux, closing a Unix socket with unread input gives the peer a connection reset
        // instead of an orderly end. Draining keeps to the connection's own deadline, so a client
        // that stays open cannot hold the thread in it for longer.
        Drain(client, connection.deadline, stop_fd_);
        CloseFd(client);
    }
}

ChannelExchange ExchangeChannelLine(const SingleInstancePlace& place, const std::string& line,
                                    std::chrono::milliseconds timeout) {
    ChannelExchange result;
    sockaddr_un address{};
    if (!FillSocketAddress(place.socket_path, address)) return result;
    int fd = ConnectUntil(address, ChannelClock::now() + timeout, result);
    if (fd < 0) return result;
    // Checked before anything is sent, so the line does not reach a server run by another user.
    if (!PeerIsSameUser(fd)) {
        CloseFd(fd);
        result.outcome = ChannelExchange::Outcome::OtherUser;
        return result;
    }
    // Connecting had a deadline of its own, so a call with 2000 ms may take about 4000 ms in all.
    const auto deadline = ChannelClock::now() + timeout;
    // The text goes out exactly as given; a caller whose server reads by lines must include the
    // newline.
    const bool written = WriteChannelText(fd, line, deadline, -1);
    // Read also after a failed write: the server may have answered a refusal.
    const bool answered = ReadChannelLine(fd, kChannelAnswerMaxBytes, deadline, -1, result.answer) == ChannelRead::Line;
    CloseFd(fd);
    // An answer counts even when the write failed; the write's result matters only when no whole
    // line came back.
    if (answered) result.outcome = ChannelExchange::Outcome::Answered;
    else
        result.outcome = written ? ChannelExchange::Outcome::NoAnswer : ChannelExchange::Outcome::NotSent;
    return result;
}
