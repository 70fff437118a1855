#pragma once
// The pilot's clips among this seat's rows: finding the pilot's clip here,
// following its moves, taking its list of clips and its drawings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/stroke.h"

class PlaylistManager;
struct SessionState;

// The index of the same path; else the first row whose file name equals
// `name` (or, with `name` empty, the path's file name), ignoring ASCII case;
// -1 when none.
int32_t FindMatchingPathIndex(const std::vector<std::string>& rows, const std::string& path, const std::string& name);

// True when the lower-cased text after the last "." is one of the media
// extensions the player opens.
bool HasMediaExtension(const std::string& path);

// Whether a path a peer sent may be opened here: an absolute path of valid
// UTF-8 without control characters, with a media extension, naming a regular
// file. Devices, pipes, folders and URLs never qualify.
bool IsOpenableSessionMediaPath(const std::string& path);
// The same rules without looking at the disk; also refuses any ".." part.
bool IsSessionMediaPathShape(const std::string& path);

// Looks for up to `most` of the pilot's queued clips on this machine: each
// regular file found is added, the rest count as missing.
void ProbePilotClips(SessionState& session, std::size_t most);
inline constexpr std::size_t kPilotClipProbesPerTick = 16;
// Once none is left to look for, a changed count of missing clips is told in a toast.
void ReportMissingClips(SessionState& session);

// Notes the driver's row index of its shot change and the row here that
// holds the same clip (FindMatchingPathIndex; -1 none), for MapDriverRow.
void NoteDriverShot(SessionState& session, PlaylistManager& playlist, int32_t driver_index, const std::string& path,
                    const std::string& item_id);

// -1 for a negative index; the local row of the pilot's clip when the index
// is the pilot's and that row is valid; the index itself when below the row
// count; else -1.
int32_t MapDriverRow(int32_t index, int32_t pilot_index, int32_t pilot_local_row, uint64_t row_count);

// The strokes a received drawing leaves on a frame: the received ones, plus
// the local stroke being drawn on that very frame (the last existing one),
// kept on top, when this seat does not drive.
std::vector<Stroke> MergeReceivedStrokes(std::vector<Stroke> received, const std::vector<Stroke>& existing,
                                         bool local_stroke_in_progress, bool local_seat_drives);

// Where the pilot's shot change takes a following seat: the row to show (-1:
// none, the seat stays) and track A's layer (-1: the one shown).
struct PilotMove {
    int32_t row = -1;
    int32_t layer = -1;
};

// The handlers of "navigation", "playlist_sync" and "annotation_sync". The
// first two expect the caller to have refused them while this seat drives.
// The caller makes the move before the next message, which may draw on its row.
PilotMove ApplyNavigation(const nlohmann::json& message, SessionState& session);
void ApplyPlaylistSync(const nlohmann::json& message, SessionState& session);
// Takes the pilot's waiting navigation again once the playlist has grown.
PilotMove RetryWaitingNavigation(SessionState& session);
// Strokes for the pilot's shot while its row has not landed here wait for it
// (bounded); the others land on the row MapDriverRow gives, or are dropped.
void ApplyStrokesSync(const nlohmann::json& message, SessionState& session);
// Lands the waiting strokes whose clip now has a row; drops those whose row
// will not come (none of the pilot's clips is left to look for).
void LandWaitingStrokes(SessionState& session);
