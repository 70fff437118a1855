#pragma once
// Decisions in a review session: a hosting seat sends each changed decision,
// a seat that does not host applies the host's states.
#include <nlohmann/json_fwd.hpp>

struct PlayerLoop;
struct SessionState;
class PlaylistManager;

// Lets the decision setters reach the session of this loop.
void ConnectDecisionSharing(PlayerLoop& loop);

// A received "review_decision": applied when the host sent it and this seat
// does not host.
void ApplyReviewDecisionMessage(const nlohmann::json& message, const SessionState& session, PlaylistManager* playlist);
