#pragma once
// Searches for the new place of missing media. Each search takes the missing
// entries and answers what it found; it changes nothing and reads only the
// file system and its arguments, so it runs on the relink worker thread.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/picture_facts.h"

// The index of a missing entry that stands for kept notes no row shows.
inline constexpr uint64_t kKeptNotesRelinkIndex = std::numeric_limits<uint64_t>::max();

struct MissingMediaEntry {
    uint64_t index = kKeptNotesRelinkIndex;  // row index, or kKeptNotesRelinkIndex
    std::string path;

    bool operator==(const MissingMediaEntry&) const = default;
};

// One file found for a missing entry.
struct RelinkFind {
    uint64_t index = kKeptNotesRelinkIndex;
    std::string old_path;  // the missing path as listed
    std::string new_path;  // the file found for it
    ClipProbeFacts facts;  // the probe of the new path
};

// How many files the folder search takes at most.
inline constexpr size_t kRelinkFolderFileLimit = 200000;

// Every regular file in `folder` and below (links to folders are not
// followed, unreadable folders are skipped, at most `limit` files) is a
// candidate; each missing path takes the candidate whose name matches best
// (BestRelinkCandidate, with both separators and letter case ignored).
std::vector<RelinkFind> FindRelinksInFolder(const std::vector<MissingMediaEntry>& missing, const std::string& folder,
                                            size_t limit);

// Replaces the start of each missing path (ReplacePathStart) and takes the
// result when it names a regular file or a folder.
std::vector<RelinkFind> FindRelinksByPrefix(const std::vector<MissingMediaEntry>& missing, const std::string& old_start,
                                            const std::string& new_start);

// The candidate for `path`: a file of the same name beats another frame of
// the same sequence (only when `movie` is false); among equals, more parent
// folders named like the missing path's win; then the lowest frame; then the
// first found. Empty when none qualifies. `windows`: "\" separates too and
// letter case is ignored.
std::string BestRelinkCandidate(const std::string& path, const std::vector<std::string>& candidates, bool movie,
                                bool windows);

// The name, lower-cased when `lower`, with its frame digits turned into "#"
// when `frames` (the media key's rule, on the name alone).
std::string RelinkNameKey(std::string_view name, bool frames, bool lower);

// How many of the candidate's parent folders, counted from the innermost,
// equal the missing path's `folders` taken from their end.
int32_t FolderTailMatchCount(const std::string& candidate, const std::vector<std::string>& folders, bool windows);

// The decimal digits right before the name's last "." (not its first
// character), 1 to 12 of them; -1 otherwise.
int64_t TrailingFrameNumber(std::string_view name);

// The path with `old_start` replaced by `new_start` at a component boundary,
// written for this system (kRunningPathSystem); the path unchanged when it
// does not start with `old_start`.
std::string ReplacePathStart(const std::string& path, const std::string& old_start, const std::string& new_start);

// The parts between separators ("/", and "\" too when `backslash_too`); empty
// parts are dropped except while the list is still empty, so a leading
// separator gives an empty first part and an empty text one empty part.
std::vector<std::string> SplitPathComponents(std::string_view path, bool backslash_too);
