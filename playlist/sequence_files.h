#pragma once
// Which files a numbered picture plays: the frames of the image sequence it
// belongs to, found by reading its folder and confirmed, so that unrelated
// photographs that merely carry numbers are not played as one clip. The one
// answer for the decode threads, thumbnail workers, track B, the drop
// handling, the sequence watcher and the row probes. Safe from any thread;
// every call reads the folder again.
//
// File names keep their case: on this system "Shot.0001.exr" and
// "shot.0001.exr" are two files and never one sequence.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "playlist/picture_facts.h"

// Numbered pictures that are read as single pictures, never expanded into a
// sequence; paths stored with '\' turned into '/'. The adding of rows fills
// it; the listing only looks paths up.
struct SinglePicturePathSet {
    std::mutex mutex;
    std::unordered_set<std::string> paths;
};
SinglePicturePathSet& SinglePicturePaths();
// Puts the path in (single) or takes it out, under the set's mutex.
void SetSinglePicturePath(const std::string& path, bool single);
bool IsSinglePicturePath(const std::string& path);

// The files of the numbered picture's sequence, sorted in byte order of the
// whole path (frame order for zero-padded numbers), written with "/". A
// number missing inside a run that counts in ones keeps its place under the
// name its file would have (the frame is missing, not skipped).
// A movie, a name without frame digits or a single-picture path gives the
// path alone; a marked file whose content is a movie gives the path exactly
// as given. A file that does not exist and has no sibling of its sequence
// gives an empty list. Errors of the file system only shorten the listing.
// Only regular files are ever looked into: a pipe or device is never opened.
std::vector<std::string> ListSequenceFiles(const std::string& path);

// The positions of the names that form one sequence with names[index], in
// frame order (equal numbers by name), after confirmation; index alone when
// the group is not confirmed; empty when index is out of range. `paths` runs
// parallel to `names` (an empty text for a name without a file); `fold_case`
// is passed to the grouping and to the name rules.
std::vector<std::size_t> SequenceMembersOf(const std::vector<std::string>& names, std::size_t index, bool fold_case,
                                           const std::vector<std::string>& paths);

// True when `fresh` holds more entries than `old` and every one of `old`.
bool IsGrownListing(std::vector<std::string> old, std::vector<std::string> fresh);
// The sequence watcher's check of the frames on screen: the new listing of
// the first file when the sequence has only grown; empty otherwise (no
// change, a shrink, a different set, or no files).
std::vector<std::string> RelistGrownSequence(const std::vector<std::string>& files);

// The facts of a clip for a new or relinked row: the content check's facts
// when it has any (a marked file whose content contradicts its extension);
// else a movie measured by the movie decoder, or a picture's sequence listed.
ClipProbeFacts ProbeClip(const std::string& path, bool is_video);

// Marks the facts of a clip none of whose files is on disk as missing (and
// of no length), whichever probe measured them.
void MarkMissingMedia(const std::string& path, ClipProbeFacts& facts);
