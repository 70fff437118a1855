#pragma once
// The band that marks the current note's passage on a timeline strip, and
// plays it when clicked. Main thread, while the strip is drawn.
#include <cstdint>

#include "model/item_rect.h"
#include "model/note_passage.h"

struct ImDrawList;

struct NotePassageBand {
    bool has_passage = false;
    float left_x = 0.0f;
    float right_x = 0.0f;
};

// The passage laid on a strip of `frame_count` frames, `width` pixels from
// `left`: from the first frame's left edge to the last frame's right edge
// (the last cut to the clip), widened about its middle to at least
// max(2 scale, 2) pixels so a one-frame passage stays visible. No band
// without a passage, without a length, or for a passage starting past the end.
NotePassageBand NotePassageSpan(const NotePassage& passage, int64_t frame_count, float left, float width, float scale);

// Strips that draw a band, each with its own slot of the automation record.
inline constexpr int32_t kPassageBandSlots = 4;

// Draws the band over the strip's height and records it in the slot. True when
// a click (pressed and released inside the band, without a drag) asks to play
// the passage; never with `no_click`.
bool DrawNotePassageBand(ImDrawList* draw_list, const NotePassageBand& band, float top, float bottom, int32_t slot,
                         bool no_click);

struct PassageBandRecord {
    ItemRect rect;       // not drawn without a passage
    int64_t frame = -1;  // the interface frame it was drawn in
};
PassageBandRecord NotePassageBandRecord(int32_t slot);
