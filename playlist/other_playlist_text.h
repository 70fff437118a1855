#pragma once
// Playlists written by other tools (OpenTimelineIO documents and CSV shot
// lists) read as data only: the text gives a list of media paths, never a
// command. Media paths are files: addresses ("https://...", "concat:...")
// are refused by name so they never reach the decoder.
#include <string>
#include <string_view>
#include <vector>

enum class OtherPlaylistKind { Otio, Csv };

struct OtherPlaylistPaths {
    bool ok = false;
    std::string error;                  // why nothing was read, when not ok
    std::vector<std::string> paths;     // media paths in document order
    std::vector<std::string> refused;   // addresses left out, in document order
};

// The kind for a path's extension (".otio" or ".csv", any case); false for others.
bool OtherPlaylistKindOf(std::string_view path, OtherPlaylistKind& kind);

// Reads the text: an OTIO text that is not JSON fails with "not JSON: no
// OTIO timeline"; a CSV without a path column fails with "no path, file,
// filepath or url column in the header". An OTIO document without clips
// gives an empty list.
OtherPlaylistPaths ParseOtherPlaylistText(std::string_view text, OtherPlaylistKind kind);
