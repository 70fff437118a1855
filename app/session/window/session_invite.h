#pragma once
// "Invite people": the routes guests join by, the link and password to copy,
// and invitations by mail, which leave on a worker thread (Gmail with the
// signed-in account, else a mail link). Main thread only.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/session/ui_parts/session_ui_parts.h"

struct SessionState;

namespace session_ui {

void RequestInvite();
// Every frame: the modal when open, and what finished sending.
void DrawInvite(const SessionState& session, float ui_scale);
// The host start's invitations, to the session's first reach link.
void SendSessionInvitations(const SessionState& session, const std::vector<std::string>& recipients,
                            const std::string& session_name);
nlohmann::json InviteRouteStateJson();

}  // namespace session_ui
