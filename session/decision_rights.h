#pragma once
// Who may decide in an online review, as the host's texts tell it, and the
// rights given back to people a playlist's last review allowed.
#include <string>
#include <vector>

#include "session/session_policy.h"
#include "settings/role_memory.h"

// One seat as the decision texts see it.
struct DecisionSeat {
    std::string sender_id;
    std::string email;
    std::string name;
    bool local = false;
};

// How a seat is named wherever it decides or is listed: the name it gave,
// "Guest" when it gave none.
std::string DeciderLabel(const std::string& name);
// "A"; "A and B"; "A and 2 others" (each name as DeciderLabel gives it).
std::string JoinNames(const std::vector<std::string>& names);
// "Decisions by " + the joined names; empty for none.
std::string DecisionsByText(const std::vector<std::string>& names);
// The other seats the policy lets decide, by id, address, or the address it
// learned for the seat.
std::vector<std::string> DecidingSeatNames(const SessionPolicy& policy, const std::vector<DecisionSeat>& seats);
// What stops the host's own decision keys while guests hold the decisions;
// empty when nobody else decides.
std::string DecisionsHeldNotice(const SessionPolicy& policy, const std::vector<DecisionSeat>& seats);

// Adds to the policy every other seat whose address the remembered roles let
// decide under `key` and that may not decide yet; gives their names.
std::vector<std::string> GiveBackRememberedRights(SessionPolicy& policy, const RoleMemoryList& memory,
                                                  const std::string& key, const std::vector<DecisionSeat>& seats);
// "Mira decides, as in the last review" / "A and B decide, as in the last review".
std::string GivenBackNotice(const std::vector<std::string>& names);
