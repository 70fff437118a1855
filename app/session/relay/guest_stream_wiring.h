#pragma once
// The remote-guest stream on the player's side: who may stream, the
// companion launcher's per-frame driver, and the stream's status for the
// session menu and the automation channel ("stream-status", "stream-enable").
// Main thread only.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "online/stream/stream_companion.h"

struct SessionState;

// A local session: its host or pilot; a relay session: its host only.
bool LocalSeatMayStream(const SessionState& session);
std::string StreamRefusalReason(const SessionState& session);
// A warning for the host of a relay session whose guests cannot get the picture.
std::string GuestPictureBanner(const SessionState& session);

// Finds the companion on the first call, then tells the launcher what is wanted.
void TickStreamCompanion(const SessionState& session);

void StreamStatusJson(const SessionState& session, nlohmann::json& reply);
// The stream item's state word and its one-line text.
StreamStateText StreamMenuTexts(const SessionState& session);
nlohmann::json StreamMenuJson(const SessionState& session);
// "stream-enable": the answer line (status, reason, full status) after the
// change; `width` and `height` are the stream's, already held to 16..4096.
std::string StreamEnableReply(const SessionState& session, bool on, int32_t width, int32_t height);

// Each tick head: the guest stream stops when this seat may no longer
// stream to guests, then the stream companion ticks.
void TickGuestStream(const SessionState& session);
