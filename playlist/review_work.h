#pragma once
// Whether clearing rows would throw away review work: a note, a decision,
// guest notes, attachments or drawings.
#include <functional>
#include <string>

#include "model/playlist_item.h"

class PlaylistManager;

// `has_drawings` answers for a row's media path; empty counts as none.
using RowDrawingsProbe = std::function<bool(const std::string& path)>;

bool RowHoldsReviewWork(const PlaylistItem& row, const RowDrawingsProbe& has_drawings = nullptr);
bool AnyRowHoldsReviewWork(const PlaylistManager& playlist, const RowDrawingsProbe& has_drawings = nullptr);
