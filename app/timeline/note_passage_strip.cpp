/*
 * Draws the current row's note passage as a band and stores the row of a clicked band in one
 * static index, which DrawTimelineNotePassage sets and TakeTimelinePassageClick reads and resets.
 */
#include "app/timeline/note_passage_strip.h"

#include <imgui.h>

#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "review/notes/note_passage_band.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace {

int32_t& PassageClickRow() {
    static int32_t row = -1;
    DOVRANE_MAIN_THREAD_STATIC(row);
    return row;
}

}  // namespace

bool DrawNotePassageBandOnStrip(const TimelineStripCall& call, int32_t slot, float top, float bottom, bool no_click) {
    const NotePassage passage = CurrentRowNotePassage();
    const NotePassageBand band =
        NotePassageSpan(passage, call.frame_count, call.strip.x0, call.strip.Width(), call.scale);
    return DrawNotePassageBand(ImGui::GetWindowDrawList(), band, top, bottom, slot, no_click);
}

void DrawTimelineNotePassage(const TimelineStripCall& call, int32_t slot, float top, float bottom) {
    const int32_t row = CurrentRowIndex();
    // Without a click the stored row is left alone, so an untaken click survives later draws until
    // it is taken or a newer click replaces it.
    if (DrawNotePassageBandOnStrip(call, slot, top, bottom, false)) PassageClickRow() = row;
}

int32_t TakeTimelinePassageClick() {
    const int32_t row = PassageClickRow();
    PassageClickRow() = -1;
    return row;
}
