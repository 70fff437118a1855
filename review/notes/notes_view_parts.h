#pragma once
// What the parts of the Review Notes view share: the theme slots it draws
// with, lengths at the view's scale, and the sections drawn in files of their
// own. Internal to the notes view (notes_view.cpp, off_playlist_notes_view.cpp,
// notes_tracker_line.cpp);
// others use notes_view.h.
#include <cmath>

#include "review/notes/notes_view.h"

namespace notes_view {

inline constexpr int kCardFillSlot = 3;
inline constexpr int kCardBorderSlot = 4;
inline constexpr int kTitleSlot = 7;
inline constexpr int kMutedSlot = 9;
inline constexpr int kAccentSlot = 11;
inline constexpr int kPlaceholderSlot = 55;
inline constexpr int kGuestTextStyleSlot = 8;
inline constexpr int kGalleryStyleSlot = 41;

inline float Px(float value, float scale) { return std::round(value * scale); }

// The row's tracker link and publish mark at the cursor, within the card's
// `inner_width` from `inner_x`.
// Returns where the publish mark was drawn (not drawn when the line has none).
ItemRect DrawTrackerLine(const NotesShotCard& card, float inner_x, float inner_width, float s);

// The notes kept for clips no longer in the playlist, after the shot cards:
// the clip on track B as a card of its own, the others under a fold.
void DrawOffPlaylistNotes(const NotesShotView& view, NotesViewState& out);

}  // namespace notes_view
