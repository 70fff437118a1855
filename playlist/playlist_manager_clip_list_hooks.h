#pragma once
// Installs the playlist's readers for the decode floor (clip_list_hooks.h).
// The app calls it once at start, before any decode thread runs.
#include <cstdint>
#include <functional>
#include <optional>

#include "playlist/row_frame_numbering.h"

class PlaylistManager;

// What the readers need from floors above the playlist.
struct PlaylistClipListSources {
    // The preference for the first frame number of clips whose files carry none.
    std::function<int32_t()> default_start_number;
    // The interface's frame counter; nothing while there is no interface.
    std::function<std::optional<uint64_t>()> interface_frame;
};

void InstallPlaylistClipListHooks(PlaylistManager& playlist, PlaylistClipListSources sources);

// The frame numbering of the row on screen of the installed playlist (its set
// start frame, single-picture flag, first file's number text and the default
// start); with no row on screen, that of track A's clip.
RowFrameNumbering CurrentRowFrameNumbering();
// The same, worked out at most once per interface frame: the timeline, the
// transport and the toolbars ask for it many times a frame. Without an
// interface every call works it out anew.
RowFrameNumbering CachedCurrentRowFrameNumbering();
// Drops the stored record, so that the next call works it out again: a new
// playlist or a changed row start shows within the same interface frame.
void ForgetCurrentRowFrameNumbering();
