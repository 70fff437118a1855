// Which connection gives its seat to a newcomer when every seat is taken:
// never one that is talking, first one that reads none of its answers, then
// one that never completed a command, then the one quiet the longest.
#include <algorithm>
#include <tuple>

#include "automation/automation_server.h"
#include "automation/automation_server_client.h"

namespace {

template <typename Client>
std::chrono::steady_clock::time_point LastActive(const Client& client) {
    return std::max(client.lastHeard, client.lastAnswered);
}

}  // namespace

bool IpcServer::ReadsNothingLocked(const Client& client, Clock::time_point now) const {
    return !client.answers.empty() && now - client.answersMovedAt >= limits_.quiet_gives_way;
}

bool IpcServer::MayGiveWay(const Client& client, Clock::time_point now) const {
    if (client.gone.load()) return false;
    std::lock_guard answers(client.answerMutex);
    // It waits for nothing it would read.
    if (ReadsNothingLocked(client, now)) return true;
    // A request on its way or being answered. Half a line is not one: its
    // bytes prove nothing, and its own bound closes it if it stalls.
    if (!client.lines.empty() || client.awaitingAnswer || !client.answers.empty()) return false;
    return now - LastActive(client) >= limits_.quiet_gives_way;
}

std::shared_ptr<IpcServer::Client> IpcServer::QuietestClientLocked(Clock::time_point now) const {
    std::shared_ptr<Client> quietest;
    std::tuple<bool, bool, Clock::time_point> quietestRank;
    for (const auto& client : clients_) {
        if (!MayGiveWay(*client, now)) continue;
        // One that reads nothing goes first, then one that never completed
        // a command; among equals the one quiet the longest.
        bool readsNothing = false;
        {
            std::lock_guard answers(client->answerMutex);
            readsNothing = ReadsNothingLocked(*client, now);
        }
        const auto rank = std::make_tuple(!readsNothing, client->linesHeard > 0, LastActive(*client));
        if (!quietest || rank < quietestRank) {
            quietest = client;
            quietestRank = rank;
        }
    }
    return quietest;
}

IpcServer::Clock::time_point IpcServer::NextGivingWayLocked(Clock::time_point now) const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& client : clients_) {
        if (client->gone.load()) continue;
        std::lock_guard answers(client->answerMutex);
        Clock::time_point from = Clock::time_point::max();
        if (!client->answers.empty()) from = client->answersMovedAt;
        else if (client->lines.empty() && !client->awaitingAnswer)
            from = LastActive(*client);  // an answer wakes the thread itself (MarkAnswered)
        if (from != Clock::time_point::max() && from + limits_.quiet_gives_way > now)
            next = std::min(next, from + limits_.quiet_gives_way);
    }
    return next;
}
