#pragma once
// The review folder: export.json, export.html, a copy of every note image
// and a JPEG of every drawn frame with its drawings burnt in. One export
// runs at a time on its own thread ("qj-notes-export"); its outcome waits
// in a small queue for the main loop, and shutdown joins the thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/playlist_item.h"
#include "playlist/row_frame_numbering.h"

// A drawn frame made into a picture: 8-bit RGBA, rows top to bottom.
struct DrawnFramePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes the row's frame as the viewer shows it and burns its drawings in;
// false when the frame cannot be made. Filled by the player.
using DrawnFrameRenderer =
    std::function<bool(uint64_t row_index, const PlaylistItem& row, int32_t frame, DrawnFramePicture& picture)>;

struct ReviewDirJob {
    std::string folder;
    std::vector<PlaylistItem> rows;  // copied when the export starts
    std::vector<RowFrameNumbering> numbering;
    DrawnFrameRenderer render;       // may be empty: no pictures are made
    bool quiet = true;               // false: open the page when done
};

struct ReviewDirOutcome {
    std::string folder;
    bool ok = false;                   // every file of the folder was written
    std::vector<std::string> written;  // file names, in the order written
    std::vector<std::string> failures; // "<file> in <folder>: <reason>"
    // One line per drawn frame without its picture: "<row>, frame <D>: <reason>".
    std::vector<std::string> missing;
    bool quiet = true;
};

// Writes the whole folder on the calling thread; never throws.
ReviewDirOutcome WriteReviewDir(const ReviewDirJob& job);

// Starts the export thread; false (nothing started) while another export runs.
bool StartReviewDirExport(ReviewDirJob job);
// True while an export thread runs.
bool ReviewDirExportRunning();
// The outcomes that finished since the last call, oldest first (at most 8 wait).
std::vector<ReviewDirOutcome> TakeReviewDirOutcomes();
// Waits for a running export; at shutdown.
void JoinReviewDirExport();

// Reads folder + "/" + name whole; false when it cannot be opened.
bool ReadReviewDirFile(const std::string& folder, const std::string& name, std::string& bytes);
