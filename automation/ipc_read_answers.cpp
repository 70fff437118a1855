/*
 * Keeps one entry per command, holding its published text and the times it was published and last
 * asked for. Wanted or Publish creates an entry, AnswerTo only looks one up, and WithdrawAll
 * empties the answers but keeps the entries and their ask times. mutex_ guards the map, while
 * giving_ spans a whole hand-over.
 */
#include "automation/ipc_read_answers.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace {

// {"cmd":"..."} with a command name of any sensible length, and some spaces.
constexpr std::size_t kLongestLoneCommandLine = 256;

}  // namespace

std::string LoneCommandOf(std::string_view line) {
    if (line.size() > kLongestLoneCommandLine || line.find("cmd") == std::string_view::npos) return {};
    // Exceptions are off, so malformed text yields a discarded value, which the object test below
    // turns away.
    const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false, false);
    if (!parsed.is_object() || parsed.size() != 1) return {};
    const auto found = parsed.find("cmd");
    if (found == parsed.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

void IpcReadAnswers::Publish(const std::string& command, std::shared_ptr<const std::string> answer,
                             Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Entry& entry = entries_[command];
    entry.answer = std::move(answer);
    entry.published = now;
    entry.asked_since_published = false;
}

void IpcReadAnswers::WithdrawAll() {
    // Taken before mutex_, the same order as in Give; reversing it could deadlock the two threads.
    std::lock_guard giving(giving_);
    std::lock_guard lock(mutex_);
    for (auto& [command, entry] : entries_) {
        // A second withdrawal with no publication between finds no answer and clears the flag.
        entry.withdrawn_last = entry.answer != nullptr;
        entry.answer.reset();
    }
}

bool IpcReadAnswers::Published(const std::string& command) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(command);
    return found != entries_.end() && found->second.answer != nullptr;
}

bool IpcReadAnswers::WithdrawnLast(const std::string& command) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(command);
    return found != entries_.end() && found->second.withdrawn_last;
}

std::shared_ptr<const std::string> IpcReadAnswers::AnswerTo(std::string_view line, Clock::time_point now) {
    const std::string command = LoneCommandOf(line);
    if (command.empty()) return nullptr;
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(command);
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    // Noted before the age test, so an ask that finds a stale or withdrawn answer still makes
    // Wanted true.
    entry.asked = now;
    entry.asked_since_published = true;
    if (now - entry.published > kIpcReadAnswerLife) return nullptr;
    return entry.answer;
}

bool IpcReadAnswers::Wanted(const std::string& command, Clock::time_point now, Clock::duration recent) {
    std::lock_guard lock(mutex_);
    const Entry& entry = entries_[command];
    // A zero `asked` means never asked, and must not count as recent.
    return entry.asked_since_published || (entry.asked != Clock::time_point{} && now - entry.asked <= recent);
}
