#pragma once
// Note pictures of an online review through the relay: once the relay says it
// keeps them ("relay_info" with "attachments" among its features), each
// PNG, JPEG or WebP of the host's notes is uploaded once per session on the
// worker "qj-note-relay" and its attachment id goes into the notes' messages.
// Everything is kept per session id. Main thread, except the worker.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/guest_note.h"

struct NoteAttachment;
struct SessionState;
class PlaylistManager;

inline constexpr std::size_t kMostNoteDownloadsPerSession = 4096;

struct SessionNoteImageState {
    std::string key;  // the session id
    bool features = false;
    std::map<std::string, std::string> uploaded;  // SHA-256 -> attachment id
    std::set<std::string> uploads_asked;
    std::set<std::string> downloads_asked;
    int log_budget = 8;
    bool download_cap_logged = false;
    // Note-takers' pictures fetched in this session, by FetchedPictureKey.
    std::map<std::string, std::string> downloaded;
    // Relay ids of the note-takers' pictures, by FetchedPictureKey (at most
    // kMostGuestPictureIds): ids are never written to files, so rows read
    // again get them back from here.
    std::map<std::string, std::string> guest_picture_ids;
    int64_t playlist_mark = -1;  // the playlist's change count at the last pass; -1: a pass is due
};

// The record of the current session, fresh when the session id changed.
SessionNoteImageState& SessionNoteImageStateFor(const std::string& session_id);

// Where the relay's picture calls go: its base address, the session's join
// token (not the user's access token) and the session id.
struct NoteRelayTarget {
    std::string base, token, session_id;
};
// This player hosts an online review through the relay and the relay keeps
// note pictures; `target` (may be null) takes where the calls go.
bool NoteRelayReady(const SessionState& session, NoteRelayTarget* target);

bool RelayOffersAttachments(const nlohmann::json& message);
// A "relay_info" of the relay's room.
void NoteRelayReadRelayInfo(const nlohmann::json& message, const SessionState& session);
// The picture's attachment id when the relay has it; else "" (and its upload
// asked once, when the relay keeps pictures and this player hosts the review).
std::string NoteRelayIdOf(const SessionState& session, const NoteAttachment& picture);
// Whether a note-taker's picture may be fetched: a new id, and fewer than
// 4096 asked in this session (the cap is logged once).
bool NoteRelayAskDownload(SessionNoteImageState& state, const std::string& attachment_id);
// Applies the finished uploads and fetches (main thread, each frame).
void TakeNoteRelayResults();
// The close: drops the waiting calls and waits up to `deadline` for the
// running one, which is left behind (logged) past it.
void StopNoteRelayCalls(std::chrono::milliseconds deadline);
// A note-taker's note was placed: its pictures are fetched from the relay
// into the attachment store, each once a session, while this player hosts
// the online review and the relay keeps pictures.
// `row` is where the note was placed; its pictures' relay ids are remembered.
void NoteRelayFetchGuestImages(const SessionState& session, PlaylistManager& playlist, int32_t row,
                               const GuestNotes::Incoming& note);
// The fetched pictures and the remembered relay ids given to the guest notes
// that name them, when the playlist or the fetched set changed since the
// last pass (each frame).
void ApplyDownloadedNoteImages(PlaylistManager& playlist);
// {"features", "uploaded", "uploads_asked", "downloads_asked"}.
nlohmann::json NoteRelayStateJson();
