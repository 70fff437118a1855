#pragma once
// The small texts around a row's note: frame ranges, the note's passage as
// the reviewer reads it, and the passage a note takes while it is typed.
#include <cstdint>
#include <string>

#include "model/note_passage.h"

struct RowFrameNumbering;

// "first-last" when last > first, otherwise "first" alone.
std::string FrameRangeText(int64_t first, int64_t last);

// The passage shifted by the row's first frame number (each end saturated to
// 32 bits); "" when the passage is not one (0 <= in <= out <= 10,000,000).
std::string NotePassageText(const NotePassage& passage, const RowFrameNumbering& numbering);

// b when a is empty, else a, " · " and b.
std::string JoinWithMiddleDot(const std::string& a, const std::string& b);

// A paint-over's caption: "frame " + the shown frame, then " · " + the
// timecode when there is one.
std::string PaintOverLabel(int64_t shown_frame, const std::string& timecode);

// What the timeline offers a note that is being typed on a row.
struct NoteTimelineFacts {
    bool current_row = false;  // the row is the one on track A
    int32_t in_point = 0;      // 0-based
    int32_t out_point = -1;    // below 0: the last frame
    int32_t frame_count = 0;   // of the clip on track A
};

// Follows one note while it is typed, so a note begun while the timeline's in
// and out points mark part of the clip takes that part as its passage, and a
// note emptied loses its passage. One follower serves the whole program.
struct NoteEditMemory {
    int32_t row = -1;        // the row followed
    std::string start_text;  // its note text when the following began
    NotePassage start_passage;
    std::string last_text;  // the text handed in by the last call
    NotePassage last_passage;
};

// Starts following `row` from its current text and passage.
void ResetNoteEditMemory(NoteEditMemory& memory, int32_t row, const std::string& text, const NotePassage& passage);

// The passage of `row` after its note went from `seen_text` to `new_text`.
NotePassage NoteRangeForText(NoteEditMemory& memory, int32_t row, const std::string& seen_text,
                             const NotePassage& current, const std::string& new_text,
                             const NoteTimelineFacts& timeline);

NoteEditMemory& TheNoteEditMemory();
