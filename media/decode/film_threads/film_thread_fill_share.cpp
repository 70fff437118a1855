// A film thread and the intra fill of its clip read one cache: the film
// thread claims each frame it decodes in the fill's claim table, so the fill
// passes over it, and leaves a frame a fill worker is already on to that
// worker when its picture comes in time, so each frame is decoded once.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/fills/intra_fill.h"

namespace filmthread {
namespace {

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool FilmThreadCore::ClaimOrLeaveToFill() {
    const int64_t now = SteadyMs();
    const FilmFrameClaim claim = ClaimFrameForFilm(key_path_, next_frame_to_read_, scale_, now);
    if (claim.claimed) {
        fill_claim_ = next_frame_to_read_;
        fill_claim_scale_ = scale_;
        fill_claim_path_ = key_path_;
        // A fill worker may have put it in RAM between the look and the claim.
        if (!IsFilmFrameInRam(next_frame_to_read_)) return false;
        FinishFillClaim();
        PassOver();
        return true;
    }
    // Reverse chunks and the sound read along need every frame of the run decoded here.
    if (claim.fill_due_ms < 0 || reverse_ || audio_through_ring_) return false;
    if (!LeavesFrameToFill(claim, now, average_decode_ms_, NeededAtMs(next_frame_to_read_, now))) return false;
    PassOver();
    return true;
}

// When playback shows the frame: paused, the playhead's now and any other
// never; playing forward, after the frames before it at the clip's rate.
int64_t FilmThreadCore::NeededAtMs(int32_t frame, int64_t now_ms) const {
    if (!playing_) return frame == playhead_ ? now_ms : INT64_MAX;
    const double rate = decoder_->frameRate > 0.0 ? decoder_->frameRate : 24.0;
    return now_ms + static_cast<int64_t>(std::max(frame - playhead_, 0) * 1000.0 / rate);
}

void FilmThreadCore::PassOver() {
    MarkFirstFrameDelivered(KeyOf(next_frame_to_read_));
    ++next_frame_to_read_;
    seek_first_ = true;
}

void FilmThreadCore::FinishFillClaim() {
    if (fill_claim_ < 0) return;
    FinishFilmFrameClaim(fill_claim_path_, fill_claim_, fill_claim_scale_, SteadyMs());
    fill_claim_ = -1;
}

}  // namespace filmthread
