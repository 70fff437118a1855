#pragma once
// One paint-over thumbnail of a notes card: the clip's picture near the
// frame with its drawings on top, the tracks' versions in a badge, the
// frame's label along the bottom, and on hover a cross that deletes them.
#include <imgui.h>

#include "review/notes/notes_cards.h"
#include "review/notes/notes_view.h"

// The thumbnail's size in a gallery `room` wide: 150 x 84 at scale `s`, made
// smaller at that shape where the gallery is narrower, so that one thumbnail
// with its badge and label is always seen whole.
ImVec2 PaintOverThumbSize(float s, float room);

// Draws the thumbnail of `size` at the cursor and reserves it; a click leaves
// a go-to request in `out`, the cross a delete request.
void DrawPaintOverThumb(const NotesShotCard& card, const PaintOverThumb& thumb, const NotesViewHooks& hooks, float s,
                        ImVec2 size, NotesViewState& out);

// The strip at the thumbnail's foot that its frame label takes, gap above
// included: labels drawn over the picture (the authors) sit above it.
float PaintOverLabelStripHeight(float scale);
