#pragma once
// The session step of the main loop: notices the session link opening and
// closing, introduces this seat, applies every session message received
// since the last interface frame on the main thread, and sends this seat's
// periodic presence.
//
// Only the pilot (the driving seat) moves the player: transport, seek,
// navigation, playlist and view messages from any other seat change nothing,
// and none of them apply while this seat drives.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"

class SyncClient;
struct SessionPlayer;

// This seat as a participant record: its id, identity and its own flags
// (hand, mute, following); not the pilot.
Participant MakeLocalParticipant(const SessionState& session);

// A presence speaking for `seat`: its id, identity and flags.
nlohmann::json PresenceJson(const SessionState& session, const Participant& seat, double timestamp,
                            bool disconnecting = false);

// The presence of this seat as sent; `opening` adds the password and host
// token fields that only the opening presence carries.
std::string BuildPresenceText(const SessionState& session, bool opening, double timestamp);

// Applies one received text. A text that is not JSON, lacks a required key or
// has a value of the wrong type changes nothing: "JSON parse error: " and the
// library's text go to standard output.
void ApplySessionMessage(const std::string& text, const SessionPlayer& player);

// Tick: after the frame-ready notices, before the handed-over files and the
// automation lines. `client` may be null (no session client).
void RunSessionStep(const SessionPlayer& player, SyncClient* client);
