#pragma once
// Answers that the main loop publishes between its turns for requests that
// only read. While the loop sleeps nothing it reports changes, so the
// server's thread can answer such a request at once from the published text
// instead of waking the loop and waiting for its turn, which on a busy
// machine is most of what a script waits. Only a command alone
// ({"cmd":"status"}) is answered this way; a request with other members, or
// one sent behind a line its client still waits on, goes to the loop.
//
// The loop withdraws every answer as its turn begins, before anything
// changes, and publishes again before it sleeps; the server withdraws them
// too as it hands the loop a line and before it sends an event or an answer
// finished off the loop (which may tell of a change made while the loop
// slept). So an answer taken from here is the one the loop would have given
// at the end of its last turn, and whatever a client was told since is always
// in it. What workers did since (pictures landed, frames decoded) shows in
// the next one: each answer given here wakes the loop to publish afresh, and
// an answer older than kIpcReadAnswerLife is not given, so a lone ask after a
// long rest waits for the loop.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

inline constexpr std::chrono::milliseconds kIpcReadAnswerLife{1000};

class IpcReadAnswers {
public:
    using Clock = std::chrono::steady_clock;

    // Any thread; the text must not change while published.
    void Publish(const std::string& command, std::shared_ptr<const std::string> answer, Clock::time_point now);
    void Withdraw(const std::string& command);
    void WithdrawAll();

    // The server's thread: the published answer to a line of the command
    // alone, or null. Asking a command notes it as wanted, answered or not.
    std::shared_ptr<const std::string> AnswerTo(std::string_view line, Clock::time_point now);

    // Whether a fresh answer is wanted before the loop sleeps: it was asked
    // since it was last published, or within `recent` of `now`. The first
    // call makes the command one this store answers.
    bool Wanted(const std::string& command, Clock::time_point now, Clock::duration recent);

private:
    struct Entry {
        std::shared_ptr<const std::string> answer;
        Clock::time_point published{};
        Clock::time_point asked{};
        bool asked_since_published = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// The command of a request line that holds nothing but its "cmd" string;
// empty for any other line. Long lines are never such a request.
std::string LoneCommandOf(std::string_view line);
