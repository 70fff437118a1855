#pragma once
// Loopback TCP sockets for local tools: a listener that binds 127.0.0.1 only,
// accepted streams, a wait for readiness that a wake pipe can cut short, and
// bounded writes. Nothing here ever listens beyond loopback.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One owned socket descriptor; closed when the object goes. Move-only.
class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(int descriptor) : descriptor_(descriptor) {}
    ~TcpSocket() { Close(); }
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    void Close();

private:
    int descriptor_ = -1;
};

// Binds 127.0.0.1:port (0 lets the system choose) with SO_REUSEADDR, so a
// restarted program gets its port back while the old connections linger, and
// listens. Fills the bound port. False with a sentence when the port cannot be used.
bool ListenOnLoopback(uint16_t port, TcpSocket& listener, uint16_t& boundPort, std::string& error);

// Accepts one waiting client of the listener, its writes sent without
// coalescing delay; false when none could be taken.
bool AcceptLoopbackClient(const TcpSocket& listener, TcpSocket& client);

// Ends both directions of a stream without closing the descriptor, so a
// thread waiting on it wakes and reads the end; safe while others hold it.
void ShutdownSocket(const TcpSocket& socket);

// Outcome of one read.
enum class SocketReadStatus { Data, Closed, Failed };

// Reads what is available, at most `capacity` bytes, into `buffer`; a read
// the system interrupted is retried. `count` holds the bytes read on Data (0
// when a non-blocking socket had nothing after all).
SocketReadStatus ReadSomeFromSocket(const TcpSocket& socket, char* buffer, std::size_t capacity, std::size_t& count);

// Writes all of `data`, waiting at most `timeoutMs` in all for the peer to
// take it. Never raises SIGPIPE. False when the peer is gone or too slow (part
// of the data may then have been sent).
bool WriteToSocketWithin(const TcpSocket& socket, std::string_view data, int timeoutMs);

// A self-pipe that wakes a thread waiting in WaitForSockets.
class SocketWakePipe {
public:
    SocketWakePipe();
    ~SocketWakePipe();
    SocketWakePipe(const SocketWakePipe&) = delete;
    SocketWakePipe& operator=(const SocketWakePipe&) = delete;

    bool IsOpen() const { return readEnd_ >= 0 && writeEnd_ >= 0; }
    // Safe from any thread, any number of times.
    void Signal();
    // Empties the pipe; the waiting side calls it after a wake.
    void Drain();
    int ReadDescriptor() const { return readEnd_; }

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

// Sends what the socket takes now, without waiting. Never raises SIGPIPE.
// `sent` holds the bytes taken (0 when the peer's buffer is full); false when
// the peer is gone or the send failed.
bool SendWithoutWaiting(const TcpSocket& socket, std::string_view data, std::size_t& sent);
// The same for `text` and a newline after it, in one send.
bool SendLineWithoutWaiting(const TcpSocket& socket, std::string_view text, std::size_t& sent);

// One socket of a wait that can watch writing too.
struct SocketWatch {
    const TcpSocket* socket = nullptr;
    bool read = true;       // wait for data (a hang-up or error is always reported as readable)
    bool write = false;     // wait for room to send
    bool readable = false;  // filled by the wait
    bool writable = false;
};

// Waits until one of the sockets is ready as watched, the wake pipe was
// signalled or `timeoutMs` passed (-1 waits without end); fills each watch's
// readable and writable. True when the wake pipe fired.
bool WaitForSockets(std::vector<SocketWatch>& watches, SocketWakePipe& wake, int timeoutMs);
