// The clip a playlist load is going to show, opened on track A's film thread
// while the load still files its other rows. Until the track wants it, the
// clip tells nobody of itself: the thread opens it, reads its first frame
// where the switch will show it and posts that frame (its key, scale and
// layer those of the shown clip), and then waits. Once the swap puts the same
// path on the track, the opening is published as if it had just happened and
// the frame counts as the first one delivered; another wish closes it.
#include <chrono>
#include <string>

#include "foundation/debug_log.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/film_threads/film_thread_policy.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_id.h"

namespace filmthread {
namespace {

// The longest wait with the early frame out, between looks at the memory.
constexpr std::chrono::milliseconds kEarlyFrameOutWait{100};

}  // namespace

bool FilmThreadCore::TakeWish() {
    const TrackMovieWish wish = shared_.movies->WishOf(policy_.track == kFilmTrackB ? 1 : 0);
    path_ = wish.movie ? wish.path : std::string();
    early_ = policy_.opens_early && path_.empty() && !wish.early.path.empty();
    if (early_) {
        path_ = wish.early.path;
        // The start is taken as the clip opens; a later wish for the same clip keeps it.
        if (!opened_early_ || current_video_ != path_) early_start_ = wish.early.start;
    }
    key_path_ = FrameID(path_).path;
    return !path_.empty();
}

void FilmThreadCore::ReadEarlyFrame(uint64_t movie_changes) {
    playing_ = false;
    reverse_ = false;
    playhead_ = early_start_;
    const bool at_end = FrameCount() > 0 && next_frame_to_read_ >= FrameCount();
    if (early_failed_ || next_frame_to_read_ > early_start_ || at_end) {
        if (Running()) shared_.movies->WaitForChange(movie_changes, kEarlyFrameOutWait);
        return;
    }
    ReadDropPublish();
}

void FilmThreadCore::AdoptEarlyClip() {
    opened_early_ = false;
    const bool posted = !early_failed_ && next_frame_to_read_ > early_start_;
    // After a failed read the decoder may be anywhere.
    if (!posted) seek_first_ = true;
    WriteInfoLog(std::string(policy_.tag) + " The clip opened early is shown: " + path_);
    LogOpened(false);
    if (policy_.publishes_clip_identity) track_.clip_key_hash.store(ClipKeyHash(path_));
    PublishOpenedClip();
    if (!posted) return;
    // The switch's seek to the frame already posted is not made again, unless
    // the clip's sound plays from the ring, which fills from that seek.
    if (!audio_through_ring_ && track_.seek_requested.load() && track_.seek_target.load() == early_start_)
        track_.seek_target.store(next_frame_to_read_);
    MarkFirstFrameDelivered(KeyOf(early_start_));
}

}  // namespace filmthread
