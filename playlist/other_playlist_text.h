#pragma once
// Playlists written by other tools (OpenTimelineIO documents, CSV shot lists
// and edit decision lists) read as data only: the text gives a list of media paths, never a
// command. Media paths are files: addresses ("https://...", "concat:...")
// are refused by name so they never reach the decoder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The formats other tools write, numbered as the playlist code keeps them.
struct PlaylistFormats {
    enum class Kind : int32_t { Otio = 1, Csv = 2, Edl = 3 };
};

struct OtherPlaylistResult {
    bool ok = false;
    std::string error;                 // why nothing was read, when not ok
    std::vector<std::string> paths;    // media paths in document order
    std::vector<std::string> refused;  // addresses left out, in document order
};

// The lower-cased text after the last '.' of the path's file name; empty when
// the name has no '.' or ends in one. A name of a '.' and the extension alone
// (".edl") still gives the extension.
std::string PlaylistExtensionOf(std::string_view path);

// "qjl", "json", "otio", "edl", "csv" (lower case, without the dot).
bool IsPlaylistFileExtension(std::string_view extension);
// "qjl" or "json": the documents this player writes itself.
bool IsOwnPlaylistExtension(std::string_view extension);
// The kind for a path's extension (".otio", ".csv" or ".edl", any case); false for others.
bool OtherPlaylistKindOf(std::string_view path, PlaylistFormats::Kind& kind);

// Reads the text: an OTIO text that is not JSON fails with "not JSON: no
// OTIO timeline"; a CSV without a path column fails with "no path, file,
// filepath or url column in the header". An OTIO document without clips
// gives an empty list. An EDL gives the clip name of every event's
// "* FROM CLIP NAME:" comment (a transition's event its "* TO CLIP NAME:"),
// repeats kept, and never fails.
OtherPlaylistResult ParseOtherPlaylistText(std::string_view text, PlaylistFormats::Kind kind);

// The names after "* FROM CLIP NAME:" (exact, anywhere in a line; lines end
// at CR or LF), trimmed of spaces and tabs; empty names are left out. An
// event (from one line that starts with its number to the next) that also
// names a "* TO CLIP NAME:" is a transition: it gives the incoming clip in
// place of its outgoing one.
std::vector<std::string> ReadEdlClipNames(std::string_view text);
