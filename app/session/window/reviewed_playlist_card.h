#pragma once
// The New review session dialog's "What they review" card: what the guests
// will follow, the playlist's clips and running time. Main thread only.
#include <string>

namespace session_ui {

// Draws the card and answers the summary it shows ("3 clips · 1 min 12 s"),
// dimmer while the playlist is empty.
std::string DrawReviewedPlaylistCard(bool empty, float scale);

}  // namespace session_ui
