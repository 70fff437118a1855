#pragma once
// The two queues between the console and the automation dispatcher. The
// console posts typed requests; the dispatcher takes them before network lines
// and, while it handles one, sends its answer and event lines back here
// instead of to the socket. The automation server owns the one instance; the
// console reaches it only through its hooks and its per-frame reply drain.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

class IpcConsoleChannel {
public:
    // A console that typed faster than the dispatcher runs must not queue
    // without bound, and a reply queue that nobody drains must not either.
    static constexpr std::size_t kRequestLimit = 64;
    static constexpr std::size_t kReplyLimit = 256;

    // Appends the request while fewer than kRequestLimit wait; false otherwise.
    bool PostRequest(std::string request);
    // The oldest waiting request; false when none waits.
    bool TakeRequest(std::string& request);
    // Appends a reply line, dropping the oldest first when kReplyLimit wait.
    void PostReply(std::string reply);
    // The oldest waiting reply; false when none waits.
    bool TakeReply(std::string& reply);

private:
    std::mutex mutex_;  // guards both queues
    std::deque<std::string> requests_;
    std::deque<std::string> replies_;
};
