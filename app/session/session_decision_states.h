#pragma once
// The host of an online review resends the decided shots' states when a seat
// arrives, and answers requests it could not answer at once, through a queue
// paced at four states a burst window within the shared send budget.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct SessionState;

// Every row with media whose decision stands (not pending, or a guest's
// "pending") waits to be sent to the room.
void QueueDecidedRowsForNewSeat(const SessionState& session);
// A state that the burst window or the budget held back goes first.
void QueueDecisionStateAnswer(int32_t row, const std::string& request_id);
// Every frame: at most four states a burst window.
void PumpDecisionStates(const SessionState& session);
// Whether a state may go now; counts it when it may (the host's direct answers).
bool TakeDecisionStateTurn(double now);

nlohmann::json DecisionStatesStatusJson();
