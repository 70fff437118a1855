#pragma once
// The texts of the timeline panel's header: tooltips of the start number, the
// end label and the range length, and the name shown for each track's clip.
#include <cstdint>
#include <string>

// With timecode display the full timecode comes first and Ctrl+Click leads
// back to frame numbers; without, Ctrl+Click leads to timecodes.
std::string StartNumberTooltip(bool timecode, const std::string& start_timecode);
std::string EndLabelTooltip(bool timecode, const std::string& end_timecode);

// The range length's tooltip, at most 511 bytes: the loop selection's line
// only while the selection is shorter than the clip.
std::string RangeTooltip(int64_t selection, int64_t count, const std::string& selection_timecode,
                         const std::string& count_timecode);

// A Ctrl+click on the start number flips the timecode display only when it is
// not a double-click and the start number's field closed more than 10 frames
// ago (the click that closes the field must not flip it).
bool StartNumberCtrlClickFlips(bool ctrl_click, bool double_click, int32_t frames_since_editing);

// The name of a track's clip, as its playlist row names it (ClipNameOfFile):
// its image sequence's name, else its movie's file name without the
// extension; "No Sequence Loaded" (A) or "No Sequence B" (B) when the track
// holds no movie.
std::string TrackRowLabel(bool track_a, const std::string& first_sequence_path, bool holds_movie,
                          const std::string& movie_path);
