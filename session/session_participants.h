#pragma once
// The seats of a review session as this player knows them from their
// presence messages, and who among them drives (the pilot).
#include <array>
#include <string>
#include <vector>

struct Participant {
    std::string sender_id;
    std::string name;
    std::string initials;
    std::string email;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha
    bool is_driver = false;
    bool is_synced = true;
    bool hand_raised = false;
    bool is_muted = false;
    bool has_microphone = false;  // its presence says a microphone opened
};

// The first participant with that sender id; null for none.
Participant* FindParticipant(std::vector<Participant>& participants, const std::string& sender_id);
const Participant* FindParticipant(const std::vector<Participant>& participants, const std::string& sender_id);

// The is_driver flag of the first participant with that id; false when the
// id is empty or unknown, so an unknown seat never drives.
bool ParticipantIsDriver(const std::vector<Participant>& participants, const std::string& sender_id);

// True outside a session; in a session the local seat's is_driver flag
// (false while the local seat is not listed).
bool LocalSeatDrives(bool session_active, const std::vector<Participant>& participants,
                     const std::string& local_sender_id);

// Appends the record with that is_driver value unless its sender id is
// empty or already listed; true when appended.
bool AddParticipantIfNew(std::vector<Participant>& participants, Participant record, bool is_driver);

// The colours the seats are drawn in, one per participant in order. A seat
// keeps the colour it sends unless an earlier seat's looks the same (two
// people named late keep one default colour): then its hue is turned until it
// stands apart, so two people in one room never share a disc. Only what this
// screen draws changes; what the seat sends stays its own.
std::vector<std::array<float, 4>> TellableSeatColours(const std::vector<Participant>& participants);
