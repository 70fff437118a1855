#include "session/session_participants.h"

#include <algorithm>
#include <utility>

Participant* FindParticipant(std::vector<Participant>& participants, const std::string& sender_id) {
    auto found = std::find_if(participants.begin(), participants.end(),
                              [&](const Participant& p) { return p.sender_id == sender_id; });
    return found == participants.end() ? nullptr : &*found;
}

const Participant* FindParticipant(const std::vector<Participant>& participants, const std::string& sender_id) {
    return FindParticipant(const_cast<std::vector<Participant>&>(participants), sender_id);
}

bool ParticipantIsDriver(const std::vector<Participant>& participants, const std::string& sender_id) {
    if (sender_id.empty()) return false;
    const Participant* participant = FindParticipant(participants, sender_id);
    return participant != nullptr && participant->is_driver;
}

bool LocalSeatDrives(bool session_active, const std::vector<Participant>& participants,
                     const std::string& local_sender_id) {
    if (!session_active) return true;
    return ParticipantIsDriver(participants, local_sender_id);
}

bool AddParticipantIfNew(std::vector<Participant>& participants, Participant record, bool is_driver) {
    if (record.sender_id.empty() || FindParticipant(participants, record.sender_id) != nullptr) return false;
    record.is_driver = is_driver;
    participants.push_back(std::move(record));
    return true;
}
