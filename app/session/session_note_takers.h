#pragma once
// The host of an online review and its note-takers: presences keep the list
// of note-takers, their notes land on the shots (or wait for theirs), and
// their "done" marks the round of a finishing review. Main thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "session/note_takers.h"

struct SessionState;
class PlaylistManager;

// The host's book of the current session id; a new id starts afresh.
NoteTakerBook& SessionNoteTakers(const SessionState& session);

// The listed note-takers that are other seats of the session, while this
// player hosts the online review.
std::vector<std::string> PresentNoteTakerIds(const SessionState& session);
bool IsNoteTakerSeat(const SessionState& session, const std::string& sender_id);

// "[Session] " + text, within the session's budget of 5 note-taker lines.
void LogNoteTakerLine(const SessionState& session, const std::string& text);

// Places a note-taker's note on its shot; false only when no row is its shot.
bool PlaceGuestNote(const SessionState& session, PlaylistManager& playlist, const GuestNotes::Incoming& note);
// The notes kept aside are tried again once the playlist changed (each turn).
void PlaceKeptGuestNotes(const SessionState& session, PlaylistManager& playlist);

void HandleNoteTakerNote(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                         PlaylistManager* playlist);
void HandleNoteTakerDone(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session);

// The rounds of a finishing review, on the host of an online review. Ending
// starts a round for the note-takers present (0 when none is: nothing is
// sent); resuming and finishing close it. Each sends the host's
// "review_finish" ("finished" also without a round, as round 1).
int32_t StartNoteTakerRound(const SessionState& session);
void ResumeNoteTakerRound(const SessionState& session);
void FinishNoteTakerRound(const SessionState& session);
// Sends the host's "review_finish" of a phase (0 ending, 1 resumed, 2
// finished) and logs whether it went.
void SendFinishReview(const SessionState& session, int32_t phase, int32_t round);
// The waited note-takers still present whose Done has not come, in order.
std::vector<std::string> NoteTakersStillWriting(const SessionState& session);
// Who of them is still writing, as the Finish Review dialog says it (each
// seat's name and the shot it last wrote on); `count` takes their number.
std::string ReviewFinishWritingText(const SessionState& session, int32_t& count);

// The second handler's first step after hands: note-takers' notes and "done"
// are taken whatever this seat's role; a presence keeps the note-taker list
// on the host and is passed on.
bool HandlePresenceMessage(const nlohmann::json& message, std::size_t text_bytes, const SessionState& session,
                           PlaylistManager* playlist);

struct Participant;
// A seat's role bits (1 pilot, 2 decider, 4 notes) as this player sees them:
// only the host of an online review knows who decides, and its own seat
// holds every right.
int32_t ParticipantRoles(const SessionState& session, const Participant& seat);
