#pragma once
// The session chat as people use it: the message list with replies and
// reactions, the composer, and the two places it shows (the "Chat & Comms"
// window the bar's chat button opens, and the media panel's Chat tab).
// Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/shared_state/session/session_chat.h"

struct SessionState;

namespace session_ui {

// Drawn at the level in force (the Window menu's check, the bar's button).
bool ChatWindowOpen();
// The window's open flag, whatever the level.
bool ChatWindowFlag();
// The Window menu's item and the session bar's button, under the level's rule.
void ToggleChatWindow();
// A loaded layout sets the flag as it was saved.
void SetChatWindowOpen(bool open);
// The fixed "Chat & Comms" window, while open.
void DrawChatWindow(SessionState& session, float ui_scale);
// The chat inside the current window (the media panel's Chat tab).
void DrawChatHost(SessionState& session, float ui_scale);

// True when a file dropped at (x, y) lands on the chat drawn in the last frames.
bool ChatTakesDrop(float x, float y);

// The record of a chat line written at this seat: the time of day, the
// session name (else the system's user name, else "User"), this seat's id,
// host flag and colour, and the message replied to (empty for none).
ChatMessage MakeLocalChatMessage(const SessionState& session, const std::string& text, const std::string& reply_name,
                                 const std::string& reply_text);
// Sends one chat message (a reply when `reply_name` is set) and keeps it in
// this seat's history; false when there is nothing to send.
bool SendChatMessage(SessionState& session, const std::string& text, const std::string& reply_name,
                     const std::string& reply_text);
// This seat's reaction on a message, taken back when it was already given.
void SendChatReaction(SessionState& session, int message_index, const std::string& emoji);

// "chat" of "session_ui"; null unless drawn in this or the previous frame.
nlohmann::json ChatStateJson();

}  // namespace session_ui
