#pragma once
// The file "playback_history.json" in the profile folder: for every clip ever
// played, where the playhead was, how many frames the clip had and when that
// was noted. One JSON object keyed by media path (ascending byte order), each
// value {"playhead", "total_frames", "timestamp"}, four-space indentation.
#include <cstdint>
#include <map>
#include <string>

struct PlaybackHistoryEntry {
    int32_t playhead = -1;     // frame number; -1 when unknown
    int32_t total_frames = 0;  // the clip's frame count; 0 when unknown
    int64_t timestamp = 0;     // seconds since 1970-01-01 UTC

    bool operator==(const PlaybackHistoryEntry&) const = default;
};

// By media path, compared byte for byte.
using PlaybackHistoryMap = std::map<std::string, PlaybackHistoryEntry>;

// ProfileFolder() + "/playback_history.json"; throws as ProfileFolder does.
std::string PlaybackHistoryPath();

// What one reading of the file gave. A damaged file (it does not parse, a
// value has the wrong kind, it cannot be opened) keeps the entries read
// before the fault, with the fault in `error`.
struct PlaybackHistoryRead {
    PlaybackHistoryMap entries;
    bool damaged = false;
    std::string error;
};

// Reads the file and changes nothing. A missing file gives no entries and is
// not damaged; so are a top level such as [] or a bare number, which hold none.
PlaybackHistoryRead ReadPlaybackHistoryFile(const std::string& path);

// Reads the file; a damaged file is set aside as ".corrupt" (replacing an
// older one, logged) so that the next write never replaces it with the part
// that was read. Gives the entries read, possibly none.
PlaybackHistoryMap LoadPlaybackHistory();
PlaybackHistoryMap LoadPlaybackHistoryFrom(const std::string& path);

// Merges the map with the file (the map's entries win; the file's other paths
// are kept) and replaces the file atomically. Never throws; a failed write is
// logged once per run.
void SavePlaybackHistory(const PlaybackHistoryMap& history);
void SavePlaybackHistoryTo(const std::string& path, const PlaybackHistoryMap& history);
