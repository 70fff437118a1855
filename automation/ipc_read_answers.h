#pragma once
// Answers that the main loop publishes for requests that only read, which
// the server's thread gives at once from the published text instead of
// waking the loop and waiting for its turn: on a busy machine a turn that
// draws a frame takes hundreds of milliseconds. Only a command alone
// ({"cmd":"status"}) is answered this way; a request with other members, or
// one sent behind a line its client still waits on, goes to the loop.
//
// What holds: an answer given from here is the one the loop would have given
// the line at a point of one of its turns where it answers reads, and
// whatever any client was told since on this channel is in it. The loop
// publishes before it sleeps and, for what was withdrawn during the turn,
// once the turn's state is settled before its frame is drawn, and as it
// answers a lone read handed to it (the withdrawn ones with it). What it
// published stays given through later turns until the server withdraws it:
// as it hands the loop a line (any client's), and before it sends an event
// or an answer finished off the loop. A withdrawal waits for an answer being
// given from here to be queued, so none taken before it reaches a client
// after what follows it. The changes a turn makes untold (a key, a pointer's
// drag, a worker's picture) show in the next publication: each answer given
// here wakes the loop to publish afresh, and an answer older than
// kIpcReadAnswerLife is not given, so a lone ask after a long rest waits for
// the loop. A count of frames read from here may thus lag a turn under way;
// a "status" with a member of its own is answered in a turn begun after it.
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

    // Any thread; the text must not change while published. It replaces the
    // command's last answer, which stays given until then.
    void Publish(const std::string& command, std::shared_ptr<const std::string> answer, Clock::time_point now);
    // Waits for an answer being given (see Give) to be handed over.
    void WithdrawAll();
    bool Published(const std::string& command) const;
    // Whether the last withdrawal took the command's answer back (it was
    // published until then).
    bool WithdrawnLast(const std::string& command) const;

    // The server's thread: `give` called with the published answer to a
    // line of the command alone before any withdrawal can end; false (and
    // `give` not called) when none is found or `give` declines it. Asking a
    // command notes it as wanted, answered or not.
    template <typename Hand>
    bool Give(std::string_view line, Clock::time_point now, Hand give) {
        std::lock_guard giving(giving_);
        const std::shared_ptr<const std::string> answer = AnswerTo(line, now);
        return answer && give(*answer);
    }

    // Whether a fresh answer is wanted before the loop sleeps: it was asked
    // since it was last published, or within `recent` of `now`. The first
    // call makes the command one this store answers.
    bool Wanted(const std::string& command, Clock::time_point now, Clock::duration recent);

private:
    // The published answer to the line, or null; only under `giving_`, so
    // no answer found before a withdrawal is handed over after it.
    std::shared_ptr<const std::string> AnswerTo(std::string_view line, Clock::time_point now);

    struct Entry {
        std::shared_ptr<const std::string> answer;
        Clock::time_point published{};
        Clock::time_point asked{};
        bool asked_since_published = false;
        bool withdrawn_last = false;
    };
    std::mutex giving_;  // before mutex_
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> entries_;
};

// The command of a request line that holds nothing but its "cmd" string;
// empty for any other line. Long lines are never such a request.
std::string LoneCommandOf(std::string_view line);
