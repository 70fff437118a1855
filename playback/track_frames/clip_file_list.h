#pragma once
// The frame files of the image sequence a track shows, in frame order, shared
// between the main thread that loads clips and the threads that decode,
// watch and draw them. A new list replaces the old one whole: readers copy
// the shared pointer under the lock and keep reading their copy, so a load
// never changes a list under anybody's feet. The list is empty for a movie
// and for an empty track.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/readers/sequence_watcher.h"  // SharedFileList

// A copy of the list's first path; empty when the list is missing or empty.
std::string ClipFileFirstPath(const SharedFileList& files);

class ClipFileList {
public:
    // Publishes a list as it is; null reads as empty.
    void Share(SharedFileList files);
    // Moves the files in and publishes them.
    void Assign(std::vector<std::string> files);
    // The list as it is now; never null.
    SharedFileList Get() const;
    // Publishes `files` only while the list still is `expected` (a clip loaded
    // in the meantime wins); true when replaced.
    bool ReplaceIfUnchanged(const SharedFileList& expected, std::vector<std::string> files);
    // The first file, or "" when the list is empty.
    std::string FirstPath() const;
    bool IsEmpty() const;
    // The number of frame files; the copied pointer keeps the list alive
    // while another thread publishes a new one.
    uint64_t Count() const;

private:
    mutable std::mutex mutex_;
    SharedFileList files_;
};

// The process's two lists: track 0 (A) and any other number (B).
ClipFileList& TrackClipFiles(int track);
