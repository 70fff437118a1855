/*
 * Builds the short frame and passage texts shown with a note, and decides which passage a note has
 * while it is typed. NoteRangeForText keeps its state in a NoteEditMemory between calls, so the
 * caller has to hand back the text and passage of the previous call; anything else restarts the
 * following.
 */
#include "review/notes/note_texts.h"

#include <algorithm>
#include <limits>

#include "model/note_json.h"
#include "platform/main_thread.h"
#include "playlist/row_frame_numbering.h"

namespace {

constexpr int32_t kLastPassageFrame = 10'000'000;

int64_t Saturated32(int64_t value) {
    return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// The timeline's in and out points as a passage, when they mark a part of the
// clip rather than all of it.
bool TimelinePassage(const NoteTimelineFacts& timeline, NotePassage& out) {
    // With 100 frames, in 10 and no out point give 10 to 99, while 0 to 99 is the whole clip and
    // gives no passage. An out point before the in point gives the in frame alone.
    const int32_t count = timeline.frame_count;
    if (!timeline.current_row || count <= 1 || timeline.in_point >= count) return false;
    const int32_t last = timeline.out_point < 0 ? count - 1 : timeline.out_point;
    if (timeline.in_point <= 0 && last >= count - 1) return false;
    out.first = std::max(timeline.in_point, 0);
    out.last = std::min(std::max(last, out.first), kLastPassageFrame);
    // Happens only when the in point lies beyond the 10,000,000 cap put on the last frame.
    if (out.first > out.last) return false;
    return true;
}

}  // namespace

std::string FrameRangeText(int64_t first, int64_t last) {
    if (last > first) return std::to_string(first) + "-" + std::to_string(last);
    return std::to_string(first);
}

std::string NotePassageText(const NotePassage& passage, const RowFrameNumbering& numbering) {
    if (!HasNotePassage(passage.first, passage.last)) return "";
    // Held in 64 bits so the sums cannot overflow before they are saturated. A first number of
    // 1001 turns passage 10 to 20 into "1011-1021".
    const int64_t base = RowFrameNumbering::FirstFrameNumber(numbering);
    return FrameRangeText(Saturated32(base + passage.first), Saturated32(base + passage.last));
}

std::string JoinWithMiddleDot(const std::string& a, const std::string& b) { return a.empty() ? b : a + " \u00b7 " + b; }

std::string PaintOverLabel(int64_t shown_frame, const std::string& timecode) {
    const std::string frame = "frame " + std::to_string(shown_frame);
    return timecode.empty() ? frame : JoinWithMiddleDot(frame, timecode);
}

void ResetNoteEditMemory(NoteEditMemory& memory, int32_t row, const std::string& text, const NotePassage& passage) {
    memory.row = row;
    memory.start_text = text;
    memory.start_passage = passage;
    memory.last_text = text;
    memory.last_passage = passage;
}

NotePassage NoteRangeForText(NoteEditMemory& memory, int32_t row, const std::string& seen_text,
                             const NotePassage& current, const std::string& new_text,
                             const NoteTimelineFacts& timeline) {
    // Another row, or a text or passage changed elsewhere, makes the present state the new
    // starting point.
    if (row != memory.row || seen_text != memory.last_text || current != memory.last_passage)
        ResetNoteEditMemory(memory, row, seen_text, current);
    memory.last_text = new_text;
    NotePassage result = current;
    if (new_text.empty()) {
        result = NotePassage{};
    } else if (!memory.start_text.empty()) {
        // A note that had text at the start gets its first passage back: "Fix" on 10 to 20,
        // emptied and then retyped, is on 10 to 20 again.
        result = memory.start_passage;
    } else {
        NotePassage marked;
        // Asked again on each call, so a note begun empty follows in and out points moved during
        // typing. Without a marked part it keeps the passage it has.
        if (TimelinePassage(timeline, marked)) result = marked;
    }
    memory.last_passage = result;
    return result;
}

NoteEditMemory& TheNoteEditMemory() {
    static NoteEditMemory memory;
    DOVRANE_MAIN_THREAD_STATIC(memory);
    return memory;
}
