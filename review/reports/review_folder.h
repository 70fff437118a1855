#pragma once
// The review folder: export.json, export.html, a copy of every note image
// and a JPEG of every drawn frame with its drawings burnt in. One export
// runs at a time on its own thread ("qj-notes-export"); its outcome waits
// in a small queue for the main loop, and shutdown joins the thread.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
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

// The size of the row's frames as its header or stream tells it; 0 x 0 when
// unknown. Asked only when the pictures have a memory budget.
using RowFrameSizeReader = std::function<std::array<int32_t, 2>(const PlaylistItem& row)>;

class ReviewExportProgress;

struct ReviewDirJob {
    std::string folder;
    std::vector<PlaylistItem> rows;  // copied when the export starts
    std::vector<RowFrameNumbering> numbering;
    DrawnFrameRenderer render;      // may be empty: no pictures are made
    RowFrameSizeReader frame_size;  // may be empty: sizes unknown
    bool quiet = true;              // false: open the page when done
    // With a publication every file is staged and published at once, and
    // export.json comes first; `folder` is then its staging folder.
    std::shared_ptr<ReviewExportProgress> publication;
    bool parallel = false;        // the export at close: pictures on several threads
    uint64_t free_memory = 0;     // bytes, as last measured; 0 when unknown
    int32_t worker_override = 0;  // 1..8 from the test variable, else 0
};

struct ReviewDirOutcome {
    std::string folder;
    bool ok = false;                    // every file of the folder was written
    std::vector<std::string> written;   // file names, in the order written
    std::vector<std::string> failures;  // "<file> in <folder>: <reason>"
    // One line per drawn frame without its picture: "<row>, frame <D>: <reason>".
    std::vector<std::string> missing;
    bool quiet = true;
};

// Writes the whole folder on the calling thread; never throws.
ReviewDirOutcome WriteReviewDir(const ReviewDirJob& job);

// Where this computer keeps a note picture: its own file, else the picture
// store's copy under its digest; "" when it is not here (a guest's picture
// still on the relay). Regular files only.
std::string NoteImageSource(const NoteAttachment& image);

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

struct ReviewPublishPlan;

// How long a close gives the review: the watchdog publishes what exists
// after `watchdog`, the close stops waiting after `wait`.
struct ReviewCloseLimits {
    std::chrono::milliseconds watchdog{280000};
    std::chrono::milliseconds wait{290000};
};

// The review folder of a close: the job's rows are written to job.folder
// through a publication, the pictures on several workers, and the folder is
// published whole when the export ends or the watchdog runs out. Returns
// within about `limits.wait`; an incomplete plan is logged in one line.
ReviewPublishPlan PublishReviewFolderAtClose(ReviewDirJob job, ReviewCloseLimits limits = {});

// The job's review written through `publication` (into its staging folder,
// on a detached thread, with a watchdog that publishes what exists after
// `limits.watchdog`); waits at most `limits.wait` for the publication and
// gives its plan.
ReviewPublishPlan WriteReviewDirPublished(ReviewDirJob job, const std::shared_ptr<ReviewExportProgress>& publication,
                                          ReviewCloseLimits limits = {});
