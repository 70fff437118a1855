/*
 * Builds the panel's tooltips and track labels, and decides when a Ctrl+Click on the start number
 * switches its display. Timecodes arrive already formatted; the functions only choose the wording
 * by mode or by what is loaded. Only the range tooltip is cut to a fixed length.
 */
#include "playback/timeline/timeline_panel_texts.h"

#include <cstdio>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"

namespace {

constexpr size_t kTooltipBytes = 512;

std::string FitTooltip(const char* text) {
    std::string fitted(text);
    // Keeps at most 511 bytes, leaving one of the 512 for a terminator. The cut counts bytes, not
    // characters.
    if (fitted.size() >= kTooltipBytes) fitted.resize(kTooltipBytes - 1);
    return fitted;
}

}  // namespace

std::string StartNumberTooltip(bool timecode, const std::string& start_timecode) {
    if (timecode) {
        return "Full Timecode: " + start_timecode +
               "\nStart frame number (renumbers the sequence, does not set the in point)"
               "\nDouble-click to edit, Ctrl+Click for the frame number";
    }
    return "Start frame number (renumbers the sequence, does not set the in point)"
           "\nDouble-click to edit, Ctrl+Click for timecode";
}

std::string EndLabelTooltip(bool timecode, const std::string& end_timecode) {
    if (timecode) return "Full Timecode: " + end_timecode + "\nCtrl+Click to switch to Frame";
    return "Ctrl+Click to switch to Timecode";
}

std::string RangeTooltip(int64_t selection, int64_t count, const std::string& selection_timecode,
                         const std::string& count_timecode) {
    // Twice the tooltip limit; snprintf cuts longer text and still terminates it, and FitTooltip
    // then shortens the result.
    char text[kTooltipBytes * 2];
    // The selection line appears only when the selection is shorter than the sequence; 100 of 100
    // frames shows just the total.
    if (selection < count) {
        // The casts match %lld, as int64_t is not long long on every platform.
        std::snprintf(text, sizeof text,
                      "Timeline Playback Range:\n - Loop Selection: %lld frames (%s)\n - Total Sequence: %lld frames "
                      "(%s)\n\nCtrl+Click to toggle between Frame and Timecode display.",
                      static_cast<long long>(selection), selection_timecode.c_str(), static_cast<long long>(count),
                      count_timecode.c_str());
    } else {
        std::snprintf(text, sizeof text,
                      "Timeline Playback Range:\n - Total Sequence: %lld frames (%s)\n\nCtrl+Click to toggle between "
                      "Frame and Timecode display.",
                      static_cast<long long>(count), count_timecode.c_str());
    }
    return FitTooltip(text);
}

bool StartNumberCtrlClickFlips(bool ctrl_click, bool double_click, int32_t frames_since_editing) {
    // A double-click is left out because it starts editing. The wait is strict: 10 frames after
    // editing is still too soon, 11 is enough.
    return ctrl_click && !double_click && frames_since_editing > 10;
}

std::string TrackRowLabel(bool track_a, const std::string& first_sequence_path, bool holds_movie,
                          const std::string& movie_path) {
    // A sequence path takes precedence, even when holds_movie is set.
    if (!first_sequence_path.empty()) return ClipNameOfFile(FileNameOf(first_sequence_path), true);
    // With neither a sequence nor a movie, the placeholder depends on the track.
    if (!holds_movie) return track_a ? "No Sequence Loaded" : "No Sequence B";
    return ClipNameOfFile(FileNameOf(movie_path), false);
}
