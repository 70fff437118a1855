#pragma once
// A review session seat for the session message tests.
#include <string>

#include "session/session_participants.h"

namespace testsupport {

inline Participant Seat(const std::string& id, bool driver) {
    Participant seat;
    seat.sender_id = id;
    seat.name = "Seat " + id;
    seat.is_driver = driver;
    seat.colour = {0.1f, 0.2f, 0.3f, 1.0f};
    return seat;
}

}  // namespace testsupport
