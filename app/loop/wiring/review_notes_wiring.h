#pragma once
// The notes joined to the player at start-up: the media panel's Review Notes
// tab and its row menu's "Delete notes of this clip...", and the timeline's
// note passage band.
struct PlayerLoop;

void ConnectReviewNotes(PlayerLoop& loop);
