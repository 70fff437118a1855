#include "app/session/session_decisions.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "app/session/session_hosting.h"
#include "app/session/session_messages.h"
#include "foundation/debug_log.h"
#include "playlist/playlist_manager.h"
#include "review/reports/row_decision.h"
#include "session/sync_client.h"

namespace {

bool Hosts(const SessionState& session) { return session.runs_session_server || !session.local.host_token.empty(); }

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
    hooks.send = [](const std::string& text) {
        // A failed send is not retried: the row's next change sends it again.
        if (SyncClient* client = CurrentSessionClient(); client != nullptr && !client->Send(text))
            WriteDebugLog("[Session] a decision could not be sent: the link is down");
        return true;
    };
    SetDecisionSharingHooks(std::move(hooks));
}

void ApplyReviewDecisionMessage(const nlohmann::json& message, const SessionState& session, PlaylistManager* playlist) {
    if (playlist == nullptr || Hosts(session)) return;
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
