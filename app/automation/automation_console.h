#pragma once
// The console panel's road into the automation dispatcher: lines typed there
// wait in a short queue and are answered into a ring the panel shows, never
// on the socket. Safe to use from any thread.
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

inline constexpr std::size_t kConsoleQueueLimit = 64;
inline constexpr std::size_t kConsoleAnswerLimit = 256;

class AutomationConsole {
public:
    // Queues a typed line; false (nothing queued) while 64 lines wait.
    bool Submit(std::string line);
    // Moves the oldest waiting line into `line`; false when none waits.
    bool TakeLine(std::string& line);
    // Keeps an answer, dropping the oldest when 256 are held.
    void PushAnswer(std::string answer);
    // The answers held, oldest first.
    std::vector<std::string> Answers() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::deque<std::string> answers_;
};
