#pragma once
// The single-instance channel's system side: the first player of a user holds
// a lock file for its whole run and listens on a Unix socket next to it, both
// in a private folder; a later launch of the same user connects and exchanges
// one line each way. The kernel drops the lock when its holder dies, so a
// socket left behind by a crash is known to be stale and is replaced. Both
// ends check the other's user (SO_PEERCRED). What the lines mean is the
// caller's business.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Where the channel of one name lives.
struct SingleInstancePlace {
    std::string folder;       // private 0700 folder
    std::string socket_path;  // folder + "/" + name + ".sock"
    std::string lock_path;    // folder + "/" + name + ".lock"
};

// "DovraneReview-u<uid>-<session>", plus "-test-" and the suffix when one is
// given. The session is XDG_SESSION_ID when it is made of letters and digits,
// else "0": players of one login find each other whatever terminal started
// them.
std::string SingleInstanceChannelName(const std::string& test_suffix);

// The folder is $XDG_RUNTIME_DIR when it is an absolute path, else
// "/tmp/dovrane-review-<uid>" (made with mode 0700). Either must be a real
// folder of this user with mode 0700: a folder someone else made or could
// enter is refused with a plain sentence.
bool FindSingleInstancePlace(const std::string& channel_name, SingleInstancePlace& place, std::string& error);

// The place's lock: whoever holds it is the primary player.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { Close(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True only when this call took the lock; a lock file that is a link or
    // not this user's regular file is never taken (error says why).
    bool TryAcquire(const SingleInstancePlace& place, std::string& error);
    void Close();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

using ChannelClock = std::chrono::steady_clock;

// Line limits of the channel.
inline constexpr std::size_t kChannelRequestMaxBytes = 65536;
inline constexpr std::size_t kChannelAnswerMaxBytes = 4096;

enum class ChannelRead {
    Line = 0,      // a line was read (one trailing CR dropped)
    TooLong = 1,   // more than the maximum before the newline
    Closed = 2,    // the peer closed before a newline, or the read failed
    TimedOut = 3,  // the deadline passed or the stop signal fired
};

// Reads one line from `fd`; bytes after its newline are dropped (a
// connection carries one line). `stop_fd` (an eventfd) may be -1.
ChannelRead ReadChannelLine(int fd, std::size_t max_bytes, ChannelClock::time_point deadline, int stop_fd,
                            std::string& line);
// True when every byte went out before the deadline.
bool WriteChannelText(int fd, const std::string& text, ChannelClock::time_point deadline, int stop_fd);

// One connection as the server met it.
struct ChannelConnection {
    int fd = -1;
    bool same_user = false;  // the client runs as this process's user
    ChannelClock::time_point deadline;
    int stop_fd = -1;
};

// The listening end: one thread ("qj-single-inst") accepts one client at a
// time and hands each connection to `serve`; afterwards it drains what the
// client still sends until it closes or the deadline passes, so the client
// reads its whole answer.
class ChannelListener {
public:
    ChannelListener() = default;
    ~ChannelListener() { Stop(); }
    ChannelListener(const ChannelListener&) = delete;
    ChannelListener& operator=(const ChannelListener&) = delete;

    // Replaces a stale socket (the caller holds the lock) and starts the
    // thread. `timeout` bounds each connection from its accept.
    bool Start(const SingleInstancePlace& place, std::chrono::milliseconds timeout,
               std::function<void(const ChannelConnection&)> serve, std::string& error);
    bool IsRunning() const { return thread_.joinable(); }
    // Ends any wait at once, joins the thread and removes the socket.
    void Stop();

private:
    void Serve();

    SingleInstancePlace place_;
    std::chrono::milliseconds timeout_{2000};
    std::function<void(const ChannelConnection&)> serve_;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    std::thread thread_;
};

// The sending end's outcome of one exchange.
struct ChannelExchange {
    enum class Outcome {
        Answered,     // an answer line arrived
        NoChannel,    // nothing listened before the time-out
        UserRefused,  // the socket cannot be opened by this user
        OtherUser,    // the listening process runs as another user
        NotSent,      // connected, but the line did not go out in time
        NoAnswer,     // sent, but no complete answer line in time
    };
    Outcome outcome = Outcome::NoChannel;
    std::string answer;
};

// Connects (retrying every 50 ms until `timeout`), checks the server's user,
// then writes `line` and reads one answer line of at most 4096 bytes within
// `timeout` more.
ChannelExchange ExchangeChannelLine(const SingleInstancePlace& place, const std::string& line,
                                    std::chrono::milliseconds timeout);
