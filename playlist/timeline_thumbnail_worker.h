#pragma once
// The single frames a panel asks for (a timeline cell, a row picture being
// scrubbed, a card's or a note's frame) are made on one thread of their own,
// "qj-thumb-timeln", at lowered priority, started once with the player and
// running until it closes: they never wait behind the strips the
// pre-generator's pool is making. The asks for frames of one movie are read
// with one decoder, in the order asked: one pass over a long-GOP movie, not a
// decode from its key frame for each. The thread takes no ask while playback
// runs or the row on screen waits for its first picture. Its pictures are
// filed like strip pictures; an ask pushed out by newer ones, or whose row no
// longer shows its clip, goes unread and is handed back so that its asker can
// ask again.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/worker_pool.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/strip_pregeneration.h"

class PlaylistManager;
struct PlaylistItem;

inline constexpr const char* kTimelineThumbnailThreadName = "qj-thumb-timeln";

class TimelineThumbnailWorker {
public:
    // The generation of track B's strip now (0 while no clip was put on B
    // through the strips): B's asks carry it, and a picture made for an older
    // one is not filed.
    using TrackBGeneration = std::function<int64_t()>;

    TimelineThumbnailWorker(PlaylistManager& playlist, RowThumbnailHooks hooks, TrackBGeneration track_b);
    ~TimelineThumbnailWorker();
    TimelineThumbnailWorker(const TimelineThumbnailWorker&) = delete;
    TimelineThumbnailWorker& operator=(const TimelineThumbnailWorker&) = delete;

    void Start(const std::atomic<bool>& running);
    void Stop();  // drops the asks still waiting and joins the thread

    // Asks for frame `frame` of the row's clip (a file index for an image
    // sequence); at most kFrameAskLimit wait, the oldest going unread.
    void AskFrame(int32_t row, std::string path, int32_t frame, bool movie);
    // The same for a frame of track B's clip (its movie, or the first file of
    // its sequence), filed into B's strip unless B has moved on meanwhile.
    // `item` is the row standing for B, whose colours grade the picture.
    void AskTrackBFrame(std::string path, int32_t frame, bool movie, PlaylistItem item);
    // True while the last ask for `frame` of `path` gave no picture (the clip
    // cannot be read there); a later picture of it clears it.
    bool FrameUnmade(const std::string& path, int32_t frame) const;
    // The rows' asks dropped unread since the last call, as (path, frame).
    std::vector<std::pair<std::string, int32_t>> TakeDroppedFrameAsks();

    // Serves the oldest ask (with the later asks of its movie) on the calling
    // thread: the thread's step, and tests. False when none waits.
    bool RunOneAsk();
    std::optional<StripPicture> TakePicture();
    std::optional<StripPicture> TakeTrackBPicture();
    // The movie frames decoded for the asks so far.
    uint64_t AskedMovieFramesDecoded() const { return asked_movie_frames_decoded_.load(); }

private:
    struct Ask {
        int32_t row = -1;
        std::string path;
        bool movie = false;
        int64_t track_b_generation = 0;  // above 0 for track B's clip
        int32_t frame = 0;
        std::shared_ptr<const PlaylistItem> item;  // track B's colours; null for a row
    };
    void Serve(const std::atomic<bool>& running);
    bool Wanted(const Ask& ask) const;
    bool Pause();  // waits while playing or while results are untaken; false when stopping
    bool TryPublish(const Ask& ask, FloatThumbnail picture);
    // Tries the grade again every 40 ms; false when the ask was called off
    // meanwhile or the colour stayed unsettled for 30 s.
    bool PublishWhenGraded(const Ask& ask, FloatThumbnail picture);
    void MakeOneFrame(const Ask& ask);
    // Reads `ask`'s movie frame and every later ask of the same movie, each
    // as the thread comes to it, with one decoder.
    void MakeMovieFrames(Ask ask);
    void NoteFrameOutcome(const Ask& ask, bool made);
    // The next ask of `path`'s movie into `ask`; false when none waits.
    bool TakeNextAskOf(const std::string& path, Ask& ask);
    // Makes room for one more ask, the oldest going unread. Under `mutex_`.
    void MakeRoomForAskLocked();
    // Remembers a row's ask that goes unread. Under `mutex_`.
    void NoteDroppedAskLocked(const Ask& ask);
    void NoteDropped(const Ask& ask);

    PlaylistManager& playlist_;
    RowThumbnailHooks hooks_;
    TrackBGeneration track_b_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Ask> asks_;
    std::set<std::pair<std::string, int32_t>> unmade_frames_;    // frames that gave no picture
    std::vector<std::pair<std::string, int32_t>> dropped_asks_;  // rows' asks gone unread, till taken
    StripPictureOutbox outbox_;
    std::atomic<uint64_t> asked_movie_frames_decoded_{0};
    std::atomic<bool> stopping_{false};
    std::unique_ptr<WorkerPool> thread_;  // while started
};

// The worker the start-up runs; null when none. Each call below does nothing
// (false, none) while none is installed.
void SetTimelineThumbnailWorker(TimelineThumbnailWorker* worker);
bool AskRowFrameThumbnail(int32_t row, const std::string& path, int32_t frame, bool movie);
bool AskTrackBFrameThumbnail(const std::string& path, int32_t frame, bool movie, PlaylistItem item);
bool RowFrameThumbnailUnmade(const std::string& path, int32_t frame);
std::vector<std::pair<std::string, int32_t>> TakeDroppedRowFrameAsks();
std::optional<StripPicture> TakeAskedFramePicture();
std::optional<StripPicture> TakeAskedTrackBFramePicture();
