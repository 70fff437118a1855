#pragma once
// What the single-instance channel says: one JSON request line from a later
// launch ({"cmd":"open-files","files":[...]} or {"cmd":"open-link","link":...})
// and one JSON answer line from the primary player, which queues every
// accepted batch for its main loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/single_instance.h"

namespace SingleInstance {

inline constexpr std::size_t kMaxFilesPerRequest = 256;
inline constexpr std::size_t kMaxPathBytes = 32767;
inline constexpr std::size_t kMinLinkBytes = 14;
inline constexpr std::size_t kMaxLinkBytes = 16384;
inline constexpr std::chrono::milliseconds kExchangeTimeout{2000};

using Batch = std::vector<std::string>;

// The server's judgement of one request line.
struct Verdict {
    bool accepted = false;
    std::string error;               // the refusal text when not accepted
    std::vector<std::string> files;  // kept paths, or the one link
    uint64_t ignored = 0;
};

// Checks one request line. `path_check` says whether an absolute path may be
// opened; paths that are empty, too long, hold a NUL, are relative or fail the
// check are ignored, not refused.
Verdict Handle(const std::string& line, const std::function<bool(const std::string&)>& path_check);

// True for an absolute path that names a regular file or a folder (links
// followed); FIFOs, devices and sockets are never handed to the player.
bool IsOpenablePath(const std::string& path);

// {"added":N,"ignored":M,"ok":true} or {"error":...,"ok":false}, with a newline.
std::string MakeAnswer(const Verdict& verdict);
std::string MakeClosingAnswer();
std::string MakeOpenFilesRequest(const std::vector<std::string>& paths);
std::string MakeOpenLinkRequest(const std::string& link);

// Whether a text is one of the player's links as far as the channel cares:
// 14 to 16384 bytes, the scheme "dovranereview:" in any letter case, no NUL.
bool PassesLinkCheck(const std::string& link);

enum class Status : int32_t { Accepted = 0, NoChannel = 1, NoAnswer = 2, Refused = 3, Closing = 4 };

struct Result {
    Status status = Status::NoChannel;
    int64_t added = 0;
    int64_t ignored = 0;
    std::string error;
};

Result ParseAnswer(const std::string& line);
// One exchange with the primary player of the place.
Result Send(const SingleInstancePlace& place, const std::string& line, std::chrono::milliseconds timeout);
// The launch's hand-over: one open-files request when there are paths or no
// links at all, then one open-link request per link while every answer so far
// was Accepted. Counts add up; status and error are the latest exchange's.
Result ForwardToRunningPlayer(const SingleInstancePlace& place, const std::vector<std::string>& paths,
                              const std::vector<std::string>& links, std::chrono::milliseconds timeout);

// The primary player's end: serves the socket on "qj-single-inst", answers
// each request and queues accepted batches for the main loop.
class Server {
public:
    struct Config {
        SingleInstancePlace place;
        std::function<void(const std::string&)> log;  // gets "[Instance] ..." lines
        std::function<void()> wake;                   // after each queued batch
        std::chrono::milliseconds timeout = kExchangeTimeout;
        std::function<bool(const std::string&)> path_check = IsOpenablePath;
    };

    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Start(Config config);
    void Stop();
    bool IsRunning() const;
    // From now on accepted requests are answered "closing"; gives back every
    // queued batch, oldest first.
    std::vector<Batch> BeginClosing();
    std::vector<Batch> TakePending();
    // The oldest queued batch; false when none waits or the server closes.
    bool TakeReceived(Batch& batch);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace SingleInstance
