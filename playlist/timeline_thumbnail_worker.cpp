/*
 * Makes single frames on request on one background thread and leaves the graded pictures in an
 * outbox for the panel to take. An ask enters a bounded queue; the thread takes the oldest, waits
 * until strip making may go on, checks that the ask is still wanted, reads the frame, and grades
 * it, trying again while the colour is not ready. The queue, the unmade frames and the dropped
 * asks share mutex_, which is let go before any reading or grading. The free functions at the end
 * reach the one installed worker through a separate mutex.
 */
#include "playlist/timeline_thumbnail_worker.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/row_walks_hold.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "platform/main_thread.h"
#include "platform/thread_priority_switch.h"
#include "playlist/movie_thumbnail_reader.h"
#include "playlist/playlist_manager.h"

namespace {

using namespace std::chrono_literals;

// With no ask waiting the thread sleeps on its condition, which an ask and
// Stop notify; this bounds how late it sees the process's running flag
// cleared without a Stop.
constexpr auto kAskIdleLook = 5s;

// The free functions hold this for their whole call into the worker, not just while reading the
// pointer, so the worker cannot be uninstalled in the middle of a call.
std::mutex& InstalledTimelineWorkerMutex() {
    static std::mutex mutex;
    return mutex;
}

TimelineThumbnailWorker*& InstalledTimelineWorker() {
    static TimelineThumbnailWorker* worker = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return worker;
}

}  // namespace

TimelineThumbnailWorker::TimelineThumbnailWorker(PlaylistManager& playlist, RowThumbnailHooks hooks,
                                                 TrackBGeneration track_b)
    : playlist_(playlist), hooks_(std::move(hooks)), track_b_(std::move(track_b)) {}

TimelineThumbnailWorker::~TimelineThumbnailWorker() { Stop(); }

// Does nothing while the thread exists. The thread keeps a reference to `running`, which therefore
// has to outlive it; after Stop the worker can be started again.
void TimelineThumbnailWorker::Start(const std::atomic<bool>& running) {
    if (thread_) return;
    stopping_ = false;
    thread_ = WorkerPool::StartLoops({.thread_name = kTimelineThumbnailThreadName},
                                     [this, &running](const std::atomic<bool>&, size_t) { Serve(running); });
}

void TimelineThumbnailWorker::Stop() {
    {
        // Set under the lock although it is atomic: otherwise a waiter that had just tested its
        // condition could fall asleep after the notify and miss it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without holding mutex_, since the thread may need that mutex to finish its ask.
    thread_.reset();
    std::lock_guard lock(mutex_);
    asks_.clear();
}

void TimelineThumbnailWorker::Serve(const std::atomic<bool>& running) {
    SetCurrentThreadLowered(true);
    while (!stopping_ && running.load()) {
        if (RunOneAsk()) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kAskIdleLook, [this] { return stopping_.load() || !asks_.empty(); });
    }
}

void TimelineThumbnailWorker::AskFrame(int32_t row, std::string path, int32_t frame, bool movie) {
    if (row < 0 || frame < 0 || path.empty()) return;
    {
        std::lock_guard lock(mutex_);
        MakeRoomForAskLocked();
        asks_.push_back(Ask{row, std::move(path), movie, 0, frame, nullptr});
    }
    wake_.notify_all();
}

void TimelineThumbnailWorker::AskTrackBFrame(std::string path, int32_t frame, bool movie, PlaylistItem item) {
    if (frame < 0 || path.empty()) return;
    // Read before mutex_ is taken, so the callback never runs under the queue's lock. The ask
    // keeps this number, and Wanted compares it with the current one later.
    const int64_t generation = track_b_ ? track_b_() : 0;
    if (generation <= 0) return;  // no clip has been put on B through the strips
    {
        std::lock_guard lock(mutex_);
        MakeRoomForAskLocked();
        asks_.push_back(
            Ask{-1, std::move(path), movie, generation, frame, std::make_shared<const PlaylistItem>(std::move(item))});
    }
    wake_.notify_all();
}

// Called just before a push: a full queue loses its front and is back at kFrameAskLimit once the
// new ask is in.
void TimelineThumbnailWorker::MakeRoomForAskLocked() {
    if (asks_.size() < kFrameAskLimit) return;
    NoteDroppedAskLocked(asks_.front());
    asks_.pop_front();
}

// Track B's asks are left out, so those are dropped without being handed back. The list has the
// same bound as the queue and loses its oldest entry first.
void TimelineThumbnailWorker::NoteDroppedAskLocked(const Ask& ask) {
    if (ask.track_b_generation > 0 || ask.row < 0) return;
    if (dropped_asks_.size() >= kFrameAskLimit) dropped_asks_.erase(dropped_asks_.begin());
    dropped_asks_.emplace_back(ask.path, ask.frame);
}

void TimelineThumbnailWorker::NoteDropped(const Ask& ask) {
    std::lock_guard lock(mutex_);
    NoteDroppedAskLocked(ask);
}

std::vector<std::pair<std::string, int32_t>> TimelineThumbnailWorker::TakeDroppedFrameAsks() {
    std::lock_guard lock(mutex_);
    return std::exchange(dropped_asks_, {});
}

// Records the result of the read, not of the grading: a frame that was read but never published
// does not count as unmade.
void TimelineThumbnailWorker::NoteFrameOutcome(const Ask& ask, bool made) {
    std::lock_guard lock(mutex_);
    if (made) {
        unmade_frames_.erase({ask.path, ask.frame});
        return;
    }
    // Bounded like the asks themselves: the oldest by path go first.
    if (unmade_frames_.size() >= kFrameAskLimit) unmade_frames_.erase(unmade_frames_.begin());
    unmade_frames_.insert({ask.path, ask.frame});
}

bool TimelineThumbnailWorker::FrameUnmade(const std::string& path, int32_t frame) const {
    std::lock_guard lock(mutex_);
    return unmade_frames_.count({path, frame}) != 0;
}

// The ask leaves the queue under the lock, but the frame is made after the lock is released, so
// new asks are not held up by a decode.
bool TimelineThumbnailWorker::RunOneAsk() {
    Ask ask;
    {
        std::lock_guard lock(mutex_);
        if (asks_.empty()) return false;
        ask = std::move(asks_.front());
        asks_.pop_front();
    }
    ask.movie ? MakeMovieFrames(std::move(ask)) : MakeOneFrame(ask);
    return true;
}

void TimelineThumbnailWorker::MakeOneFrame(const Ask& ask) {
    // Pause comes first because it can last long; Wanted then judges the row or track B as it is
    // after the wait.
    if (!Pause() || !Wanted(ask)) {
        NoteDropped(ask);
        return;
    }
    FloatThumbnail picture = ReadPictureThumbnail(ask.path, ask.frame);
    NoteFrameOutcome(ask, !picture.empty());
    if (!picture.empty()) PublishWhenGraded(ask, std::move(picture));
}

// With movie asks A10, B3, A12 queued, A10 and A12 are read with one reader and B3 waits for the
// next RunOneAsk. `path` is a copy because `ask` is overwritten on each round.
void TimelineThumbnailWorker::MakeMovieFrames(Ask ask) {
    const std::string path = ask.path;
    MovieThumbnailReader reader;
    const auto keep_going = [this] { return !stopping_.load(); };
    do {
        if (!Pause()) break;
        if (!Wanted(ask)) {
            NoteDropped(ask);
            // In a do-while this jumps to the condition, so the next ask of the movie is still
            // taken.
            continue;
        }
        FloatThumbnail picture = reader.Read(ask.path, ask.frame, keep_going);
        NoteFrameOutcome(ask, !picture.empty());
        if (!picture.empty()) PublishWhenGraded(ask, std::move(picture));
    } while (TakeNextAskOf(path, ask));
    asked_movie_frames_decoded_ += reader.FramesDecoded();
}

// Picks the first match in queue order and leaves the other asks in place. Row and track B asks of
// the same path both match.
bool TimelineThumbnailWorker::TakeNextAskOf(const std::string& path, Ask& ask) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    const auto next =
        std::find_if(asks_.begin(), asks_.end(), [&path](const Ask& a) { return a.movie && a.path == path; });
    if (next == asks_.end()) return false;
    ask = std::move(*next);
    asks_.erase(next);
    return true;
}

// The row number alone is not enough: if row 2 is removed, an ask for row 3 would point at another
// clip, so the path is compared too. RowMutex is taken here, so callers must not hold it.
bool TimelineThumbnailWorker::Wanted(const Ask& ask) const {
    if (stopping_) return false;
    if (ask.track_b_generation > 0) return track_b_ && ask.track_b_generation == track_b_();
    std::lock_guard rows_lock(playlist_.RowMutex);
    return ask.row >= 0 && static_cast<uint64_t>(ask.row) < playlist_.size() &&
           SameThumbnailPath(playlist_.rows()[static_cast<size_t>(ask.row)].path, ask.path);
}

// The check runs without mutex_; the wait between checks uses wake_, so Stop can end it early.
bool TimelineThumbnailWorker::Pause() {
    while (!stopping_) {
        if (StripMakingMayGoOn(hooks_, outbox_)) return true;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kStripMakingPause, [this] { return stopping_.load(); });
    }
    return false;
}

// False means "try again", true means "finished with", whether or not a picture was filed. A row's
// colours are fetched anew on each try, so a space resolved in between is seen; track B uses the
// item stored in its ask.
bool TimelineThumbnailWorker::TryPublish(const Ask& ask, FloatThumbnail picture) {
    const bool track_b = ask.track_b_generation > 0;
    // Track B has no row: its clip is graded with the row that stands for it.
    const PlaylistItem item = track_b ? *ask.item : playlist_.ItemColorStateAt(static_cast<uint64_t>(ask.row));
    StripPicture out;
    out.row = ask.row;
    out.path = ask.path;
    out.frame = ask.frame;
    out.generation = ask.track_b_generation;
    out.exact = !ask.movie;
    if (!GradeStripPicture(hooks_, item, !track_b, std::move(picture), out)) return false;
    if (track_b && !Wanted(ask)) return true;  // B moved on meanwhile
    outbox_.Push(std::move(out));
    return true;
}

bool TimelineThumbnailWorker::PublishWhenGraded(const Ask& ask, FloatThumbnail picture) {
    // The leading :: picks the free function over this member of the same name. `picture` is
    // copied for each try, because TryPublish uses up its argument and a later try needs the
    // pixels again.
    return ::PublishWhenGraded([&] { return TryPublish(ask, picture); }, [&] { return Wanted(ask); },
                               [this](std::chrono::milliseconds pause) {
                                   std::unique_lock lock(mutex_);
                                   wake_.wait_for(lock, pause, [this] { return stopping_.load(); });
                               },
                               "[TimelineThumbnails] frame " + std::to_string(ask.frame) +
                                   " not made: the colour was not ready after 30 s: " + ask.path);
}

std::optional<StripPicture> TimelineThumbnailWorker::TakePicture() {
    std::optional<StripPicture> picture = outbox_.TakeRowPicture();
    if (picture) wake_.notify_all();  // a maker held by a full outbox goes on
    return picture;
}

std::optional<StripPicture> TimelineThumbnailWorker::TakeTrackBPicture() {
    std::optional<StripPicture> picture = outbox_.TakeTrackBPicture();
    if (picture) wake_.notify_all();  // a maker held by a full outbox goes on
    return picture;
}

// The worker is not owned here. Install null before destroying it: once this returns, no call
// below is still using the previous one.
void SetTimelineThumbnailWorker(TimelineThumbnailWorker* worker) {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    InstalledTimelineWorker() = worker;
}

// True says only that a worker was there to be asked; AskFrame still ignores a negative row or
// frame and an empty path.
bool AskRowFrameThumbnail(int32_t row, const std::string& path, int32_t frame, bool movie) {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    if (InstalledTimelineWorker() == nullptr) return false;
    InstalledTimelineWorker()->AskFrame(row, path, frame, movie);
    return true;
}

bool AskTrackBFrameThumbnail(const std::string& path, int32_t frame, bool movie, PlaylistItem item) {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    if (InstalledTimelineWorker() == nullptr) return false;
    InstalledTimelineWorker()->AskTrackBFrame(path, frame, movie, std::move(item));
    return true;
}

// False also when no worker is installed, so it does not prove that the frame was made.
bool RowFrameThumbnailUnmade(const std::string& path, int32_t frame) {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    return InstalledTimelineWorker() != nullptr && InstalledTimelineWorker()->FrameUnmade(path, frame);
}

std::vector<std::pair<std::string, int32_t>> TakeDroppedRowFrameAsks() {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    if (InstalledTimelineWorker() == nullptr) return {};
    return InstalledTimelineWorker()->TakeDroppedFrameAsks();
}

std::optional<StripPicture> TakeAskedFramePicture() {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    return InstalledTimelineWorker() != nullptr ? InstalledTimelineWorker()->TakePicture() : std::nullopt;
}

std::optional<StripPicture> TakeAskedTrackBFramePicture() {
    std::lock_guard lock(InstalledTimelineWorkerMutex());
    return InstalledTimelineWorker() != nullptr ? InstalledTimelineWorker()->TakeTrackBPicture() : std::nullopt;
}
