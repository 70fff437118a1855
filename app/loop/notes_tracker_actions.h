#pragma once
// The notes views' tracker requests carried out on the player's tracker
// controller and its window.
#include "review/annotations/notes_publishing.h"

NotesTrackerTargets PlayerNotesTrackerTargets();
// Once per frame, after the notes view that asked was drawn.
void ApplyPlayerNotesTrackerActions(const NotesTrackerActions& actions);
