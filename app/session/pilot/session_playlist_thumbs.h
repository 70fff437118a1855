#pragma once
// The pilot of an online review that it hosts through the relay sends a small
// picture of every playlist row, so that the guests' web page can show the
// playlist: the rows queue when a seat arrives, the playlist changes or a row
// gets a new list picture, and go out one every 0.125 s, never during
// playback, within the send budget shared with decisions and notes.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct SessionState;

// In an online review through the relay (or the test relay on this computer)
// that this seat hosts with its token, whatever the link's state.
bool OnlineHostSeat(const SessionState& session);
// OnlineHostSeat, and this seat drives, follows and is connected.
bool MaySendPlaylistThumbs(const SessionState& session);

void ResetPlaylistThumbs();
// Every row again, the current one first.
void QueueAllPlaylistThumbs();
// Called where a seat catches up: starts the pictures for this session.
void StartPlaylistThumbs(const SessionState& session);
// A row got a new list picture: it goes again.
void QueueRowThumb(int32_t row);
// Every frame: at most one picture made and sent.
void PumpPlaylistThumbs(const SessionState& session, bool playing, double interface_time);

// "thumbs" of "session-status": sent, skipped, unready and queued.
nlohmann::json SessionThumbCountersJson();
// Sets "missing_clips" (the clips this seat lacks, in order) and "thumbs" of "session-status".
void AddSessionClipAndThumbState(nlohmann::json& status, const SessionState& session);
