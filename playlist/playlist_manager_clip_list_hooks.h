#pragma once
// Installs the playlist's readers for the decode floor (clip_list_hooks.h).
// The app calls it once at start, before any decode thread runs.
#include <cstdint>
#include <functional>
#include <optional>

class PlaylistManager;

// What the readers need from floors above the playlist.
struct PlaylistClipListSources {
    // The preference for the first frame number of clips whose files carry none.
    std::function<int32_t()> default_start_number;
    // The interface's frame counter; nothing while there is no interface.
    std::function<std::optional<uint64_t>()> interface_frame;
};

void InstallPlaylistClipListHooks(PlaylistManager& playlist, PlaylistClipListSources sources);
