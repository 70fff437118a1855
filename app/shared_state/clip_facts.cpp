/*
 * Works out what the main loop knows of the clips on tracks A and B and turns it into orders for
 * the RAM cache. ReadTrackSource gathers one track's state, and EstablishTrackFacts condenses both
 * tracks into ClipFacts. SyncRowInOutPoints, RefreshClipKeepPlan and SetRamCacheHints read those
 * facts, so they need them established first, and the hints also use the lists the keep plan
 * leaves behind. ClipFacts carries values from one tick to the next as well, such as the previous
 * row, the plan's inputs and the rotation cursor, which is how the steps notice a change or skip a
 * rebuild.
 */
#include "app/shared_state/clip_facts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/track_load_state.h"
#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "foundation/text.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/transport/fps_preset.h"
#include "playback/transport/loop_settings.h"
#include "playlist/playlist_manager.h"
#include "settings/playback_history_store.h"
#include "versions/neighbour_shots.h"
#include "versions/version_matrix.h"

namespace {

constexpr const char* kDefaultCachePathA = "seq";
constexpr const char* kDefaultCachePathB = "seq_b";
// Keeps a sequence on track B apart from the same sequence on track A. Movies take no prefix, so
// one movie on both tracks yields one path.
constexpr const char* kTrackBSequencePrefix = "seq_b_";

// Warm candidates added each tick beyond the priority entries: few while
// playing so the hints stay cheap, many while paused.
constexpr size_t kWarmRotationPlaying = 4;
constexpr size_t kWarmRotationPaused = 128;

constexpr double kPausedDeltaCap = 0.1;

bool RowIsValid(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

}  // namespace

// Any track number but 0 reads B's flags and layer. Without `film` a movie's frame count keeps the
// default of TrackSource.
TrackSource ReadTrackSource(int track, const FilmThreadShared* film) {
    TrackSource source;
    const TrackMovieState& movies = TrackMovies();
    source.is_movie = track == 0 ? movies.movie_a.load() : movies.movie_b.load();
    if (source.is_movie) {
        source.movie_path = movies.MoviePath(track);
        if (film != nullptr) source.movie_frame_count = film->tracks[track == 0 ? 0 : 1].total_frames.load();
    }
    const TrackLoadState& loads = TrackLoads();
    source.layer = track == 0 ? loads.active_layer_a.load() : loads.active_layer_b.load();
    // The count and the first file come from this one fetched list, so they describe the same
    // sequence.
    const SharedFileList files = TrackClipFiles(track).Get();
    source.sequence_count = static_cast<int32_t>(files->size());
    if (!files->empty()) source.first_file = files->front();
    return source;
}

int32_t TrackFrameCount(const TrackSource& track) {
    // A negative count from either source becomes 0, so later code can treat 0 as "no frames".
    return std::max(0, track.is_movie ? track.movie_frame_count : track.sequence_count);
}

uint64_t PlayableFrameCount(int32_t count_a, int32_t count_b, bool ab_compare_on) {
    // With 100 frames in A and 150 in B, comparing makes 150 frames playable; without the
    // comparison only A's 100 count.
    const int32_t playable = ab_compare_on ? std::max(count_a, count_b) : count_a;
    return static_cast<uint64_t>(std::max(0, playable));
}

// The first known name wins: the movie, the playlist row, the first file, then the fixed default.
// The row comes before the file list, so the clip already has its row's name while the list is
// still empty.
std::string CachePathOfTrackA(const TrackSource& a, const std::string& current_row_path) {
    std::string path = kDefaultCachePathA;
    if (a.is_movie && !a.movie_path.empty()) {
        path = a.movie_path;
    } else if (!current_row_path.empty()) {
        path = current_row_path;
    } else if (!a.first_file.empty()) {
        path = a.first_file;
    }
    return NormalizePathKey(path);
}

std::string CachePathOfTrackB(const TrackSource& b) {
    std::string path = kDefaultCachePathB;
    if (b.is_movie && !b.movie_path.empty()) {
        path = b.movie_path;
    } else if (!b.first_file.empty()) {
        path = kTrackBSequencePrefix + b.first_file;
    }
    return NormalizePathKey(path);
}

// Unlike the cache paths above, this names only media the track holds: it ignores the playlist row
// and has no default, so a track without a movie path or files gives an empty key.
std::string KeyPathOfTrack(const TrackSource& track, bool trackB) {
    if (track.is_movie && !track.movie_path.empty()) return NormalizePathKey(track.movie_path);
    if (track.first_file.empty()) return {};
    return NormalizePathKey(trackB ? kTrackBSequencePrefix + track.first_file : track.first_file);
}

// Undoes the prefix of a sequence key: "seq_b_/shots/a.0001.exr" gives "/shots/a.0001.exr". A
// movie's key has no prefix and comes back as it is.
std::string MediaPathOfTrackBKey(const std::string& key_path_b) {
    const std::string prefix = kTrackBSequencePrefix;
    return key_path_b.rfind(prefix, 0) == 0 ? key_path_b.substr(prefix.size()) : key_path_b;
}

// Calls `collect` only when the clip or one of the two revisions differs from the last call. The
// returned reference points into `plan`, so its content changes with the next recomputation.
const std::vector<std::string>& CurrentNeighbourShotPlan(NeighbourShotPlan& plan, const std::string& cache_path_a,
                                                         int64_t playlist_revision_now, int64_t second_revision_now,
                                                         const NeighbourShotPlan::Collect& collect) {
    if (plan.valid && plan.playlist_revision == playlist_revision_now && plan.second_revision == second_revision_now &&
        plan.computed_for == cache_path_a) {
        return plan.paths;
    }
    plan.paths = collect ? collect(cache_path_a) : std::vector<std::string>{};
    plan.playlist_revision = playlist_revision_now;
    plan.second_revision = second_revision_now;
    plan.computed_for = cache_path_a;
    ++plan.recompute_count;
    plan.valid = true;
    return plan.paths;
}

bool IsMovieByExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // Without a dot the whole path is tested as the extension. The text is lowered first, so "MOV"
    // and "mov" are treated alike.
    return IsMovieExtension(
        ToLowerAscii(dot == std::string::npos ? std::string_view(path) : std::string_view(path).substr(dot + 1)));
}

// Lists each path once, in order of importance: the priority paths, the rows before and after the
// current one, then all rows from the top. A path met again keeps its first place, and empty paths
// are skipped.
ClipKeepPlan BuildClipKeepPlan(const std::vector<KeepPlanRow>& rows, const std::vector<std::string>& priority,
                               int32_t current_row) {
    // One table of what the rows say of each path, on views of the rows' and
    // the priority list's paths: each row's path is hashed once, and a row's
    // later stages reach its path's facts through the row.
    struct PathFacts {
        int32_t frame_count = 0;
        bool movie_row = false;
        bool listed = false;
    };
    std::unordered_map<std::string_view, PathFacts> facts;
    facts.reserve(rows.size() + priority.size());
    std::vector<PathFacts*> row_facts(rows.size(), nullptr);
    for (size_t i = 0; i < rows.size(); ++i) {
        const KeepPlanRow& row = rows[i];
        if (row.path.empty()) continue;
        // Pointers to map values stay valid when an unordered_map grows, so row_facts may hold
        // them. The keys are views, so `rows` and `priority` must stay unchanged while the table
        // is in use. Where several rows share a path, the last one's frame count wins, while one
        // video row is enough to mark it a movie.
        PathFacts& path = facts[row.path];
        path.frame_count = row.frame_count;
        path.movie_row = path.movie_row || row.is_video;
        row_facts[i] = &path;
    }
    ClipKeepPlan plan;
    plan.ordered.reserve(facts.size() + priority.size());
    plan.frame_counts.reserve(facts.size() + priority.size());
    // `counts` is true for the priority and neighbour calls, which all come before the plain rows.
    // The first non_movie_count non-movies of the plan are therefore exactly the important ones,
    // and NoteKeepPlanLists relies on that order.
    auto list = [&plan](std::string_view path, PathFacts* known, bool counts) {
        if (known == nullptr || known->listed) return;
        known->listed = true;
        std::string owned(path);
        const bool movie = known->movie_row || IsMovieByExtension(owned);
        plan.ordered.emplace_back(std::move(owned), movie);
        plan.frame_counts.push_back(known->frame_count);
        if (counts && !movie) ++plan.non_movie_count;
    };
    // A priority path that is no row gets a fresh entry here, with a frame count of 0 and its kind
    // judged by the extension.
    for (const std::string& path : priority)
        if (!path.empty()) list(path, &facts[path], true);
    const int64_t count = static_cast<int64_t>(rows.size());
    if (current_row >= 0 && current_row < count) {
        const auto at = static_cast<size_t>(current_row);
        if (current_row > 0) list(rows[at - 1].path, row_facts[at - 1], true);
        if (current_row + 1 < count) list(rows[at + 1].path, row_facts[at + 1], true);
    }
    for (size_t i = 0; i < rows.size(); ++i) list(rows[i].path, row_facts[i], false);
    return plan;
}

// Takes the first `always` paths every time and `count` of the others in turn. With 10 paths,
// always 2, count 4 and cursor 6, the others start at index 8, so 8, 9, 2 and 3 join 0 and 1, and
// the cursor moves to 2.
void PickWatchBatch(const std::vector<std::string>& paths, size_t always, size_t count, uint64_t& cursor,
                    std::vector<std::string>& batch) {
    batch.clear();
    always = std::min(always, paths.size());
    const size_t rest = paths.size() - always;
    // This also catches `rest` being 0, which would otherwise divide by zero in the modulo below.
    if (count >= rest) {
        batch = paths;
        return;
    }
    batch.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(always));
    const uint64_t start = cursor % rest;
    for (size_t i = 0; i < count; ++i) batch.push_back(paths[always + (start + i) % rest]);
    cursor = (cursor + count) % rest;
}

// A clip whose length is not known, planned as 0 frames, is still warmed as one frame.
int32_t WarmClipFrameCount(int32_t plan_count) { return std::max(1, plan_count); }

void EstablishTrackFacts(const TrackSource& a, const TrackSource& b, bool ab_compare_on,
                         const std::string& current_row_path, ClipFacts& facts) {
    facts.frame_count_a = TrackFrameCount(a);
    facts.frame_count_b = TrackFrameCount(b);
    facts.playable_count = PlayableFrameCount(facts.frame_count_a, facts.frame_count_b, ab_compare_on);
    // A movie is filed under layer 0 whatever layer the track has active; only a sequence uses the
    // active layer.
    facts.layer_a = a.is_movie ? 0 : a.layer;
    facts.layer_b = b.is_movie ? 0 : b.layer;
    facts.cache_path_a = CachePathOfTrackA(a, current_row_path);
    facts.cache_path_b = CachePathOfTrackB(b);
    facts.key_path_a = KeyPathOfTrack(a, false);
    facts.key_path_b = KeyPathOfTrack(b, true);
}

// Moves the in and out points one way per call. When the row, the playable count or the swap
// counter changed, the row's points are loaded into the state; on later calls the state's points
// are written back to the row. Loading first keeps the previous clip's points from being written
// into the new row.
void SyncRowInOutPoints(MainLoopState& state, ClipFacts& facts, PlaylistManager& playlist, int32_t current_row) {
    const int64_t count = static_cast<int64_t>(std::min<uint64_t>(facts.playable_count, INT32_MAX));
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    const bool valid = RowIsValid(playlist, current_row);
    const bool changed = current_row != facts.previous_row || facts.playable_count != facts.previous_playable_count ||
                         state.clip_swaps != facts.previous_clip_swaps;
    if (changed && valid) {
        const PlaylistItem& row = playlist.at(static_cast<uint64_t>(current_row));
        // A row written for a longer clip (or by hand) may name frames the
        // clip lacks: the in point stays inside the clip and an out point
        // past its end means "the last frame".
        int32_t in_point = std::max(0, row.in_frame);
        // In a clip of 100 frames, an in point of 120 becomes 99 and an out point of 150 becomes
        // -1. With a count of 0 the length is unknown, so neither is checked against it.
        if (count > 0) in_point = static_cast<int32_t>(std::min<int64_t>(in_point, count - 1));
        int32_t out_point = row.out_frame;
        if (out_point < 0 || (count > 0 && out_point >= count) || out_point < in_point) out_point = -1;
        state.in_point = in_point;
        state.out_point = out_point;
    } else if (valid && state.switch_state == 0) {
        PlaylistItem& row = playlist.at(static_cast<uint64_t>(current_row));
        // Written back only when the row's length is the playable range. If a comparison stretches
        // 100 frames of A to 150 with B, the points may lie past the row's clip, and the row keeps
        // what it had.
        if (row.duration >= 1 && static_cast<uint64_t>(row.duration) == facts.playable_count) {
            // A point that sits on the clip's edge is stored as -1, "not set": for 100 frames an
            // in point of 0 and an out point of 99 both become -1.
            const int32_t in_frame = state.in_point < 1 ? -1 : state.in_point;
            const int32_t out_frame =
                (state.out_point < 0 || state.out_point >= row.duration - 1) ? -1 : state.out_point;
            if (row.in_frame != in_frame) row.in_frame = in_frame;
            if (row.out_frame != out_frame) row.out_frame = out_frame;
        }
    }
    // Noted even when the row is invalid or nothing was copied, so the next call compares with
    // this tick.
    facts.previous_row = current_row;
    facts.previous_playable_count = facts.playable_count;
    facts.previous_clip_swaps = state.clip_swaps;
}

namespace {

// Splits the plan into the non-movie pictures that are warmed in rotation and the full list of
// paths for the cache. The current clip is left out of both, as it is handed to the cache on its
// own.
void NoteKeepPlanLists(ClipKeepPlan&& plan, const std::string& cache_path_a, KeepPlanState& keep) {
    keep.pictures.clear();
    keep.picture_frame_counts.clear();
    keep.pictures_always = 0;
    size_t seen_non_movies = 0;
    for (size_t i = 0; i < plan.ordered.size(); ++i) {
        const auto& [path, movie] = plan.ordered[i];
        if (movie) continue;
        ++seen_non_movies;
        if (path == cache_path_a) continue;
        // The current clip still counts as seen, though it is not kept. With a non_movie_count of
        // 3 and the current clip among those three, pictures_always ends at 2.
        if (seen_non_movies <= plan.non_movie_count) ++keep.pictures_always;
        keep.pictures.push_back(path);
        keep.picture_frame_counts.emplace(path, plan.frame_counts[i]);
    }
    // Allocated while the old list is still owned, so the two addresses differ. SetRamCacheHints
    // passes the address to the cache as the list's identity, and a reused one would hide the
    // change.
    auto cache_paths = std::make_shared<std::vector<std::string>>();
    cache_paths->reserve(plan.ordered.size());
    for (auto& [path, movie] : plan.ordered)
        if (path != cache_path_a) cache_paths->push_back(std::move(path));
    keep.cache_paths = std::move(cache_paths);  // the new list exists before the old one goes
}

}  // namespace

bool CacheKeyMatches(const KeepPlanInputs& cached, int64_t playlist_revision, int64_t second_revision,
                     const std::string& cache_path_a, const std::vector<std::string>& related, int32_t current_row) {
    return cached.playlist_revision == playlist_revision && cached.second_revision == second_revision &&
           cached.cache_path_a == cache_path_a && cached.related == related && cached.current_row == current_row;
}

std::vector<std::string> NeighbourShotVersionsOf(const PlaylistManager& playlist, const std::string& cache_path_a) {
    // The row paths are copied before the version matrix is locked, so its mutex is not held
    // during the copy.
    const std::vector<std::string> rows = CopyRowPaths(playlist);
    std::vector<std::string> paths;
    std::lock_guard lock(VersionMatrixMutex());
    return NeighbourShotVersionPaths(TheVersionMatrix(), rows, cache_path_a, paths);
}

// Has two parts: the plan is rebuilt only when its inputs changed, while the warm list is made
// anew on every call from the plan's pictures.
void RefreshClipKeepPlan(const MainLoopState& state, PlaylistManager& playlist, int32_t current_row, bool a_is_movie,
                         ClipFacts& facts) {
    KeepPlanState& keep = facts.preload;
    KeepPlanInputs now;
    now.playlist_revision = playlist.generation.load();
    now.second_revision = static_cast<int64_t>(VersionMatrixGeneration().load());
    now.cache_path_a = facts.cache_path_a;
    // The current versions of the neighbouring shots are kept warm first.
    now.related = CurrentNeighbourShotPlan(
        facts.related, facts.cache_path_a, now.playlist_revision, now.second_revision,
        [&playlist](const std::string& cache_path_a) { return NeighbourShotVersionsOf(playlist, cache_path_a); });
    now.current_row = a_is_movie ? -1 : current_row;
    if (!keep.valid || !CacheKeyMatches(keep.inputs, now.playlist_revision, now.second_revision, now.cache_path_a,
                                        now.related, now.current_row)) {
        std::vector<KeepPlanRow> rows;
        {
            // Held just to copy the rows; the plan is built after its release. Paths are
            // normalised here so that they compare equal to cache_path_a, which is normalised too.
            std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
            rows.reserve(playlist.size());
            for (uint64_t i = 0; i < playlist.size(); ++i) {
                const PlaylistItem& item = playlist.at(i);
                rows.push_back({NormalizePathKey(item.path), item.duration, item.is_video});
            }
        }
        NoteKeepPlanLists(BuildClipKeepPlan(rows, now.related, current_row), facts.cache_path_a, keep);
        // Moved only now, because building the plan above still reads now.related.
        keep.inputs = std::move(now);
        keep.valid = true;
        ++keep.generation;
    }

    // Cleared before the early return, so during a clip change or while the first picture is
    // awaited no warm clips remain from the tick before.
    keep.warm.clear();
    if (state.playlist_transitioning || state.awaiting_first_picture) return;
    const size_t rotation = state.playing ? kWarmRotationPlaying : kWarmRotationPaused;
    std::vector<std::string> batch;
    PickWatchBatch(keep.pictures, keep.pictures_always, rotation, keep.cursor, batch);
    for (std::string& path : batch) {
        const auto planned = keep.picture_frame_counts.find(path);
        const int32_t plan_count = planned == keep.picture_frame_counts.end() ? 0 : planned->second;
        keep.warm.emplace_back(std::move(path), WarmClipFrameCount(plan_count));
    }
}

// The smaller of one second of frames and what fits in a tenth of the limit. At 24 fps, a limit of
// 1,000,000,000 bytes and frames of 50,000,000 bytes give min(24, 2) = 2. A rate of 23.976 rounds
// up to 24, an unknown rate counts as 24, and with an unknown frame size the rate alone decides.
int32_t FramesKeptBehind(uint64_t limit, uint64_t shown_frame_bytes, double frame_rate) {
    const int64_t by_rate = frame_rate > 0.0 ? static_cast<int64_t>(std::ceil(frame_rate)) : 24;
    int64_t keep = by_rate;
    if (shown_frame_bytes > 0) keep = std::min<int64_t>(keep, static_cast<int64_t>(limit / 10 / shown_frame_bytes));
    return static_cast<int32_t>(std::clamp<int64_t>(keep, 0, INT32_MAX));
}

std::atomic<bool>& PlaybackRangeRepeats() { return FilmThreads().range_repeats; }

namespace {

// The rows beside the current one, found again only when what they depend on changed.
struct KeptNeighbours {
    bool known = false;
    uint64_t playlist_revision = 0;
    int32_t row_count = 0;
    int32_t current_row = -1;
    int32_t direction = 0;
    int32_t loop_mode = -1;
    int32_t wrapping = -1;
    int32_t plain = -1;
};

void RefreshNeighbours(const PlaybackLoopState& loop, int32_t direction, KeptNeighbours& kept) {
    const bool same = kept.known && kept.playlist_revision == loop.playlist_revision &&
                      kept.row_count == loop.row_count && kept.current_row == loop.current_row &&
                      kept.direction == direction && kept.loop_mode == loop.loop_mode;
    if (same) return;
    // The new record starts with both neighbours at -1, which is what remains when there is no
    // lookup function.
    kept = KeptNeighbours{true, loop.playlist_revision, loop.row_count, loop.current_row, direction, loop.loop_mode};
    if (!loop.neighbour) return;
    // `wrapping` may pass the playlist's end in any loop mode; `plain` may do so only when looping
    // is on.
    kept.wrapping = loop.neighbour(direction, true);
    kept.plain = loop.neighbour(direction, loop.loop_mode != kLoopOff);
}

// 0 go on, 1 play the shot once more, 2 give up waiting.
int32_t ShotWaitState(const PlaybackLoopState& loop) {
    if (loop.dont_wait_incomplete_shots || loop.missed_this_pass == 0) return 0;
    // The shot repeats while another pass may still help: no earlier pass to compare with, fewer
    // misses than last time, or under two passes. With 5 misses in this pass, 5 in the last and
    // two passes done, the wait is given up.
    if (loop.missed_last_pass < 0 || loop.missed_this_pass < loop.missed_last_pass || loop.passes < 2) return 1;
    return 2;
}

}  // namespace

// Decides what happens at the end of the range: 0 go on or stop, 1 repeat, 2 turn round. Ping-pong
// and the single-clip loop settle it first, then continuous play through the rows, then the plain
// loop switches.
PlaybackHint RamCachePlaybackHint(bool active, uint64_t cache_limit, const PlaybackLoopState& loop) {
    static KeptNeighbours kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const int32_t direction = loop.reverse ? -1 : 1;
    RefreshNeighbours(loop, direction, kept);
    bool repeat = false;
    int32_t end_mode = 0;
    const bool row_valid = loop.current_row >= 0 && loop.current_row < loop.row_count;
    if (loop.loop_mode == kLoopPingPong) {
        end_mode = 2;
    } else if (loop.loop_mode == kLoopSingleVideo) {
        repeat = true;
    } else if (loop.continuous && loop.row_count >= 2 && row_valid &&
               (loop.loop_mode == kLoopOff || kept.wrapping >= 0)) {
        // With a next row the shot repeats only while it still waits for missed frames. Without
        // one, as when looping is off and the rows end, nothing repeats.
        repeat = kept.plain >= 0 && ShotWaitState(loop) == 1;
    } else {
        repeat = loop.loop_on || loop.loop_mode != kLoopOff;
    }
    if (loop.loop_mode != kLoopPingPong) end_mode = repeat ? 1 : 0;
    // Stored before the check of `active`, so the shared flag follows the loop settings while
    // paused too.
    PlaybackRangeRepeats().store(repeat);
    PlaybackHint hint;
    if (!active) return hint;
    hint.active = true;
    hint.end_mode = end_mode;
    hint.reverse = loop.reverse;
    hint.in_point = loop.in_point;
    hint.out_point = loop.out_point;
    hint.current_frame = loop.current_frame;
    hint.prefetch_frames =
        FramesKeptBehind(cache_limit, loop.frame_bytes, FpsPresetValue(loop.fps_preset_index, loop.custom_fps));
    return hint;
}

namespace {

using RememberedPositions = std::vector<std::pair<std::string, ClipPosition>>;

// Each row's remembered playhead (0 when the history has none) and frame
// count, built again when the rows change; a new list is a new identity.
const RememberedPositions* RememberedPositionsOf(PlaylistManager& playlist) {
    static int64_t built_for = -1;
    DOVRANE_MAIN_THREAD_STATIC(built_for);
    static std::unique_ptr<RememberedPositions> positions;
    DOVRANE_MAIN_THREAD_STATIC(positions);
    const int64_t generation = playlist.generation.load();
    if (positions && generation == built_for) return positions.get();
    // The old list lives until the new one is complete, so their addresses differ and the cache
    // can tell them apart by pointer. Rebuilds follow the playlist's generation alone; a playhead
    // that changes in the history shows up at the next rebuild.
    auto fresh = std::make_unique<RememberedPositions>();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        fresh->reserve(playlist.size());
        for (uint64_t i = 0; i < playlist.size(); ++i) {
            const PlaylistItem& row = playlist.at(i);
            PlaybackHistoryEntry entry;
            // `entry` is read only after Find succeeded, and a negative playhead counts as none.
            const bool known = SharedPlaybackHistory().Find(row.path, entry) && entry.playhead >= 0;
            fresh->emplace_back(row.path, ClipPosition{known ? entry.playhead : 0, row.duration});
        }
    }
    positions = std::move(fresh);
    built_for = generation;
    return positions.get();
}

}  // namespace

// Hands the cache one tick's whole picture: A's playhead with the warm paths, B's clip, the
// remembered positions, then direction, limit and playback range.
void SetRamCacheHints(const MainLoopState& state, const ClipFacts& facts, const CacheHintInputs& inputs,
                      RAMCache& cache) {
    const int32_t playable = static_cast<int32_t>(std::min<uint64_t>(facts.playable_count, INT32_MAX));
    // The warm clips travel with the playhead of A: the cache ranks frames of
    // listed clips above frames of clips nobody asked for.
    // The list's identity tells the cache whether it changed since the last tick.
    static const std::vector<std::string> kNoPaths;
    const std::vector<std::string>* warm_paths = facts.preload.cache_paths.get();
    cache.SetPlaybackContext(facts.cache_path_a, warm_paths ? *warm_paths : kNoPaths, warm_paths, state.current_frame,
                             playable, facts.layer_a);

    // B gets a clip of its own only when it has frames and a path other than A's; otherwise the
    // empty path tells the cache there is none.
    const bool b_on_screen = state.ab_compare_on && facts.frame_count_b > 0 && facts.cache_path_b != facts.cache_path_a;
    // Widened to 64 bits before adding, then held inside B: frame 90 with an offset of 20 in a
    // clip of 100 frames gives 99.
    const int32_t frame_b = b_on_screen
                                ? std::clamp<int64_t>(static_cast<int64_t>(state.current_frame) + inputs.track_b_offset,
                                                      0, facts.frame_count_b - 1)
                                : 0;
    cache.SetTrackBClip(b_on_screen ? facts.cache_path_b : std::string(), facts.layer_b, static_cast<int32_t>(frame_b),
                        facts.frame_count_b);
    // Track B plays A's range moved by its offset; the other clips rank by
    // where each was left.
    static const RememberedPositions kNoPositions;
    const RememberedPositions* remembered = inputs.playlist ? RememberedPositionsOf(*inputs.playlist) : nullptr;
    // Unlike frame_b, this position is not held inside B's frames; in the same example it stays
    // 110 and is only limited to the 32-bit range.
    const int64_t b_position = static_cast<int64_t>(state.current_frame) + inputs.track_b_offset;
    const ClipPosition noted{static_cast<int32_t>(std::clamp<int64_t>(b_position, INT32_MIN, INT32_MAX)),
                             facts.frame_count_b};
    cache.NoteClipPositions(remembered ? *remembered : kNoPositions, remembered,
                            b_on_screen ? facts.cache_path_b : std::string(), noted);

    cache.SetReverse(state.playing && state.reverse);
    cache.SetLoop(state.playing && PlaybackLoopSettings().loop_mode == kLoopSingleVideo);
    cache.SetLimit(inputs.user_limit);

    // The limit is read after SetLimit has passed on this tick's user limit, since the number of
    // frames kept behind is derived from it.
    PlaybackHint range = RamCachePlaybackHint(state.playing, cache.EffectiveLimit(), inputs.loop);
    range.offset = inputs.track_b_offset;
    cache.SetPlaybackHint(range);
}

// Only idle time is capped: a paused step of 2.5 s with a cap of 0.1 becomes 0.1, while the same
// step during playback passes unchanged.
double ClampIdleFrameStep(double step_seconds, bool playing, double cap) {
    return !playing && step_seconds > cap ? cap : step_seconds;
}

// Measures the time since the previous call. The first call and the call that starts playback both
// yield 0, so time spent paused does not push the playhead forward.
void StepTickClock(bool playing, double now, ClipFacts& facts, const std::function<void()>& on_playback_start) {
    double last = facts.tick_time;
    if (!facts.tick_clock_started) {
        last = now;
        facts.tick_clock_started = true;
    }
    // True only on the change from paused to playing, so the callback runs once per start.
    if (playing && !facts.was_playing) {
        if (on_playback_start) on_playback_start();
        last = now;
    }
    facts.was_playing = playing;
    double delta = now - last;
    facts.delta_seconds = ClampIdleFrameStep(delta, playing, kPausedDeltaCap);
    facts.tick_time = now;
}
