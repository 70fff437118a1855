#pragma once
// Notes kept for media that no row shows any more: the note text with its
// passage, the drawings and the attachments of removed rows (and the drawings
// made on a track B clip that is not a row), under the media key (MediaKeyOf).
// They go back to the first row of the same media on the next restore pass and
// are saved with the playlist as its "clip_annotations" array.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/frame_annotations.h"
#include "model/note_attachment.h"

// A kept entry never holds more attachments than a row's note may.
inline constexpr std::size_t kMaxKeptAttachments = 8;
// Longest shot name a kept entry takes.
inline constexpr std::size_t kMaxKeptShotBytes = 256;

// A frame number to its drawings: one map type for a row and a kept entry,
// so the drawing tools draw into either (a loose track B clip draws straight
// into its kept entry).
using RowDrawings = std::unordered_map<int32_t, FrameAnnotations>;

struct KeptNotes {
    std::string path;  // the media the notes belong to
    RowDrawings drawings;
    std::string text;
    int32_t note_in = -1;  // the note's passage; -1, -1 for none
    int32_t note_out = -1;
    std::vector<NoteAttachment> attachments;  // at most kMaxKeptAttachments, sha256 unique
    std::string shot;                         // at most kMaxKeptShotBytes
};

// The kept notes of a playlist by media key. std::string orders its keys byte
// by byte, which is also the order they are saved in.
using KeptNotesMap = std::map<std::string, KeptNotes>;

// A copy of one kept entry, taken so a row removal can be undone. `found` is
// false when the key had no entry at the time.
struct KeptNotesCopy {
    bool found = false;
    KeptNotes notes;
};

// What the relink window shows of one kept entry.
struct KeptNotesCounts {
    bool has_note = false;
    int32_t drawings = 0;  // frames with at least one stroke
};

// What a keep, a delete or a restore did for one media key.
struct KeptNotesSummary {
    std::string key;
    std::string path;
    std::string shot;
    int32_t row = -1;      // -1 when no row was involved
    int32_t total = 0;     // notes + drawings
    int32_t notes = 0;     // rows or entries that had a note
    int32_t drawings = 0;  // frames with at least one stroke
};

// ---- Counting ----------------------------------------------------------------------

// A note is a text with a non-space character, or at least one attachment.
bool KeptNotesHaveNote(const KeptNotes& entry);
int32_t FramesWithDrawings(const RowDrawings& drawings);

// What a note text and its drawings amount to: notes 1 for a text with a
// non-space character, drawings the drawn frames (at least one stroke).
struct NotesDrawings {
    int32_t notes = 0;
    int32_t drawings = 0;
};
NotesDrawings NotesDrawingsPair(const std::string& text, const RowDrawings& drawings);
int32_t NotesDrawingsCount(const std::string& text, const RowDrawings& drawings);
// The drawn frames, ascending.
std::vector<int32_t> DrawnFrames(const RowDrawings& drawings);

// ---- Merging -----------------------------------------------------------------------

// Adds every stroke of `source` to the same frame of `target`. A stroke that
// matches one already there (StrokesMatch) is not added twice; the one there
// takes the newcomer's author when it had none and its version when it had
// none. Only stroke lists are merged; frames without strokes are skipped.
void MergeFrameDrawings(RowDrawings& target, const RowDrawings& source);

// Appends the attachments of `source` whose sha256 `target` lacks, while
// `target` holds fewer than kMaxKeptAttachments. Returns how many it appended.
int32_t MergeNoteAttachments(std::vector<NoteAttachment>& target, const std::vector<NoteAttachment>& source);

// ---- The "clip_annotations" JSON ---------------------------------------------------

// One element of "clip_annotations": "path", "annotations" (only frames with
// strokes), "notes" with its passage when the text has a non-space character,
// "shot" when not empty, "attachments" when there are any. A null value when
// the entry has no strokes, no such text and no attachment, so it is not saved.
nlohmann::json WriteKeptNotesEntryJson(const KeptNotes& entry);

// The "clip_annotations" array of every entry that qualifies, in key order.
nlohmann::json WriteKeptNotesArrayJson(const KeptNotesMap& kept);

// Merges one "clip_annotations" element, whose "path" the caller has checked,
// into `entry`: the entry takes the path, merges the note text, takes the
// passage when it had none and now has text, takes the shot, merges the
// attachments and replaces each frame the element draws on. Throws the JSON
// library's error for a value of an unexpected type; what was merged before
// it stays.
void MergeKeptNotesEntryJson(KeptNotes& entry, const nlohmann::json& element);
