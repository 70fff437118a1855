#pragma once
// Whether clearing rows would throw away review work: a note, a decision,
// guest notes, attachments or drawings.
#include "model/playlist_item.h"

class PlaylistManager;

bool RowHoldsReviewWork(const PlaylistItem& row);
bool AnyRowHoldsReviewWork(const PlaylistManager& playlist);

// The whole playlist under its lock: a row with a decision, a note (kept or
// being typed) or drawings, or a removed row's kept note or drawings.
bool PlaylistHoldsReviewWork(PlaylistManager& playlist);
