/*
 * Answers what other code asks of track B: the keys of its sources, its bytes in the RAM cache,
 * the proxy scale of a clip and the frames noted as ready. The byte figure is kept between calls
 * to spare cache walks, and the ready frames stay in a mutex-guarded set until Forget empties it.
 */
#include "playback/track_b_queries.h"

#include <atomic>

#include "media/decode/clip_measure.h"
#include "media/decode/track_movie_state.h"
#include "model/frame_id.h"
#include "model/ram_cache_queries.h"
#include "playback/clip_file_list.h"

namespace {

constexpr int32_t kTrackBIndex = 1;
constexpr double kRamRemeasureSeconds = 0.25;

struct RamFigure {
    std::atomic<uint64_t> bytes{0};
    double measured_at = -1.0;  // interface thread only; below 0 until the first walk
};

RamFigure& LastRamFigure() {
    static RamFigure figure;
    return figure;
}

}  // namespace

// Both keys can come back filled, since the movie flag and the file list are read independently; a
// kind without a source leaves its key empty. Paths pass through FrameID so that the keys are
// spelled as its `path` spells them.
void TrackBSourceKeys(std::string& movie_key, std::string& sequence_key) {
    movie_key.clear();
    sequence_key.clear();
    const TrackMovieState& tracks = TrackMovies();
    if (tracks.movie_b.load()) {
        const std::string movie = tracks.MoviePath(kTrackBIndex);
        if (!movie.empty()) movie_key = FrameID(movie).path;
    }
    const std::string first = TrackClipFiles(kTrackBIndex).FirstPath();
    if (!first.empty()) sequence_key = FrameID(first).path;
}

uint64_t TrackBRamBytes(const TrackBRamContext& context) {
    if (!context.ab_on || context.cache == nullptr || context.key_b.empty() || context.key_b == context.key_a)
        return 0;
    RamFigure& figure = LastRamFigure();
    // Measured at 4.0 s, the figure is still reused at 4.25 s, as the comparison is strict, and is
    // renewed at 4.3 s.
    if (figure.measured_at < 0.0 || context.now_seconds - figure.measured_at > kRamRemeasureSeconds) {
        figure.bytes.store(context.cache->BytesOfClip(context.key_b));
        figure.measured_at = context.now_seconds;
    }
    return figure.bytes.load();
}

bool TrackProxyScale(const std::string& path, bool movie, float player_scale, float& scale) {
    if (!movie) {
        scale = player_scale;
        return true;
    }
    float measured = 0.0f;
    // On this false return `scale` keeps the caller's value.
    if (!MeasuredProxyScaleOf(path, measured)) return false;
    // A measured 0.5 is used as it is; a measured 0 with the player at 0.25 gives 0.25.
    scale = measured > 0.0f ? measured : player_scale;
    return true;
}

void TrackBReadyFrames::Note(int32_t frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.insert(frame);
}

bool TrackBReadyFrames::Has(int32_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.count(frame) != 0;
}

size_t TrackBReadyFrames::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

void TrackBReadyFrames::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
}

TrackBReadyFrames& ReadyFramesOfB() {
    static TrackBReadyFrames frames;
    return frames;
}
