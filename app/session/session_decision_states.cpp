/*
 * Feeds decision states to the room from one queue, which new-seat arrivals and postponed answers
 * fill and the pump empties. Each pump takes the rows the burst window allows, sends them in order
 * and puts back what the byte budget refuses. TakeDecisionStateTurn counts against the same burst,
 * so direct answers and queued rows share it. Queueing rows or leaving some waiting also schedules
 * a redraw, because the queue moves only when a pump runs.
 */
#include "app/session/session_decision_states.h"

#include <GLFW/glfw3.h>

#include <mutex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/session/session_messages.h"
#include "app/session/session_policy_sharing.h"
#include "foundation/main_loop_wake.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "session/ordered_row_texts.h"
#include "session/session_send_budget.h"

namespace {

struct DecisionStateQueue {
    OrderedRowTexts rows;
    uint64_t sent = 0;
    uint64_t held_back = 0;  // refused by the byte budget and queued again
};

DecisionStateQueue& Queue() {
    static DecisionStateQueue queue;
    return queue;
}

// A guest's "pending" stands as a decision; the host's own pending does not.
bool DecisionStands(const PlaylistItem& row) { return row.status != 0 || row.decided_status == 0; }

// Counts a burst slot for each row before its send is tried, so a row the byte budget then refuses
// has still used its slot.
std::vector<std::pair<int32_t, std::string>> TakeBurst(OrderedRowTexts& rows, SessionSendBudget& budget, double now) {
    std::vector<std::pair<int32_t, std::string>> taken;
    while (!rows.Done()) {
        budget.StartBurstIfDue(now);
        if (!budget.BurstHasRoom()) break;
        ++budget.burst_count;
        taken.push_back(rows.Take());
    }
    return taken;
}

}  // namespace

void QueueDecidedRowsForNewSeat(const SessionState& session) {
    if (!HostsOnlineReview(session)) return;
    std::vector<int32_t> decided;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        const std::vector<PlaylistItem>& rows = playlist.rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].path.empty() && DecisionStands(rows[i])) decided.push_back(static_cast<int32_t>(i));
    }
    // RowMutex is held only while the rows are read; queueing needs just their indices. False and
    // the empty id mark states nobody asked for, which do not go ahead of answers.
    for (const int32_t row : decided) Queue().rows.Reinsert(row, false, std::string());
    if (!decided.empty()) ScheduleRedrawAt(glfwGetTime());
}

void QueueDecisionStateAnswer(int32_t row, const std::string& request_id) {
    Queue().rows.Reinsert(row, true, request_id);
    ScheduleRedrawAt(glfwGetTime());
}

bool TakeDecisionStateTurn(double now) {
    SessionSendBudget& budget = SharedSessionSendBudget();
    budget.StartBurstIfDue(now);
    if (!budget.BurstHasRoom()) return false;
    ++budget.burst_count;
    return true;
}

void PumpDecisionStates(const SessionState& session) {
    DecisionStateQueue& queue = Queue();
    if (queue.rows.Done()) return;
    if (!HostsOnlineReview(session)) return queue.rows.Clear();
    SessionSendBudget& budget = SharedSessionSendBudget();
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    // Set again on each pump, since this seat may have begun or stopped driving.
    budget.bytes.limit = drives ? kPilotSendBytesPerSecond : kSeatSendBytesPerSecond;
    std::vector<std::pair<int32_t, std::string>> taken = TakeBurst(queue.rows, budget, glfwGetTime());
    // Negative means no redraw is needed; a time is set only when rows stay queued.
    double due = -1.0;
    if (!queue.rows.Done()) due = budget.NextBurstTime();
    else queue.rows.Clear();
    for (size_t i = 0; i < taken.size(); ++i) {
        if (SendDecisionState(Playlist(), taken[i].first, taken[i].second)) {
            ++queue.sent;
            continue;
        }
        // The byte budget is spent: this one and the rest go first next time, in order.
        for (size_t j = taken.size(); j-- > i;) queue.rows.Reinsert(taken[j].first, true, taken[j].second);
        // With rows 3, 5, 8 and 9 taken and the send of 8 refused, i is 2: 9 is put back first and
        // then 8, so 8 leads again, and held_back grows by 2.
        queue.held_back += taken.size() - i;
        due = budget.NextBurstTime();
        break;
    }
    if (due >= 0.0) ScheduleRedrawAt(due);
}

nlohmann::json DecisionStatesStatusJson() {
    const DecisionStateQueue& queue = Queue();
    return {{"queued", queue.rows.Waiting()}, {"sent", queue.sent}, {"held_back", queue.held_back}};
}
