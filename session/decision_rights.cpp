/*
 * Works out which other seats in a session may decide, words the notices about them, and restores
 * deciding rights remembered under a key. The policy answers who may decide and takes the restored
 * emails; the seat list supplies the names, and an empty name reads as "Guest".
 */
#include "session/decision_rights.h"

std::string DeciderLabel(const std::string& name) { return name.empty() ? "Guest" : name; }

// Beyond two names only the first is shown: Ana, Ben and Cy give "Ana and 2 others".
std::string JoinNames(const std::vector<std::string>& names) {
    const auto name = [&](std::size_t k) { return DeciderLabel(names[k]); };
    if (names.empty()) return {};
    if (names.size() == 1) return name(0);
    if (names.size() == 2) return name(0) + " and " + name(1);
    return name(0) + " and " + std::to_string(names.size() - 1) + " others";
}

std::string DecisionsByText(const std::vector<std::string>& names) {
    return names.empty() ? std::string() : "Decisions by " + JoinNames(names);
}

// The local seat is left out, so the notice speaks only of other people.
std::vector<std::string> DecidingSeatNames(const SessionPolicy& policy, const std::vector<DecisionSeat>& seats) {
    std::vector<std::string> names;
    for (const DecisionSeat& seat : seats)
        if (!seat.local && policy.MayDecideSeat(seat.sender_id, seat.email)) names.push_back(seat.name);
    return names;
}

std::string DecisionsHeldNotice(const SessionPolicy& policy, const std::vector<DecisionSeat>& seats) {
    const std::string text = DecisionsByText(DecidingSeatNames(policy, seats));
    return text.empty() ? text : text + ". Stop Decisions in People to decide yourself.";
}

// Rights are matched by email, so a seat without one is skipped, as is a seat that may already
// decide. Only names the policy reports as newly added are returned, which keeps the notice to
// real changes.
std::vector<std::string> GiveBackRememberedRights(SessionPolicy& policy, const RoleMemoryList& memory,
                                                  const std::string& key, const std::vector<DecisionSeat>& seats) {
    std::vector<std::string> added;
    if (key.empty() || memory.empty()) return added;
    for (const DecisionSeat& seat : seats) {
        if (seat.local || seat.email.empty() || policy.MayDecideSeat(seat.sender_id, seat.email)) continue;
        if ((RememberedRoles(memory, key, seat.email) & kRoleDecider) == 0) continue;
        if (policy.AllowDeciderEmail(seat.email) == DeciderEmailResult::Added) added.push_back(seat.name);
    }
    return added;
}

std::string GivenBackNotice(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    return JoinNames(names) + (names.size() == 1 ? " decides" : " decide") + ", as in the last review";
}
