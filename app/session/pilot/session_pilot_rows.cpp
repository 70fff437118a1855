/*
 * Matches the pilot's clips to this seat's rows and lands its navigation, clip list and drawings
 * on them. ApplyNavigation notes which local row holds the pilot's shot, and ApplyStrokesSync
 * places drawings by that note, so messages have to be handled in the order they came.
 * ApplyPlaylistSync queues clips without a row, and ProbePilotClips looks for them on disk in
 * batches. Navigation and strokes that come before their row wait in SessionState until
 * RetryWaitingNavigation and LandWaitingStrokes take them up.
 */
#include "app/session/pilot/shown_clip_paths.h"
#include "app/session/pilot/session_pilot_rows.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/drawings/shown_drawings.h"
#include "app/shared_state/session/session_state.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/kinds/media_kinds.h"
#include "model/item_state_json.h"
#include "model/stroke_checks.h"
#include "model/stroke_json.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/annotations/paint_canvas.h"
#include "session/session_message_readers.h"

namespace {

// Counts bytes, not characters; a longer path from a peer is refused.
constexpr std::size_t kMaxPathBytes = 4096;

// The rows' paths, copied under the rows' lock.
std::vector<std::string> CopyRowPaths(PlaylistManager& playlist) {
    // The copy lets callers match paths without holding the lock. The rows may change as soon as
    // it is released, so an index found in the copy needs a new range check before it is used on
    // the playlist.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    std::vector<std::string> paths;
    paths.reserve(playlist.size());
    for (uint64_t i = 0; i < playlist.size(); ++i) paths.push_back(playlist.at(i).path);
    return paths;
}

bool FromFollowedPilot(const std::string& sender_id, const SessionState& session) {
    return ParticipantIsDriver(session.participants, sender_id) && session.sync_locked;
}

bool HasControlCharacter(const std::string& text) {
    for (const char byte : text) {
        // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would all pass for
        // control characters without this cast.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F) return true;
    }
    return false;
}

// Once per session: the pilot's playlist is longer than a follower takes.
void LogPilotPlaylistCut(SessionState& session, std::size_t clips, std::size_t taken) {
    // Nothing was cut when the two counts agree, and the flag stays clear for a longer list later
    // in the session.
    if (taken == clips || session.pilot_playlist_cut_logged) return;
    session.pilot_playlist_cut_logged = true;
    WriteInfoLog("[Session] the pilot's playlist holds " + std::to_string(clips) + " clips: the first " +
                 std::to_string(taken) + " are taken, the other " + std::to_string(clips - taken) +
                 " are listed as not taken");
}

// Keeps strokes for the pilot's shot while its navigation waits for the
// shot's row here; false when they are for another row.
bool HeldForThePilotsShot(SessionState& session, int32_t index, int32_t frame, std::vector<Stroke>& strokes) {
    if (session.pilot_navigation_waiting.is_null()) return false;
    const NavigationMessage shot = ReadNavigationMessage(session.pilot_navigation_waiting);
    // Both are indices in the pilot's playlist, so they can be compared although the clip has no
    // row here. The strokes are moved from only after this test; on false the caller still has
    // them to land elsewhere.
    if (shot.playlist_idx != index) return false;
    WaitingStrokes& waiting = session.strokes_waiting;
    if (!HoldWaitingFrame(waiting, {shot.path, shot.item_id, frame, std::move(strokes)}) && !waiting.refusal_logged) {
        waiting.refusal_logged = true;
        WriteWarningLog("[Session] the pilot's drawings waiting for a clip not yet here passed " +
                        std::to_string(kMostWaitingFramesPerClip) + " frames of the clip, " +
                        std::to_string(kMostWaitingFrames) + " frames or " + std::to_string(kMostWaitingPoints) +
                        " points in all: further ones are dropped (not logged again)");
    }
    // True also when the store refused the strokes: they belong to the awaited clip, and the
    // caller must not draw them on whatever row has that index here.
    return true;
}

// Puts received strokes on a frame of `row`, kept like this seat's own;
// nothing when the row has gone meanwhile.
void LandStrokes(const SessionState& session, int32_t row, int32_t frame, std::vector<Stroke> received) {
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    const bool drawing_here = row == CurrentRowIndex() && PaintGestureUnderWay();
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        // The row was found under an earlier hold of the lock, so it is checked again under this
        // one.
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        FrameAnnotations& entry = playlist.at(static_cast<uint64_t>(row)).annotations[frame];
        entry.strokes = MergeReceivedStrokes(std::move(received), entry.strokes, drawing_here, drives);
        // The undo and redo steps belong to the strokes just replaced; left in place, they could
        // bring those back over the pilot's drawing.
        entry.undo.clear();
        entry.redo.clear();
    }
    MarkRowDrawingsChanged(row, true);
}

}  // namespace

int32_t FindMatchingPathIndex(const std::vector<std::string>& rows, const std::string& path, const std::string& name) {
    // The full path is tried on every row before any name, so an exact match wins over an earlier
    // namesake. With rows /a/x.mov and /b/x.mov, the path /b/x.mov gives 1, while /c/x.mov falls
    // back to the name and gives 0.
    if (!path.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == path) return static_cast<int32_t>(i);
    }
    const std::string wanted = ToLowerAscii(name.empty() ? FileNameOf(path) : name);
    // An empty name would otherwise match a row whose path has no file name.
    if (wanted.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (ToLowerAscii(FileNameOf(rows[i])) == wanted) return static_cast<int32_t>(i);
    return -1;
}

bool HasMediaExtension(const std::string& path) { return EndsWithExtensionWithRole(path, kSessionMedia); }

bool IsSessionMediaPathShape(const std::string& path) {
    if (path.empty() || path.size() > kMaxPathBytes || path.front() != '/') return false;
    // Text that SanitizeUtf8 would alter is refused rather than repaired, since a repaired path
    // would name another file.
    if (HasControlCharacter(path) || SanitizeUtf8(path) != path) return false;
    // The path starts with a slash, so a ".." part has one before it and is found either inside
    // the path or at its end. A name that merely begins with two dots, as in /a/..b/x.mov, passes.
    if (path.find("/../") != std::string::npos || (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0))
        return false;
    return HasMediaExtension(path);
}

bool IsOpenableSessionMediaPath(const std::string& path) {
    // Checked first, so that a refused path never reaches the disk.
    if (!IsSessionMediaPathShape(path)) return false;
    std::error_code error;
    // With the error code a missing or unreadable path gives false instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(path), error) && !error;
}

int32_t MapDriverRow(int32_t index, int32_t pilot_index, int32_t pilot_local_row, uint64_t row_count) {
    if (index < 0) return -1;
    // Only the pilot's current shot is translated; other indices are taken as they are. With
    // pilot_index 3, pilot_local_row 5 and 8 rows, index 3 gives 5, index 4 gives 4 and index 9
    // gives -1.
    if (index == pilot_index && pilot_local_row >= 0 && static_cast<uint64_t>(pilot_local_row) < row_count)
        return pilot_local_row;
    return static_cast<uint64_t>(index) < row_count ? index : -1;
}

std::vector<Stroke> MergeReceivedStrokes(std::vector<Stroke> received, const std::vector<Stroke>& existing,
                                         bool local_stroke_in_progress, bool local_seat_drives) {
    // The stroke being drawn is taken to be the last one. Received a and b over existing x and y,
    // with y in progress, leave a, b and y; x goes.
    if (!local_seat_drives && local_stroke_in_progress && !existing.empty()) received.push_back(existing.back());
    return received;
}

void NoteDriverShot(SessionState& session, PlaylistManager& playlist, int32_t driver_index, const std::string& path,
                    const std::string& item_id) {
    const std::vector<std::string> rows = CopyRowPaths(playlist);
    session.pilot_playlist_index = driver_index;
    // The item_id serves as the name to match, because BuildNavigationText fills it with the
    // clip's file name.
    session.pilot_local_row = FindMatchingPathIndex(rows, path, item_id);
}

PilotMove ApplyNavigation(const nlohmann::json& message, SessionState& session) {
    const NavigationMessage navigation = ReadNavigationMessage(message);
    if (!ParticipantIsDriver(session.participants, navigation.sender_id)) return {};
    // Noted whether or not this seat follows, so the pilot's drawings land on
    // the right row either way.
    NoteDriverShot(session, Playlist(), navigation.playlist_idx, navigation.path, navigation.item_id);
    if (!session.sync_locked) return {};

    const int32_t index = session.pilot_local_row;
    PlaylistManager& playlist = Playlist();
    // A newer shot change replaces one that still waits, whether or not its own clip is found.
    session.pilot_navigation_waiting = nullptr;
    if (index < 0) {
        // A clip the pilot's playlist just named is added in the background:
        // the shot is taken once its row lands instead of being lost.
        if (IsOpenableSessionMediaPath(navigation.path)) {
            session.pilot_navigation_waiting = message;
            // RetryWaitingNavigation compares against this count, so the message is not tried
            // again each tick while the playlist stays the same.
            session.rows_when_navigation_waited = playlist.size();
            return {};
        }
        SessionToast("Pilot moved to " + BoundedUtf8(navigation.item_id, 256) + ", not available here");
        return {};
    }
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (static_cast<uint64_t>(index) >= playlist.size()) return {};  // the row went meanwhile
        playlist.at(static_cast<uint64_t>(index)).start_frame = ReadStartFrameKey(message);
    }
    InvalidateClipColorCache();
    return {index, navigation.layer_idx};
}

PilotMove RetryWaitingNavigation(SessionState& session) {
    // Any change in the number of rows prompts a new try, not growth alone.
    if (session.pilot_navigation_waiting.is_null() || Playlist().size() == session.rows_when_navigation_waited)
        return {};
    // Moved out of the session first, because ApplyNavigation clears the waiting message while
    // still reading the one it was given. If the clip is still not here, it stores the message
    // again with the new row count.
    const nlohmann::json waiting = std::move(session.pilot_navigation_waiting);
    session.pilot_navigation_waiting = nullptr;
    return ApplyNavigation(waiting, session);
}

void ApplyPlaylistSync(const nlohmann::json& message, SessionState& session) {
    const PlaylistSyncMessage sync = ReadPlaylistSyncMessage(message);
    if (!FromFollowedPilot(sync.sender_id, session)) return;
    std::vector<std::string> rows = CopyRowPaths(Playlist());
    // Each list from the pilot replaces the last one, so results and probes left from the earlier
    // list are dropped.
    session.missing_clips.clear();
    session.pilot_clips_to_probe.clear();
    const std::size_t taken = std::min(sync.paths.size(), kMaxSessionClips);
    LogPilotPlaylistCut(session, sync.paths.size(), taken);
    for (std::size_t i = 0; i < sync.paths.size(); ++i) {
        const std::string& path = sync.paths[i];
        // The names may be fewer than the paths; a clip without one is labelled by its path's file
        // name.
        const bool named = i < sync.names.size() && !sync.names[i].empty();
        const std::string label = BoundedUtf8(named ? sync.names[i] : FileNameOf(path), 1024);
        // Clips past the limit are listed as missing without being looked for, even when a row
        // here holds them.
        if (i >= taken) {
            session.missing_clips.push_back(label);
            continue;
        }
        if (FindMatchingPathIndex(rows, path, label) >= 0) continue;
        // Only the shape is judged here. The disk is left to ProbePilotClips, which takes a few
        // clips at a time, so a long list does not hold up the handling of this message.
        if (IsSessionMediaPathShape(path)) {
            session.pilot_clips_to_probe.emplace_back(path, label);
            continue;
        }
        if (!session.pilot_path_refusal_logged) {
            session.pilot_path_refusal_logged = true;
            WriteWarningLog(
                "[Session] the pilot named a clip this player does not open from a peer (not an absolute "
                "media path, or one with \"..\"): " +
                BoundedUtf8(label, 256) + " (further refusals not logged)");
        }
        session.missing_clips.push_back(label);
    }
    // Drawings that wait for a clip the pilot no longer lists would wait for ever.
    if (!session.strokes_waiting.frames.empty()) {
        // Holds only the clips taken, so drawings kept for a clip past the limit are dropped as
        // well.
        const std::vector<std::string> listed(sync.paths.begin(),
                                              sync.paths.begin() + static_cast<std::ptrdiff_t>(taken));
        // The frames taken out are not used: taking them is how they are dropped.
        TakeWaitingFrames(session.strokes_waiting, [&](const WaitingFrame& held) {
            return FindMatchingPathIndex(listed, held.path, held.item_id) < 0;
        });
    }
    ReportMissingClips(session);
}

void ReportMissingClips(SessionState& session) {
    // Until the queue is empty the count may still grow, and a toast now would give a number that
    // soon changes.
    if (!session.pilot_clips_to_probe.empty()) return;
    const uint64_t missing = session.missing_clips.size();
    if (missing > 0 && missing != session.missing_clips_reported)
        SessionToast(std::to_string(missing) +
                     " clips of the session are not on this machine (see Review Session panel)");
    // Zero is recorded too, so a count that goes from 3 to 0 and back to 3 is told again.
    session.missing_clips_reported = missing;
}

void ProbePilotClips(SessionState& session, std::size_t most) {
    if (session.pilot_clips_to_probe.empty()) return;
    // With 40 clips queued and 16 a call, three calls take 16, 16 and 8, and only the third can
    // show the toast.
    const std::size_t count = std::min(most, session.pilot_clips_to_probe.size());
    for (std::size_t k = 0; k < count; ++k) {
        const auto& [path, label] = session.pilot_clips_to_probe[k];
        if (IsOpenableSessionMediaPath(path)) AddMediaProbedInBackground(path);
        else
            session.missing_clips.push_back(label);
    }
    // Erased after the loop, since the loop holds references into the queue. Taking from the front
    // keeps the pilot's order.
    session.pilot_clips_to_probe.erase(session.pilot_clips_to_probe.begin(),
                                       session.pilot_clips_to_probe.begin() + static_cast<std::ptrdiff_t>(count));
    ReportMissingClips(session);
}

void ApplyStrokesSync(const nlohmann::json& message, SessionState& session) {
    const StrokesMessage strokes = ReadStrokesMessage(message);
    // Unlike the clip list, drawings do not need sync to be on: they come from the pilot whether
    // or not this seat follows its moves.
    if (strokes.sender_id == session.local.sender_id || !ParticipantIsDriver(session.participants, strokes.sender_id))
        return;
    // Track 0 is A and track 1 is B; a message for another track or a negative frame is dropped.
    if (strokes.frame < 0 || strokes.track_idx < 0 || strokes.track_idx > 1) return;
    // A peer's strokes are checked before they are read: one out of range refuses the message.
    const auto sent = message.find("strokes");
    if (sent != message.end() && sent->is_array() &&
        !std::all_of(sent->begin(), sent->end(), [](const nlohmann::json& value) { return ValidateStrokeJson(value); }))
        return;
    std::vector<Stroke> received;
    ReadFrameStrokes(message, received);  // a malformed stroke throws: the message changes nothing
    if (strokes.track_idx == 1) {
        // The message names no clip for track B: it lands on the clip shown there.
        std::string shown, shown_name;
        ShownClipPathOfTrack(1, shown, shown_name);
        // With no clip on track B there is nothing to draw on, and the strokes are dropped rather
        // than held.
        if (shown.empty()) return;
        const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
        const bool drawing_here = PaintGestureUnderWay();
        EditTrackBFrame(strokes.frame, false, [&](FrameAnnotations& entry) {
            entry.strokes = MergeReceivedStrokes(std::move(received), entry.strokes, drawing_here, drives);
            entry.undo.clear();
            entry.redo.clear();
            return true;
        });
        return;
    }
    // Asked before any mapping: while the shot has no row here, MapDriverRow could return the
    // pilot's index unchanged and put the drawing on a different clip.
    if (HeldForThePilotsShot(session, strokes.playlist_idx, strokes.frame, received)) return;
    LandWaitingStrokes(session);  // the older drawings first, so a newer one of a frame stays
    int32_t row = -1;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        // The lock covers the row count used here but is released before LandStrokes, which
        // therefore checks the row again.
        row =
            MapDriverRow(strokes.playlist_idx, session.pilot_playlist_index, session.pilot_local_row, playlist.size());
    }
    if (row >= 0) LandStrokes(session, row, strokes.frame, std::move(received));
}

void LandWaitingStrokes(SessionState& session) {
    if (session.strokes_waiting.frames.empty()) return;
    const std::vector<std::string> rows = CopyRowPaths(Playlist());
    // Once none of the pilot's clips is left to look for, a clip without a row here will not get one.
    const bool rows_to_come = !session.pilot_clips_to_probe.empty();
    // Works on one copy of the paths, so choosing the frames and landing them give the same row
    // for each.
    const auto row_of = [&](const WaitingFrame& held) { return FindMatchingPathIndex(rows, held.path, held.item_id); };
    // Frames are taken out either because their row is here or because none is to come. Only the
    // first kind passes the test in the loop; the second is dropped by being taken and not landed.
    for (WaitingFrame& held : TakeWaitingFrames(
             session.strokes_waiting, [&](const WaitingFrame& held) { return row_of(held) >= 0 || !rows_to_come; }))
        if (const int32_t row = row_of(held); row >= 0) LandStrokes(session, row, held.frame, std::move(held.strokes));
}
