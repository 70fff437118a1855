#pragma once
// Compare as B: one playlist row goes on track B, whether from the row's
// menu ("menu"), a row dropped on B's side of the picture ("picture_b") or on
// track B's timeline row ("track_b_row"). Every way ends in the one load of
// track B; the last success is kept for the automation report. Main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

struct PlaylistRowMenuRecord;

struct MainLoopState;
class RAMCache;

// Puts row `row` on track B and turns compare on; a row already on B only
// turns compare on. A new comparison seen as A alone becomes the wipe. False
// (logged) when the row has no media here or B cannot take it.
bool CompareRowAsB(MainLoopState& state, RAMCache& cache, int32_t row, const std::string& reason,
                   std::string* refusal = nullptr);

// Where a dragged row may land on track B's timeline row this frame, and
// that a dragged row hovers a drop target of B.
void NoteTrackBRowDropZone(const ItemRect& rect);
void NoteRowHoversTrackB();

// "from_playlist" of the report's "track_b": the last Compare as B, the row
// being dragged, whether it hovers B, where the row menu drew "Compare as B",
// B's timeline row and B's cache.
nlohmann::json TrackBFromPlaylistStatus(const PlaylistRowMenuRecord& menu);
