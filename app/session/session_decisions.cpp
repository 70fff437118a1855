#include "app/session/session_decisions.h"

#include <chrono>
#include <mutex>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/main_loop_wake.h"
#include "model/decision_status.h"
#include "platform/main_thread.h"
#include "review/reports/decision_request.h"
#include "review/reports/decision_state_queue.h"
#include "session/session_send_budget.h"
#include "session/decision_rights.h"
#include "session/session_participants.h"
#include "session/session_people_rules.h"
#include "viewer/viewer_notice.h"
#include "foundation/debug_log.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "session/sync_client.h"

namespace {

bool Hosts(const SessionState& session) { return session.runs_session_server || !session.local.host_token.empty(); }

struct GuestDecisionBook {
    std::vector<QueuedDecision> queue;
    uint64_t not_delivered = 0;
};

GuestDecisionBook& GuestBook() {
    static GuestDecisionBook book;
    DOVRANE_MAIN_THREAD_STATIC(book);
    return book;
}

double NowMs() {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

std::string TextOf(const nlohmann::json& message, const char* key) {
    const auto found = message.find(key);
    return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool GuestSendsDecision(const SessionState& session, int32_t status, int32_t playlist_idx, const std::string& item_id) {
    if (!LocalSeatMayDecide(session)) return false;
    const double now_ms = NowMs();
    const std::string request_id = MakeDecisionRequestId(now_ms);
    const std::string text =
        MakeReviewDecisionMessage(session.local.session_id, session.local.sender_id, ImGui::GetTime(), request_id,
                                  playlist_idx, item_id, status, session.local.name, now_ms);
    if (text.empty()) return false;
    std::vector<QueuedDecision>& queue = GuestBook().queue;
    std::erase_if(queue, [&](const QueuedDecision& pending) { return pending.item_id == item_id; });
    queue.push_back({request_id, item_id, text, status, 0, 0.0});  // due at once
    ShowViewerNotice(DecisionStatusLabel(status) + ": sent to the host");
    RequestMainLoopWake(WakeReason::Session);
    return true;
}

// What the host keeps per session of its answers: the refusal lines left.
struct HostDecisionBook {
    std::string session_id;
    int32_t refusal_lines_left = 5;
};

HostDecisionBook& HostBook(const SessionState& session) {
    static HostDecisionBook book;
    DOVRANE_MAIN_THREAD_STATIC(book);
    if (book.session_id != session.local.session_id) book = {session.local.session_id, 5};
    return book;
}

// The host's states that did not fit the shared send budget wait here for
// the next turns.
OrderedRowTexts& StateQueue() {
    static OrderedRowTexts queue;
    DOVRANE_MAIN_THREAD_STATIC(queue);
    return queue;
}

// The budget's clock: the window system's, as the other senders that share it.
double SendClock() { return glfwGetTime(); }

void LogDecisionRefusal(const SessionState& session, const std::string& text) {
    HostDecisionBook& book = HostBook(session);
    if (book.refusal_lines_left <= 0) return;
    --book.refusal_lines_left;
    WriteWarningLog("[Session] " + text + (book.refusal_lines_left == 0 ? " (further refusals not logged)" : ""));
}

// The state answering a request goes now when its burst allows, else waits
// at the front of the queue for the next turn.
void AnswerWithState(PlaylistManager& playlist, int32_t row, const std::string& request_id) {
    const double now = SendClock();
    if (SharedSessionSendBudget().TakeBurstSlot(now) && SendDecisionState(playlist, row, request_id)) {
        RequestMainLoopWake(WakeReason::Session);
        return;
    }
    StateQueue().Reinsert(row, true, request_id);
    RequestRedrawAt(now);
    RequestMainLoopWake(WakeReason::Session);
}

// The host's side of a guest's request; true when the text was a request.
bool HostAppliesGuestRequest(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                             PlaylistManager& playlist) {
    DecisionRequest request;
    std::string error;
    if (!ReadReviewDecisionMessage(message, request, &error, text_bytes)) {
        if (error == "a state, not a request") return false;
        LogDecisionRefusal(session, "a guest's decision refused: " + error);
        return true;
    }
    const Participant* seat = nullptr;
    for (const Participant& listed : session.participants)
        if (listed.sender_id == request.sender_id) seat = &listed;  // the last one with that id counts
    const std::string email = seat != nullptr ? seat->email : std::string();
    const std::string name = DeciderLabel(seat != nullptr ? seat->name : std::string());
    const SessionPolicy& policy = CurrentSessionPolicy(session);
    int32_t row = -1;
    {
        std::lock_guard lock(playlist.RowMutex);
        row = FindDecisionRow(request.playlist_idx, request.item_id, playlist.size(), RowPathsOf(playlist));
    }
    if (row < 0) {
        LogDecisionRefusal(session, "a guest's decision names no shot of this playlist: dropped");
        return true;
    }
    if (!policy.MayDecide(request.sender_id, email)) {
        LogDecisionRefusal(session,
                           "a decision from a guest not allowed to decide: not applied, the shot's state sent back");
        if (SharedSessionSendBudget().TakeBurstSlot(SendClock())) SendDecisionState(playlist, row, request.request_id);
        return true;
    }
    if (SessionDecisionRequests(session).RememberDecisionRequest(request.sender_id, request.request_id) &&
        ApplyGuestDecisionToRow(playlist, row, request.status, request.sender_id, name, NowMs()))
        WriteInfoLog("[Session] a guest's decision applied to shot " + std::to_string(row + 1) + ": " +
                     DecisionStatusId(request.status));
    AnswerWithState(playlist, row, request.request_id);
    return true;
}

struct DecisionStateHeard {
    std::string request_id;
    std::string item_id;
    int32_t status = -1;
};

struct Settled {
    bool matched = false;
    bool applied = false;
};

// The host's state settles every request of this seat it answers: the one
// with its request id, or one for the same shot and status.
Settled SettleGuestRequests(const DecisionStateHeard& state) {
    Settled settled;
    std::vector<QueuedDecision>& queue = GuestBook().queue;
    for (auto it = queue.begin(); it != queue.end();) {
        const bool same_id = !state.request_id.empty() && it->request_id == state.request_id;
        if (!same_id && !(it->item_id == state.item_id && it->status == state.status)) {
            ++it;
            continue;
        }
        settled.matched = true;
        settled.applied = it->status == state.status;
        it = queue.erase(it);
    }
    return settled;
}

bool IsHostState(const nlohmann::json& message) {
    const auto host = message.find("is_host");
    return host != message.end() && host->is_boolean() && host->get<bool>();
}

// True with `state` filled when the message is the host's decision state.
bool ReadDecisionState(const nlohmann::json& message, DecisionStateHeard& state) {
    if (!IsHostState(message)) return false;
    state = {TextOf(message, "request_id"), TextOf(message, "item_id"),
             DecisionStatusFromId(TextOf(message, "status"))};
    return true;
}

// A seat that does not host hears the host's state. In a relay session a
// guest that may not decide follows only the states that answer its own
// requests; in a local session every seat follows the host.
void GuestHeardState(const nlohmann::json& message, const SessionState& session, PlaylistManager& playlist) {
    DecisionStateHeard state;
    if (!ReadDecisionState(message, state)) return;
    if (state.status < 0 || state.item_id.empty()) return;
    const Settled settled = SettleGuestRequests(state);
    if (!settled.matched && SessionThroughRelay(session) && !LocalSeatMayDecide(session)) return;
    if (ApplyHostStateToRow(playlist, message))
        WriteInfoLog("[Session] the host decided " + state.item_id + ": " + TextOf(message, "status") + " by " +
                     TextOf(message, "decided_by_name"));
    if (settled.matched && !settled.applied) ShowViewerNotice(NotAppliedNotice(state.item_id, state.status));
    RequestMainLoopWake(WakeReason::Session);
}

}  // namespace

void ConnectDecisionSharing(SessionState& session_state) {
    DecisionSharingHooks hooks;
    SessionState* session = &session_state;
    hooks.host_seat = [session]() -> std::optional<DecisionHostSeat> {
        SyncClient* client = CurrentSessionClient();
        if (!session->session_active || !Hosts(*session) || client == nullptr || !client->IsConnected())
            return std::nullopt;
        return DecisionHostSeat{session->local.session_id, session->local.sender_id, session->local.name,
                                ImGui::GetTime()};
    };
    hooks.guest_request = [session](int32_t status, int32_t playlist_idx, const std::string& item_id) {
        return GuestSendsDecision(*session, status, playlist_idx, item_id);
    };
    hooks.send = [session](const std::string& text) {
        // Only the byte budget's refusal is retried (by the state queue); a
        // link that is down drops the state: the row's next change sends it.
        SessionSendBudget& budget = SharedSessionSendBudget();
        budget.LimitBytesFor(LocalSeatDrives(session->session_active, session->participants, session->local.sender_id));
        if (!budget.bytes.TrySpend(SendClock(), text.size())) return false;
        if (SyncClient* client = CurrentSessionClient(); client != nullptr && !client->Send(text))
            WriteWarningLog("[Session] a decision could not be sent: the link is down");
        return true;
    };
    hooks.wall_clock_ms = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
    };
    SetDecisionSharingHooks(std::move(hooks));
}

void ApplyReviewDecisionMessage(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                                PlaylistManager* playlist) {
    if (playlist == nullptr) return;
    if (HostsOnlineReview(session) && HostAppliesGuestRequest(message, text_bytes, session, *playlist)) return;
    if (Hosts(session)) return;
    if (TextOf(message, "sender_id") == session.local.sender_id) return;  // this seat's own text came back
    GuestHeardState(message, session, *playlist);
}

void PumpDecisionStates(const SessionState& session, PlaylistManager* playlist) {
    OrderedRowTexts& queue = StateQueue();
    if (queue.Empty()) return;
    if (playlist == nullptr || !HostsOnlineReview(session)) {
        queue.Clear();
        return;
    }
    SessionSendBudget& budget = SharedSessionSendBudget();
    std::vector<std::pair<int32_t, std::string>> taken;
    int32_t row = -1;
    std::string request_id;
    while (!queue.Empty() && budget.TakeBurstSlot(SendClock()) && queue.Take(row, request_id))
        taken.emplace_back(row, request_id);
    // The byte budget refuses a state: it and those after it go back to the
    // front in their order, for the next burst.
    for (std::size_t k = 0; k < taken.size(); ++k) {
        if (SendDecisionState(*playlist, taken[k].first, taken[k].second)) continue;
        for (std::size_t back = taken.size(); back > k; --back)
            queue.Reinsert(taken[back - 1].first, true, taken[back - 1].second);
        break;
    }
    if (!queue.Empty()) RequestRedrawAt(budget.NextBurstTime());
}

void FlushQueuedDecisions(const SessionState& session, double now) {
    GuestDecisionBook& book = GuestBook();
    if (book.queue.empty()) return;
    if (!SessionThroughRelay(session) || Hosts(session)) {
        book.queue.clear();  // no host to answer them any more
        return;
    }
    const DueDecisions due = TakeDueDecisions(book.queue, now);
    SyncClient* client = CurrentSessionClient();
    for (const std::string& text : due.messages)
        if (client != nullptr) client->Send(text);          // a failed send is tried again when due
    for (const GivenUpDecision& given_up : due.given_up) {  // three sends made, no answer
        ++book.not_delivered;
        ShowViewerNotice(NotDeliveredNotice(given_up));
    }
}

uint64_t QueuedDecisionCount() { return GuestBook().queue.size(); }

uint64_t UndeliveredDecisionCount() { return GuestBook().not_delivered; }
