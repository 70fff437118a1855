#pragma once
// Decisions in a review session: a hosting seat sends each changed decision,
// a seat that does not host applies the host's states.
#include <nlohmann/json_fwd.hpp>

struct PlayerLoop;
struct SessionState;
class PlaylistManager;

// Lets the decision setters reach the session of this loop.
void ConnectDecisionSharing(PlayerLoop& loop);

#include <cstddef>
#include <cstdint>

// A received "review_decision": the host of an online review applies a
// request of a guest the policy allows and answers with the shot's state; a
// seat that does not host applies the host's state and settles its request.
void ApplyReviewDecisionMessage(const nlohmann::json& message, const SessionState& session, PlaylistManager* playlist);

// Each frame: a guest's requests that wait for the host's answer are sent
// again after 5 and 10 seconds and given up after 15.
void PumpGuestDecisions(double now);

struct GuestDecisionCounts {
    std::size_t waiting = 0;
    uint64_t not_delivered = 0;
};
GuestDecisionCounts GuestDecisionFigures();
