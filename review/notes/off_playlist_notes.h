#pragma once
// Notes kept for clips that are no longer rows of the playlist, as the
// Review Notes view lists them after the shot cards: the clip on track B
// first as a card of its own, the others under a fold.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PlaylistManager;
struct NotesCounts;

struct OffPlaylistNotes {
    std::string key;  // the media key the notes are kept under
    std::string name;
    bool on_track_b = false;
    std::string text;                                 // only when it holds more than blanks
    std::vector<std::pair<int32_t, int32_t>> frames;  // (frame index, shown number), ascending

    bool operator==(const OffPlaylistNotes&) const = default;
};

// One entry per kept-notes entry holding a text or drawings, in key order.
// `counts`, when given, gains 1 note per kept text and the frames with drawings.
std::vector<OffPlaylistNotes> BuildOffPlaylistNotes(PlaylistManager& playlist, const std::string& track_b_path,
                                                    int32_t default_start_number, NotesCounts* counts);

// The name to show: `name` when set, else the path's file name; a file named
// by a 64-digit hexadecimal digest is a downloaded preview, named by its folder.
std::string KeptNotesDisplayName(const std::string& name, const std::string& path);
// "Not in the playlist: sh020.mov (track B) · drawings at"
std::string OffPlaylistHeader(const std::string& name, bool on_track_b, int32_t frames_with_drawings);
// The header followed by "1001, 1008 and 1013".
std::string OffPlaylistLine(const std::string& name, bool on_track_b, const std::vector<int32_t>& shown_numbers);
// "Notes of 2 shots not in this playlist"
std::string OffPlaylistFoldText(int32_t count);
