/*
 * Wraps loopback TCP streams and a wake pipe for threads that wait in poll. ListenOnLoopback
 * yields a listener and AcceptLoopbackClient takes streams from it; both leave their sockets
 * non-blocking, so a caller waits in WaitForSockets and then reads or sends what is possible.
 * WriteToSocketWithin is the exception that waits by itself, up to a deadline. SocketWakePipe lets
 * another thread end a wait, after which the waiting side must drain it. TcpSocket owns its
 * descriptor, with -1 standing for none.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// Reads errno, so it has to run before another system call can change it.
std::string SystemErrorText() { return std::strerror(errno); }

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Waits for `events` on one descriptor; false on timeout or error.
bool WaitForEvent(int descriptor, short events, int timeoutMs) {
    pollfd entry{descriptor, events, 0};
    for (;;) {
        int ready = ::poll(&entry, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        // An error or hang-up reported without the awaited event counts as failure, so a writer
        // does not go on to a dead peer.
        return ready > 0 && (entry.revents & events) != 0;
    }
}

}  // namespace

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // Without this test a move onto itself would close the socket and lose it.
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

void TcpSocket::Close() {
    // The member becomes -1 as the descriptor is handed to close, so a second Close or the
    // destructor cannot close a number the system has since given to something else.
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

bool ListenOnLoopback(uint16_t port, TcpSocket& listener, uint16_t& boundPort, std::string& error) {
    // Non-blocking, so an accept after a client that vanished meanwhile never stalls.
    TcpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The socket stays in a local object until everything has succeeded: each early return closes
    // it and leaves the caller's listener and port untouched.
    if (!socket.IsOpen()) {
        error = "could not create a socket: " + SystemErrorText();
        return false;
    }
    // Reuse of an address in TIME_WAIT only; SO_REUSEPORT would let a second
    // process share the port and steal connections.
    int on = 1;
    ::setsockopt(socket.Descriptor(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = LoopbackAddress(port);
    if (::bind(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = "could not bind 127.0.0.1:" + std::to_string(port) + ": " + SystemErrorText() +
                "; close the program using the port or choose another one";
        return false;
    }
    // A crowd's connects wait here whole while every seat is taken: in a short
    // backlog the system drops their handshakes and they retry only seconds later.
    if (::listen(socket.Descriptor(), SOMAXCONN) != 0) {
        error = "could not listen on 127.0.0.1:" + std::to_string(port) + ": " + SystemErrorText();
        return false;
    }
    // The call overwrites the address with the one really bound. When port 0 was asked for, this
    // is where the system's choice becomes known.
    socklen_t length = sizeof address;
    if (::getsockname(socket.Descriptor(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "could not read the bound port: " + SystemErrorText();
        return false;
    }
    boundPort = ntohs(address.sin_port);
    listener = std::move(socket);
    return true;
}

bool AcceptLoopbackClient(const TcpSocket& listener, TcpSocket& client) {
    for (;;) {
        // An accepted socket does not inherit the listener's flags on Linux, so both are asked for
        // again.
        int descriptor = ::accept4(listener.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0 && errno == EINTR) continue;
        if (descriptor < 0) return false;
        // A request is answered by one or more writes at once; the last short
        // piece of a long answer must not wait for the reader's delayed ack.
        int on = 1;
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The move closes whatever stream the caller's object held before.
        client = TcpSocket(descriptor);
        return true;
    }
}

void ShutdownSocket(const TcpSocket& socket) {
    if (socket.IsOpen()) ::shutdown(socket.Descriptor(), SHUT_RDWR);
}

// `count` is set only on Data. The capacity must be above 0, because a read of 0 bytes returns 0
// and would look like a closed peer.
SocketReadStatus ReadSomeFromSocket(const TcpSocket& socket, char* buffer, std::size_t capacity, std::size_t& count) {
    for (;;) {
        ssize_t got = ::recv(socket.Descriptor(), buffer, capacity, 0);
        if (got < 0 && errno == EINTR) continue;
        // Nothing waiting is reported as Data with a count of 0, which keeps it apart from Closed,
        // the peer's orderly end.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            count = 0;
            return SocketReadStatus::Data;
        }
        if (got < 0) return SocketReadStatus::Failed;
        if (got == 0) return SocketReadStatus::Closed;
        count = static_cast<std::size_t>(got);
        return SocketReadStatus::Data;
    }
}

bool WriteToSocketWithin(const TcpSocket& socket, std::string_view data, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!data.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The time left is worked out afresh for each piece, so a peer that takes a little at a
        // time cannot renew the allowance. A negative rest stops here and never reaches poll,
        // where it would mean waiting without end.
        if (left < 0 || !WaitForEvent(socket.Descriptor(), POLLOUT, static_cast<int>(left))) return false;
        ssize_t sent = ::send(socket.Descriptor(), data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket's room can be gone again between the poll and the send; the loop then waits
        // anew with the time that remains.
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

SocketWakePipe::SocketWakePipe() {
    int ends[2];
    // If the pipe cannot be made, both ends stay -1: Signal and Drain do nothing, and poll skips a
    // negative descriptor, so waits still end by socket or timeout. Both ends are non-blocking so
    // that neither a full pipe stalls Signal nor an empty one Drain.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
    }
}

SocketWakePipe::~SocketWakePipe() {
    if (readEnd_ >= 0) ::close(readEnd_);
    if (writeEnd_ >= 0) ::close(writeEnd_);
}

void SocketWakePipe::Signal() {
    if (writeEnd_ < 0) return;
    char byte = 1;
    // A full pipe already holds a wake; nothing more to do.
    [[maybe_unused]] ssize_t ignored = ::write(writeEnd_, &byte, 1);
}

void SocketWakePipe::Drain() {
    char bytes[64];
    // Reads until the pipe is empty, so any number of signals sent before this add up to one wake.
    while (readEnd_ >= 0 && ::read(readEnd_, bytes, sizeof bytes) > 0) {}
}

bool SendWithoutWaiting(const TcpSocket& socket, std::string_view data, std::size_t& sent) {
    sent = 0;
    for (;;) {
        const ssize_t got = ::send(socket.Descriptor(), data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (got >= 0) {
            sent = static_cast<std::size_t>(got);
            return true;
        }
        if (errno == EINTR) continue;
        // A full send buffer returns true with `sent` still 0; the caller keeps the data and tries
        // again once the socket is writable.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool SendLineWithoutWaiting(const TcpSocket& socket, std::string_view text, std::size_t& sent) {
    sent = 0;
    char newline = '\n';
    // The count covers both parts. For a text of 5 bytes, 6 means the whole line went and 5 means
    // that the newline is still owed. The const_cast is needed only because iovec has no const
    // form; sending does not write to the text.
    iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {&newline, 1}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    for (;;) {
        const ssize_t got = ::sendmsg(socket.Descriptor(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (got >= 0) {
            sent = static_cast<std::size_t>(got);
            return true;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool WaitForSockets(std::vector<SocketWatch>& watches, SocketWakePipe& wake, int timeoutMs) {
    std::vector<pollfd> entries;
    entries.reserve(watches.size() + 1);
    for (const SocketWatch& watch : watches) {
        const short events = static_cast<short>((watch.read ? POLLIN : 0) | (watch.write ? POLLOUT : 0));
        entries.push_back({watch.socket->Descriptor(), events, 0});
    }
    // The wake pipe goes last, so entry i belongs to watch i and back() is the pipe.
    entries.push_back({wake.ReadDescriptor(), POLLIN, 0});
    int ready;
    do {
        ready = ::poll(entries.data(), entries.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    for (std::size_t i = 0; i < watches.size(); ++i) {
        // After a timeout or a failed poll each flag is cleared, so none survives from an earlier
        // wait.
        const short got = ready > 0 ? entries[i].revents : 0;
        // poll reports hang-ups and errors even when they were not asked for, so a watch with
        // `read` off can still come back readable; the next read then tells what happened.
        watches[i].readable = (got & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        watches[i].writable = (got & POLLOUT) != 0;
    }
    // The pipe is not emptied here. Until the caller drains it, the next wait returns at once.
    return ready > 0 && entries.back().revents != 0;
}
