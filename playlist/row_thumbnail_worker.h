#pragma once
// The row-card thumbnail worker, thread "qj-thumb-list": one small picture per
// playlist row and per entry of the dropped-files list. A request names a clip;
// the worker takes its middle frame from the RAM cache when it is there, else
// reads it from the file at a proxy size, scales it 160 pixels wide, grades it
// as the row is graded and hands back the graded card with the ungraded float
// picture. While playback runs, a request the cache cannot serve waits, and
// the waiting ones are read one a second.
//
// Every queue is bounded and keeps the newest request per row, so a flood of
// adds or drops costs memory in proportion to the rows, not to the requests.
// Only regular files and folders are read: a FIFO, a device or a socket in a
// row is refused without being opened, and movie reads run under a deadline.
//
// The reading steps below are free functions so that the other thumbnail
// makers (timeline strips, row scrub pictures) share them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/thumbnail_request.h"
#include "platform/worker_pool.h"

class PlaylistManager;
class RAMCache;
struct FrameData;
struct PlaylistItem;

inline constexpr int32_t kRowThumbnailWidth = 160;
// Movie cards are decoded at this proxy scale, pictures at the next.
inline constexpr float kMovieThumbnailScale = 0.125f;
inline constexpr float kPictureThumbnailScale = 0.15f;
// A movie read that takes longer gives up (a stalled network share).
inline constexpr std::chrono::seconds kThumbnailReadPatience{5};

// A float RGBA picture, rows top first.
struct FloatThumbnail {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> rgba;
    bool empty() const { return width < 1 || height < 1 || rgba.empty(); }
};

// The height of a thumbnail 160 wide of a width x height picture (at least 1).
int32_t ThumbnailHeightFor(int32_t width, int32_t height);

// True when a thumbnail worker may read `path`: a regular file or a folder
// (links followed). Looks at the entry's status only, never opens it.
bool IsThumbnailSourcePath(const std::string& path);

// True when the path names a movie by its extension.
bool IsMovieThumbnailPath(const std::string& path);

// Frame `frame`, layer 0, of the clip from the RAM cache, 160 wide; empty when
// the cache has no usable CPU picture of it. `channels` 0 takes the frame's own.
FloatThumbnail ThumbnailFromRamCache(const RAMCache& cache, const std::string& path, int32_t frame, int32_t channels);
// A CPU picture, 160 wide; empty for a frame without usable CPU pixels.
// `channels` 0 takes the frame's own.
FloatThumbnail ThumbnailFromFrame(const FrameData& frame, int32_t channels);
// A decoded 8-bit picture of `bytes_per_pixel` (3 or 4) bytes a pixel, 160 wide.
FloatThumbnail ThumbnailFromDecodedBytes(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                                         int32_t bytes_per_pixel);
// Frame `frame` of a movie file, -1 for its middle, read exactly as the
// timeline's cells read theirs (MovieThumbnailReader, with a decoder of its
// own); empty when it cannot be read.
FloatThumbnail ReadMovieThumbnail(const std::string& path, int32_t frame);
// Picture `index` of the still or image sequence `path` belongs to, -1 for
// the middle one; empty when it cannot be read.
FloatThumbnail ReadPictureThumbnail(const std::string& path, int32_t index);
// One picture file (a regular file only) read at `scale`, 160 wide;
// `has_alpha`, when given, tells whether the file holds alpha; `layer` picks
// the layer of a multi-layer picture.
FloatThumbnail ReadPictureFileThumbnail(const std::string& file, float scale, bool* has_alpha = nullptr,
                                        int32_t layer = 0);

struct RowThumbnailHooks {
    // True while playback runs: files are left alone then.
    std::function<bool()> playing;
    // Grades the float picture (taken over) into 8-bit RGBA as the viewer
    // shows `item`; `of_row` false for a path without a playlist row. False
    // publishes nothing (the row's colour is not settled, or a wrong size).
    std::function<bool(std::vector<float> pixels, int32_t& width, int32_t& height, const PlaylistItem& item,
                       bool of_row, std::vector<uint8_t>& out)>
        grade;
};

// Requests in arrival order, at most one per row: a newer request for a row
// replaces the older one in place; beyond `limit` rows the oldest goes.
class ThumbnailRequestList {
public:
    explicit ThumbnailRequestList(size_t limit) : limit_(limit) {}
    void Put(ThumbnailRequest request);
    std::optional<ThumbnailRequest> Take();
    size_t size() const { return order_.size(); }

private:
    size_t limit_;
    std::list<ThumbnailRequest> order_;
    std::unordered_map<int32_t, std::list<ThumbnailRequest>::iterator> by_row_;
};

class RowThumbnailWorker {
public:
    static constexpr size_t kRequestLimit = 4096;
    static constexpr size_t kResultLimit = 64;  // the worker waits while this many are untaken
    // While playing, one held-back request is read from its file this often.
    static constexpr std::chrono::milliseconds kReadWhilePlayingGap{1000};

    RowThumbnailWorker(PlaylistManager& playlist, RAMCache* cache, RowThumbnailHooks hooks);
    ~RowThumbnailWorker();
    RowThumbnailWorker(const RowThumbnailWorker&) = delete;
    RowThumbnailWorker& operator=(const RowThumbnailWorker&) = delete;

    // Starts the thread; it runs until Stop or until `running` falls.
    void Start(const std::atomic<bool>& running);
    // Ends the thread and joins it; waiting requests are forgotten.
    void Stop();

    // Any thread.
    void Push(ThumbnailRequest request);
    // The main loop's side: the oldest finished card.
    std::optional<ThumbnailResult> TakeResult();

    // One request served on the calling thread (the thread's pass, and tests):
    // false when there was nothing to do.
    bool ServeOne();

private:
    void Run(const std::atomic<bool>& running);
    std::optional<ThumbnailRequest> NextRequest(bool playing, bool& may_read_files);
    FloatThumbnail Picture(const ThumbnailRequest& request, bool may_read_files, bool& deferred);
    void Publish(const ThumbnailRequest& request, FloatThumbnail picture);
    int32_t RowFrameCount(int32_t row, const std::string& path) const;

    PlaylistManager& playlist_;
    RAMCache* cache_;
    RowThumbnailHooks hooks_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    ThumbnailRequestList requests_{kRequestLimit};
    ThumbnailRequestList waiting_{kRequestLimit};
    std::deque<ThumbnailResult> results_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point next_read_while_playing_{};
    std::unique_ptr<WorkerPool> thread_;  // while started: the one thread serving requests
};

// The worker the start-up runs, for the producers below; null when none.
void SetRowThumbnailWorker(RowThumbnailWorker* worker);
// Asks for the card of a playlist row (or of dropped-file entry -row-1).
void QueueRowPathRequest(int32_t row, const std::string& path);
// The next finished card; nothing without a worker.
std::optional<ThumbnailResult> TakeRowThumbnailResult();
