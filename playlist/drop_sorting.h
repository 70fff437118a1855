#pragma once
// Sorting the paths of one drop: colour configurations apart, files that
// exist by kind (media, playlists), folders walked for their media, numbered
// pictures grouped into sequences, and everything else named as refused.
// Reads the file system only; no window, no playlist.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/sequence_grouping.h"

// The extensions the readers declare as stills a drop takes (kDropStill,
// media/kinds/media_kind.h): lower case, without the dot, compared exactly.
bool IsPictureExtension(std::string_view extension);
// Ends with ".ocio" or ".ocioz", ASCII case ignored.
bool IsColourConfigPath(std::string_view path);

// The file names of a text listing rejected files one a line: each non-empty
// line's part after its last "/" or "\\" (the whole line without either), in
// order. The "Unsupported Format" notice lists them under its heading.
std::vector<std::string> RejectedFileNames(std::string_view listing);

enum class DroppedFileKind { Media, Playlist, Other };
// By the lower-cased extension: movies and still pictures are media.
DroppedFileKind ClassifyDroppedFile(const std::string& path);

// Folder walks stop after this many entries, so dropping a huge tree never
// holds the main thread for long; what was found so far is kept.
inline constexpr std::size_t kDropWalkEntryCap = 20000;

struct DropSortOptions {
    bool auto_detect_sequence = true;
    std::size_t walk_entry_cap = kDropWalkEntryCap;
    SequenceGroupAcceptor dropped_acceptor;  // groups among dropped files
    SequenceGroupAcceptor folder_acceptor;   // groups among files found in folders
    // The player's kind check of a dropped file that is not a playlist
    // document (its content first, then its name); unset: the extension decides.
    std::function<bool(const std::string& path)> is_media_file;
};

struct SortedDrop {
    std::vector<std::string> colour_configs;  // in drop order
    bool folder_drop = false;                 // a folder was among the existing paths
    std::vector<std::string> media_paths;     // not a folder drop: grouped media
    std::vector<std::string> playlist_paths;  // not a folder drop
    std::vector<std::string> import_paths;    // a folder drop: grouped media of files and folders
    // Paths that do not exist, cannot be read, or are files of no known kind
    // (addresses, pipes and devices included), in sorted order.
    std::vector<std::string> refused;
    // Existing paths of an accepted kind, for the recent lists, in sorted order.
    std::vector<std::string> recent_playlists;
    std::vector<std::string> recent_media;  // media files and folders
    bool walk_capped = false;               // a folder walk met the entry cap
};

// Sorts the drop's paths (byte-wise) and takes each in turn. Files found
// inside folders of an unknown kind are left out without being refused; a
// playlist file dropped with a folder is not opened.
SortedDrop SortDroppedPaths(const std::vector<std::string>& paths, const DropSortOptions& options);
