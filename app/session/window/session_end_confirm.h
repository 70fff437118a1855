#pragma once
// Ending a session ends it for everyone in the room, so the host's End
// Session asks first; a guest's Leave goes at once. Main thread only.
#include <nlohmann/json_fwd.hpp>

struct SessionState;

namespace session_ui {

// The press of End Session or Leave (bar, dropdown, panels): the host is
// asked, a guest leaves.
void EndOrLeaveSession(SessionState& session);
// The question, while asked; each frame.
void DrawEndSessionConfirm(SessionState& session);
// "end_confirm" of "session_ui": {"frame", "text", "end", "cancel"} while
// the question shows, else null.
nlohmann::json EndSessionConfirmJson();

}  // namespace session_ui
