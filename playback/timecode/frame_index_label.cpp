/*
 * Builds timeline texts in two layers: the outer functions read the preferences and settle the
 * drop-frame choice, then pass both to the "With" variants, which format from their arguments
 * alone. Use the variants where the choice is already known.
 */
#include "playback/timecode/frame_index_label.h"

#include "model/timecode.h"
#include "playback/timecode/drop_frame_choice.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/timecode/timecode_texts.h"
#include "settings/preference_store.h"

namespace {

std::string LengthNumber(int64_t frames, double fps, bool timecode, bool drop_frame) {
    return timecode ? ShortTimecode(frames, fps, drop_frame) : std::to_string(frames);
}

}  // namespace

// Gives a timecode even while the user has frame numbers displayed.
std::string TimelineTimecode(int64_t number, double fps) { return FormatTimecode(number, fps, DropFrameForRate(fps)); }

std::string FrameIndexLabel(int64_t index, int32_t start, double fps) {
    const bool timecode = Preferences().display_in_timecode;
    // The && skips the drop-frame lookup when plain numbers are shown.
    return FrameIndexLabelWith(index, start, fps, timecode, timecode && DropFrameForRate(fps));
}

std::string FrameIndexLabelWith(int64_t index, int32_t start, double fps, bool timecode, bool drop_frame) {
    // Widened before the addition, so a large start cannot overflow 32 bits.
    const int64_t number = int64_t{start} + index;
    return timecode ? FormatTimecode(number, fps, drop_frame) : std::to_string(number);
}

std::string FormatRangeLength(int64_t selection, int64_t count, double fps) {
    const bool timecode = Preferences().display_in_timecode;
    return RangeLengthTextWith(selection, count, fps, timecode, timecode && DropFrameForRate(fps));
}

std::string RangeLengthTextWith(int64_t selection, int64_t count, double fps, bool timecode, bool drop_frame) {
    const std::string total = LengthNumber(count, fps, timecode, drop_frame);
    // In plain numbers, 48 of 240 gives "48 / 240", and 240 of 240 gives "240".
    if (selection >= count) return total;
    return LengthNumber(selection, fps, timecode, drop_frame) + " / " + total;
}

std::string ShortTimecode(int64_t frames, double fps, bool drop_frame) {
    return ShortTimecodeText(frames, fps, drop_frame);
}
