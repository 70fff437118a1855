#pragma once
// One paint-over thumbnail of a notes card: the clip's picture near the
// frame with its drawings on top, the tracks' versions in a badge, the
// frame's label along the bottom, and on hover a cross that deletes them.
#include "review/notes/notes_cards.h"
#include "review/notes/notes_view.h"

// Draws the thumbnail at the cursor and reserves its size; a click leaves a
// go-to request in `out`, the cross a delete request.
void DrawPaintOverThumb(const NotesShotCard& card, const PaintOverThumb& thumb, const NotesViewHooks& hooks, float s,
                        NotesViewState& out);

// The strip at the thumbnail's foot that its frame label takes, gap above
// included: labels drawn over the picture (the authors) sit above it.
float PaintOverLabelStripHeight(float scale);
