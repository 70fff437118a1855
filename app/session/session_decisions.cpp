#include "app/session/session_decisions.h"

#include <chrono>
#include <mutex>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "app/session/session_hosting.h"
#include "app/session/session_messages.h"
#include "app/session/session_policy_sharing.h"
#include "foundation/main_loop_wake.h"
#include "model/decision_status.h"
#include "review/reports/decision_request.h"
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
    return book;
}

double NowMs() {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

std::string TextOf(const nlohmann::json& message, const char* key) {
    const auto found = message.find(key);
    return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool GuestRequestsDecision(const SessionState& session, int32_t status, int32_t playlist_idx, const std::string& item_id) {
    if (!LocalSeatMayDecide(session)) return false;
    const double now_ms = NowMs();
    const std::string request_id = MakeDecisionRequestId(now_ms);
    const std::string text = MakeReviewDecisionMessage(session.local.session_id, session.local.sender_id,
                                                       ImGui::GetTime(), request_id, playlist_idx, item_id, status,
                                                       session.local.name, now_ms);
    if (text.empty()) return false;
    GuestBook().queue.push_back({request_id, item_id, text, status, 0, 0.0});  // due at once
    ShowViewerNotice(DecisionStatusLabel(status) + ": sent to the host");
    RequestMainLoopWake(WakeReason::Session);
    return true;
}

// The host's side of a guest's request; true when the text was a request.
bool HostAppliesGuestRequest(const nlohmann::json& message, const SessionState& session, PlaylistManager& playlist) {
    DecisionRequest request;
    std::string error;
    if (!ReadReviewDecisionMessage(message, request, &error, message.dump().size())) {
        if (error == "a state, not a request") return false;
        WriteDebugLog("[Session] a guest's decision refused: " + error);
        return true;
    }
    const Participant* seat = FindParticipant(session.participants, request.sender_id);
    const std::string email = seat != nullptr ? seat->email : std::string();
    const std::string name = SessionDisplayName(seat != nullptr ? seat->name : std::string());
    int32_t row = -1;
    {
        std::lock_guard lock(playlist.RowMutex);
        row = FindSharedRow(playlist, request.playlist_idx, request.item_id);
    }
    if (row < 0) {
        WriteDebugLog("[Session] a guest's decision names no shot of this playlist: dropped");
        return true;
    }
    if (!CurrentSessionPolicy(session).MayDecide(request.sender_id, email)) {
        WriteDebugLog("[Session] a decision from a guest not allowed to decide: not applied, the shot's state sent back");
        SendDecisionState(playlist, row, request.request_id);
        return true;
    }
    if (SessionDecisionRequests(session).Remember(request.sender_id, request.request_id) &&
        ApplyGuestDecision(playlist, row, request.status, request.sender_id, name, NowMs()))
        WriteDebugLog("[Session] a guest's decision applied to shot " + std::to_string(row + 1) + ": " +
                      DecisionStatusId(request.status));
    SendDecisionState(playlist, row, request.request_id);
    return true;
}

// A host's state settles this seat's request for it; a status other than the
// one asked for is told.
void SettleGuestRequest(const nlohmann::json& state) {
    std::vector<QueuedDecision>& queue = GuestBook().queue;
    const std::string request_id = TextOf(state, "request_id");
    const std::string item_id = TextOf(state, "item_id");
    const DecisionStatus status = DecisionStatusFromId(TextOf(state, "status"));
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!(it->request_id == request_id && !request_id.empty()) && !(it->item_id == item_id && it->status == status))
            continue;
        if (it->status != status)
            ShowViewerNotice("Not applied by the host: " + item_id + " stays " + DecisionStatusLabel(status));
        queue.erase(it);
        return;
    }
}

}  // namespace

void ConnectDecisionSharing(PlayerLoop& loop) {
    DecisionSharingHooks hooks;
    SessionState* session = &loop.session;
    hooks.host_seat = [session]() -> std::optional<DecisionHostSeat> {
        SyncClient* client = CurrentSessionClient();
        if (!session->session_active || !Hosts(*session) || client == nullptr || !client->IsConnected())
            return std::nullopt;
        return DecisionHostSeat{session->local.session_id, session->local.sender_id, session->local.name,
                                ImGui::GetTime()};
    };
    hooks.guest_request = [session](int32_t status, int32_t playlist_idx, const std::string& item_id) {
        return GuestRequestsDecision(*session, status, playlist_idx, item_id);
    };
    hooks.send = [](const std::string& text) {
        // A failed send is not retried: the row's next change sends it again.
        if (SyncClient* client = CurrentSessionClient(); client != nullptr && !client->Send(text))
            WriteDebugLog("[Session] a decision could not be sent: the link is down");
        return true;
    };
    SetDecisionSharingHooks(std::move(hooks));
}

void ApplyReviewDecisionMessage(const nlohmann::json& message, const SessionState& session, PlaylistManager* playlist) {
    if (playlist == nullptr) return;
    if (HostsOnlineReview(session) && HostAppliesGuestRequest(message, session, *playlist)) return;
    if (Hosts(session)) return;
    SettleGuestRequest(message);
    const auto sender = message.find("sender_id");
    if (sender != message.end() && sender->is_string() && sender->get<std::string>() == session.local.sender_id) return;
    if (!ApplyHostDecisionState(*playlist, message)) return;
    const auto text = [&](const char* key) {
        const auto found = message.find(key);
        return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    WriteDebugLog("[Session] the host decided " + text("item_id") + ": " + text("status") + " by " +
                  text("decided_by_name"));
}

void PumpGuestDecisions(double now) {
    GuestDecisionBook& book = GuestBook();
    if (book.queue.empty()) return;
    const DueDecisions due = TakeDueDecisions(book.queue, now);
    SyncClient* client = CurrentSessionClient();
    for (const std::string& text : due.messages)
        if (client != nullptr) client->Send(text);  // a failed send is tried again when due
    for (const GivenUpDecision& given_up : due.given_up) {
        ++book.not_delivered;
        ShowViewerNotice(NotDeliveredNotice(given_up));
    }
}

GuestDecisionCounts GuestDecisionFigures() { return {GuestBook().queue.size(), GuestBook().not_delivered}; }
