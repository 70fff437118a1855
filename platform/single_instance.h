#pragma once
// The single-instance channel: the first player of a user listens on a Unix
// socket in a private folder; a later launch of the same user hands its file
// list to it and ends. A lock file held for the whole run says which player is
// the listening one; the kernel drops the lock when that player dies, so a
// socket left behind by a crash is known to be stale and is replaced.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Where the channel of one suffix lives.
struct SingleInstancePlace {
    std::string folder;       // private 0700 folder
    std::string socket_path;  // folder + "/DovraneReview-" + suffix + ".sock"
    std::string lock_path;    // folder + "/DovraneReview-" + suffix + ".lock"
};

// Limits of one hand-off: larger lists are refused whole, never cut.
inline constexpr std::size_t kHandOffMaxBytes = 1024 * 1024;
inline constexpr std::size_t kHandOffMaxPaths = 10000;

// The channel's name suffix: QJ_INSTANCE_NAME_SUFFIX when set (tests, parallel
// players), else "u<uid>" followed by "-<XDG_SESSION_ID>" when that is set.
std::string DefaultSingleInstanceSuffix();

// The folder is "dovrane-review" under $XDG_RUNTIME_DIR, or
// "/tmp/dovrane-review-<uid>" without it; it is made with mode 0700 and
// refused when it is a link, belongs to another user or has another mode.
// The suffix may hold letters, digits, '-', '_' and '.' only.
bool FindSingleInstancePlace(const std::string& suffix, SingleInstancePlace& place, std::string& error);

enum class HandOffOutcome {
    Delivered,        // the running player queued the list
    NoRunningPlayer,  // nobody listens (no socket, or a stale one)
    Failed,           // a player listens but the hand-off did not complete
};

// Sends the paths (any bytes but NUL) to the player listening at the place and
// waits up to two seconds for its acknowledgement. The listening end must run
// as the same user.
HandOffOutcome SendFilesToRunningPlayer(const SingleInstancePlace& place, const std::vector<std::string>& paths,
                                        std::string& error);

// The listening end. One thread accepts connections, checks the peer's user,
// reads one bounded list, queues it and calls the received callback (which
// wakes the main loop). The main loop takes the lists one by one.
class SingleInstanceServer {
public:
    SingleInstanceServer() = default;
    ~SingleInstanceServer();
    SingleInstanceServer(const SingleInstanceServer&) = delete;
    SingleInstanceServer& operator=(const SingleInstanceServer&) = delete;

    // Takes the place's lock (fails when another player holds it), replaces a
    // stale socket and starts listening. `on_received` runs on the channel's
    // thread after each queued list.
    bool Start(const SingleInstancePlace& place, std::function<void()> on_received, std::string& error);
    bool IsRunning() const { return thread_.joinable(); }

    // Stops the thread (bounded by the two-second read deadline), removes the
    // socket and gives up the lock. Queued lists stay to be taken.
    void Stop();

    // Moves the oldest received list out; false when none waits.
    bool TakeHandedOverFiles(std::vector<std::string>& paths);
    // Moves every waiting list out, oldest first.
    std::vector<std::vector<std::string>> TakeAllHandedOverFiles();

private:
    void Serve();
    void ServeOneClient(int client_fd);

    SingleInstancePlace place_;
    std::function<void()> on_received_;
    int lock_fd_ = -1;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    std::thread thread_;
    std::mutex queue_mutex_;
    std::deque<std::vector<std::string>> queue_;
};
