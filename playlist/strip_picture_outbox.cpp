/*
 * Passes finished strip pictures from the threads that make them to the main loop and paces the
 * making. GradeStripPicture fills in a picture, Push sorts it into one of two queues by its
 * generation, and the Take methods hand pictures out oldest first; one mutex guards both queues.
 * StripMakingMayGoOn tells a maker whether to start another picture, and PublishWhenGraded repeats
 * a refused publish for a limited time.
 */
#include "playlist/strip_picture_outbox.h"

#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/row_walks_hold.h"
#include "model/playlist_item.h"

namespace {

constexpr auto kGradeRetryPause = std::chrono::milliseconds(40);
constexpr auto kGradeRetryLimit = std::chrono::seconds(30);

// The caller must hold the outbox's mutex, as no lock is taken here. An empty queue gives nullopt.
std::optional<StripPicture> TakeFront(std::deque<StripPicture>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<StripPicture> picture = std::move(queue.front());
    queue.pop_front();
    return picture;
}

}  // namespace

bool GradeStripPicture(const RowThumbnailHooks& hooks, const PlaylistItem& item, bool of_row, FloatThumbnail picture,
                       StripPicture& out) {
    out.grade = item.grading;
    // This has to be a copy and has to come before the grade call, which is handed the same buffer
    // by move.
    out.kept_pixels = picture.rgba;
    out.kept_width = out.width = picture.width;
    out.kept_height = out.height = picture.height;
    return hooks.grade && hooks.grade(std::move(picture.rgba), out.width, out.height, item, of_row, out.pixels);
}

void StripPictureOutbox::Push(StripPicture picture) {
    size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        // The queue is picked before `picture` is moved from. A generation of 0 or less goes to
        // the row queue.
        std::deque<StripPicture>& queue = picture.generation > 0 ? track_b_ : rows_;
        queue.push_back(std::move(picture));
        count = queue.size();
    }
    // Counts 1, 9, 17 and so on ask for a wake. The count was taken under the lock, but the
    // request is made after its release, so a woken loop need not wait for this thread.
    if (count % 8 == 1) RequestMainLoopWake(WakeReason::Thumbnail);
}

std::optional<StripPicture> StripPictureOutbox::TakeRowPicture() {
    std::lock_guard lock(mutex_);
    return TakeFront(rows_);
}

std::optional<StripPicture> StripPictureOutbox::TakeTrackBPicture() {
    std::lock_guard lock(mutex_);
    return TakeFront(track_b_);
}

void StripPictureOutbox::ClearTrackB() {
    std::lock_guard lock(mutex_);
    track_b_.clear();
}

bool StripPictureOutbox::HasRoom() const {
    std::lock_guard lock(mutex_);
    // One full queue stops the making for both. Push does not test the limit itself, so makers
    // have to ask first.
    return rows_.size() < kStripResultLimit && track_b_.size() < kStripResultLimit;
}

bool StripMakingMayGoOn(const RowThumbnailHooks& hooks, const StripPictureOutbox& outbox) {
    // Playback and the first picture of the row on screen go first.
    const bool held = (hooks.playing && hooks.playing()) || RowWalksHeld(RowWalk::kPictures);
    return !held && outbox.HasRoom();
}

bool PublishWhenGraded(const std::function<bool()>& publish, const std::function<bool()>& still_wanted,
                       const std::function<void(std::chrono::milliseconds)>& wait_a_little,
                       const std::string& given_up) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto give_up_at = std::chrono::steady_clock::now() + kGradeRetryLimit;
    // The first try comes before any other check. With a 40 ms pause and a 30 s limit, there are
    // at most about 750 tries if the pauses are kept.
    while (!publish()) {
        if (std::chrono::steady_clock::now() >= give_up_at) {
            WriteWarningLog(given_up);
            return false;
        }
        wait_a_little(kGradeRetryPause);
        // Asked after the pause, so a picture dropped in the meantime is not published again.
        if (!still_wanted()) return false;
    }
    return true;
}
