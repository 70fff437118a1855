/*
 * Spends one paused tick on asking for image-sequence frames that are not yet in RAM. Run drops
 * stale requests, checks room and resets the walk of a track whose clip or start frame changed;
 * StepTracks then divides the request slots, and StepFillWalk takes positions one by one until it
 * posts a request or the track is done for this pass. Walk positions live in PausedFillState and
 * carry over from pass to pass, while slots, visits and estimates last for one FillPass. Track B
 * faces an extra byte test that can put its position back, so a refused frame is not lost.
 */
#include "app/preload/paused_fill.h"

#include <algorithm>
#include <limits>

#include "app/preload/track_fill_status.h"
#include "foundation/wrap_index.h"
#include "media/cache/fill_status_texts.h"
#include "media/cache/pregen_room_test.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_track_b.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "model/frame_id.h"
#include "platform/main_thread.h"

namespace {

constexpr int32_t kTrackA = 0;
constexpr int32_t kTrackB = 1;
// Track B may fill up to this share of the computed cache limit, so A keeps room.
constexpr double kTrackBCeilingShare = 0.85;

// Caps the count before narrowing: a larger value could turn negative as an int32_t and break the
// clamps and wrap arithmetic built on it.
int32_t ClampCount(uint64_t count) {
    return static_cast<int32_t>(std::min<uint64_t>(count, std::numeric_limits<int32_t>::max()));
}

// Run calls StartFrame only for tracks that pass here, which guarantees it a count of at least 1.
bool TrackActive(const PausedFillTick& tick, int32_t track) {
    if (track == kTrackA) return !tick.a_is_movie && tick.frame_count_a > 0;
    return tick.ab_on && !tick.b_is_movie && tick.frame_count_b > 0;
}

// Track B's guess of what its fill will cost, worked out once per pass.
struct TrackBEstimate {
    bool computed = false;
    uint64_t share = 0;  // Smart RAM-Fit's bytes for B's clip; 0 unknown
    uint64_t bytes_per_frame = 0;
    uint64_t projected_bytes = 0;  // in flight plus already cached
    uint64_t in_flight_all = 0;    // A and B
    uint64_t in_flight_b = 0;
};

// Keeps references to its arguments and pointers to the tick's path strings, so all of them must
// outlive the pass. Make a new one for each pass: finished_, visits_ and posted_ are not reset by
// Run.
class FillPass {
public:
    FillPass(PausedFillState& state, const PausedFillTick& tick, RAMCache& cache, FrameAsks& asks)
        : state_(state),
          tick_(tick),
          cache_(cache),
          asks_(asks),
          counts_{ClampCount(tick.frame_count_a), ClampCount(tick.frame_count_b)},
          paths_{&tick.path_a, &tick.path_b},
          layers_{tick.layer_a, tick.layer_b} {}

    void Run() {
        // Comes before the room test, so leftovers of playback are dropped even when the cache is
        // too full to ask for anything new.
        if (state_.drop_low_priority_requests) asks_.DrainLowerQueues();
        state_.drop_low_priority_requests = false;
        if (!tick_.room) {
            ShowWithoutRoom();
            return;
        }
        for (int32_t track : {kTrackA, kTrackB}) {
            if (!TrackActive(tick_, track)) {
                finished_[track] = true;
                TrackFillStatusOf(track).Set(kFillNoThread, 0);
                continue;
            }
            // This verdict covers track A alone; B still gets its turn. A's walk is left
            // untouched, so it resumes where it stood if its clip, count and start frame are
            // unchanged.
            if (track == kTrackA && tick_.room_a != kPregenGoOn) {
                finished_[track] = true;
                TrackFillStatusOf(track).Set(tick_.room_a == kPregenNoRoom ? kFillWaitingRamLimit : kFillComplete, 0);
                continue;
            }
            ResetIfMoved(track, StartFrame(track));
        }
        StepTracks();
    }

private:
    void ShowWithoutRoom() {
        for (int32_t track : {kTrackA, kTrackB}) {
            TrackFillStatusOf(track).Set(TrackActive(tick_, track) ? kFillWaitingRamLimit : kFillNoThread, 0);
        }
    }

    // Track A's clamp needs a count above 0. B's frame is summed in 64 bits and then bounded:
    // playhead 95 with offset 10 in a clip of 100 frames gives 99, and a negative sum gives 0.
    int32_t StartFrame(int32_t track) const {
        const int32_t count = counts_[track];
        if (track == kTrackA) return std::clamp(tick_.frame_on_screen, 0, count - 1);
        const int64_t frame = static_cast<int64_t>(tick_.frame_on_screen) + tick_.b_offset;
        return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(frame, count - 1), 0));
    }

    // A new clip or frame count moves the anchor; any change of clip, count
    // or start frame restarts the walk at the anchor.
    void ResetIfMoved(int32_t track, int32_t start) {
        TrackFillWalkState& walk = state_.tracks[track];
        const std::string& path = *paths_[track];
        const int32_t count = counts_[track];
        // Tested before the stored path and count are overwritten below. Example: a clip first
        // seen at frame 10 keeps anchor 10 when the playhead moves to 40; the walk restarts from
        // 10, while B's near window is taken around 40.
        if (walk.path != path || walk.frame_count != count) walk.clip_anchor = start;
        if (walk.path == path && walk.frame_count == count && walk.start_frame == start) return;
        walk.path = path;
        walk.start_frame = start;
        walk.frame_count = count;
        RestartWalk(track);
        if (track == kTrackB) walk.near_window = 0;
    }

    void RestartWalk(int32_t track) {
        TrackFillWalkState& walk = state_.tracks[track];
        walk.walk = NewFillWalk(counts_[track], walk.clip_anchor);
        walk.cycle_requests = 0;
    }

    void StepTracks() {
        const TrackBRequestOrder& order = tick_.order;
        if (order.both_on_screen) {
            // The tracks take turns, one request each, so with enough missing frames on both the
            // 24 slots split 12 and 12. A finished track returns at once from StepFillWalk and
            // leaves the remaining slots to the other.
            while (posted_ < kFillRequestsPerPass && !(finished_[kTrackA] && finished_[kTrackB])) {
                StepFillWalk(kTrackA);
                if (posted_ < kFillRequestsPerPass) StepFillWalk(kTrackB);
            }
            return;
        }
        StepUntilFinished(order.first);
        if (order.second < 0 || finished_[order.second]) return;
        // The first track used up the slots, so the second keeps its walk position for a later
        // pass. Only B has a status for this.
        if (posted_ >= kFillRequestsPerPass) {
            if (order.second == kTrackB) TrackFillStatusOf(kTrackB).Set(kFillYieldsToTrackA, 0);
            return;
        }
        StepUntilFinished(order.second);
    }

    void StepUntilFinished(int32_t track) {
        while (!finished_[track] && posted_ < kFillRequestsPerPass) StepFillWalk(track);
    }

    // Advances the track by at most one posted request.
    void StepFillWalk(int32_t track) {
        TrackFillWalkState& walk = state_.tracks[track];
        TrackFillStatus& status = TrackFillStatusOf(track);
        while (!finished_[track]) {
            // Cached frames cost a visit but no slot, so this bounds the work on a nearly full
            // clip. The walk is not restarted, and the next pass goes on from the same position.
            if (visits_[track] >= kFillVisitsPerPass) {
                finished_[track] = true;
                return;
            }
            // Copied before a position is taken, because taking one advances the walk or the near
            // window and TrackBHasRoom may have to undo that.
            const FillWalk walk_before = walk.walk;
            const int32_t near_before = walk.near_window;
            int32_t frame = 0;
            if (!TakeNearWindowFrame(track, frame) && !TakeNextWalkFrame(walk.walk, frame)) {
                FinishCycle(track);
                return;
            }
            ++visits_[track];
            const FrameID key(*paths_[track], frame, layers_[track]);
            if (cache_.HasFrameAtScale(key, tick_.proxy_scale)) continue;
            if (cache_.ReservedOverBudget(key, tick_.proxy_scale)) {
                // Remembered until the cycle ends, so that FinishCycle reports waiting for RAM
                // instead of a complete clip.
                walk.budget_skip = true;
                continue;
            }
            if (track == kTrackB && !TrackBHasRoom(walk_before, near_before)) return;
            // Counts the attempt before its outcome is known: a cycle whose requests were all
            // refused must not be reported as complete. The status is set at the cycle's first
            // attempt only.
            if (walk.cycle_requests++ == 0) status.Set(kFillCoarseToFine, walk.walk.last_stride);
            // A refused request uses no slot, and the loop moves on to the next position.
            if (asks_.Ask(frame, track == kTrackB, {}, 0)) {
                ++posted_;
                // Keeps the estimate current without reading the in-flight sets again. If A posts
                // before B's estimate exists, EstimateTrackBFillBytes later replaces this figure
                // with a fresh count.
                ++estimate_.in_flight_all;
                if (track == kTrackB) {
                    estimate_.projected_bytes += estimate_.bytes_per_frame;
                    ++estimate_.in_flight_b;
                }
                return;
            }
        }
    }

    // Track B off screen first takes the frames next to its own, those after
    // it before those behind it.
    bool TakeNearWindowFrame(int32_t track, int32_t& frame) {
        TrackFillWalkState& walk = state_.tracks[track];
        if (track != kTrackB || !tick_.order.b_off_screen || walk.near_window < 0) return false;
        const int32_t count = counts_[kTrackB];
        const int32_t ahead = std::min(count - 1, kNearWindowAhead);
        // Ahead and behind together never exceed count - 1, so no frame is taken twice and the
        // start frame is left to the walk. A clip of 30 frames gets 25 ahead and 4 behind; one of
        // 20 gets 19 and none.
        const int32_t behind = std::min(count - ahead - 1, kNearWindowBehind);
        const int32_t m = walk.near_window;
        if (count <= 1 || m >= ahead + behind) {
            walk.near_window = -1;
            return false;
        }
        const int64_t start = walk.start_frame;
        // With 100 frames and start 50, m from 0 to 24 gives 51 to 75, then m from 25 to 34 gives
        // 49 down to 40. Near either end of the clip the sum leaves the range, hence WrapIndex.
        frame = m < ahead ? WrapIndex(start + m + 1, count) : WrapIndex(start - 1 - (m - ahead), count);
        walk.walk.last_stride = 0;
        ++walk.near_window;
        return true;
    }

    // The walk has taken every position: a cycle that found nothing to
    // request means the clip is complete (or held back by the RAM limit);
    // either way the next pass starts over to pick up evicted frames.
    void FinishCycle(int32_t track) {
        TrackFillWalkState& walk = state_.tracks[track];
        if (walk.cycle_requests == 0) {
            TrackFillStatusOf(track).Set(walk.budget_skip ? kFillWaitingRamLimit : kFillComplete, 0);
        }
        RestartWalk(track);
        walk.budget_skip = false;
        finished_[track] = true;
    }

    // Track B stays within its ceiling and its Smart RAM-Fit share; a refused
    // position is put back and retried next time.
    bool TrackBHasRoom(const FillWalk& walk_before, int32_t near_before) {
        if (!estimate_.computed) EstimateTrackBFillBytes();
        // Requests of both tracks are charged at B's frame size, as their decoded bytes are not in
        // UsedBytes yet.
        const uint64_t in_flight_bytes = Saturate(estimate_.in_flight_all, estimate_.bytes_per_frame);
        const uint64_t pending = SaturatingSum(in_flight_bytes, cache_.UsedBytes());
        const uint64_t ceiling = TrackBCeiling();
        TrackFillWalkState& walk = state_.tracks[kTrackB];
        auto put_back = [&](int32_t state_code, int32_t figure) {
            walk.walk = walk_before;
            walk.near_window = near_before;
            TrackFillStatusOf(kTrackB).Set(state_code, figure);
            finished_[kTrackB] = true;
        };
        // The first test matters when the frame size is unknown: with 0 bytes a frame the sum
        // equals pending, and a cache exactly at the ceiling would pass the second. With a ceiling
        // of 850, pending 840 and 12 bytes a frame, 852 is refused.
        if (pending >= ceiling || SaturatingSum(estimate_.bytes_per_frame, pending) > ceiling) {
            put_back(kFillWaitingRamLimit, 0);
            return false;
        }
        if (estimate_.share != 0 &&
            SaturatingSum(estimate_.bytes_per_frame, estimate_.projected_bytes) > estimate_.share) {
            // While B still has frames in flight the fill counts as under way; the share is shown
            // as the obstacle only once none are left.
            if (estimate_.in_flight_b > 0) {
                put_back(kFillCoarseToFine, walk_before.last_stride);
            } else {
                put_back(kFillWaitingTrackBShare, 0);
            }
            return false;
        }
        return true;
    }

    uint64_t TrackBCeiling() const {
        // Before the first budget computation the cache's own limit stands in,
        // so B is not held back by a limit of 0.
        const uint64_t limit = tick_.computed_cache_limit != 0 ? tick_.computed_cache_limit : cache_.EffectiveLimit();
        const auto share = static_cast<uint64_t>(static_cast<double>(limit) * kTrackBCeilingShare);
        return std::min(tick_.ram_fit_system_cap, share);
    }

    void EstimateTrackBFillBytes() {
        estimate_.computed = true;
        estimate_.share = tick_.first_path_b.empty() ? 0 : MeasuredFiguresOfRow(tick_.first_path_b, tick_.proxy_scale);
        const auto count_b = static_cast<uint64_t>(counts_[kTrackB]);
        // A known share gives the average: 1000 bytes over 100 frames is 10 each. Otherwise the
        // start frame's real size is used if cached; failing that the size stays 0 and only bytes
        // already in the cache count against the ceiling.
        if (estimate_.share != 0 && count_b != 0) {
            estimate_.bytes_per_frame = estimate_.share / count_b;
        } else if (const FrameDataPtr frame =
                       cache_.Get(FrameID(tick_.path_b, state_.tracks[kTrackB].start_frame, tick_.layer_b))) {
            estimate_.bytes_per_frame = static_cast<uint64_t>(std::max<int64_t>(frame->byte_size, 0));
        }
        const uint64_t in_flight_a = InFlight(kTrackA);
        estimate_.in_flight_b = InFlight(kTrackB);
        estimate_.in_flight_all = in_flight_a + estimate_.in_flight_b;
        estimate_.projected_bytes = SaturatingSum(Saturate(estimate_.in_flight_b, estimate_.bytes_per_frame),
                                                  cache_.BytesOfClipLayer(tick_.path_b, tick_.layer_b));
    }

    // A movie track's requests stay in its set undecoded (its own thread
    // fills it), so they promise no bytes and count as none.
    uint64_t InFlight(int32_t track) const {
        const bool movie = track == kTrackA ? tick_.a_is_movie : tick_.b_is_movie;
        return movie ? 0 : asks_.InFlightCount(track == kTrackB);
    }

    // Sticks at the maximum instead of wrapping, since a wrapped, small total would let requests
    // through the budget tests.
    static uint64_t SaturatingSum(uint64_t a, uint64_t b) {
        return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
    }
    static uint64_t Saturate(uint64_t count, uint64_t bytes) {
        if (count != 0 && bytes > std::numeric_limits<uint64_t>::max() / count) {
            return std::numeric_limits<uint64_t>::max();
        }
        return count * bytes;
    }

    PausedFillState& state_;
    const PausedFillTick& tick_;
    RAMCache& cache_;
    FrameAsks& asks_;
    const std::array<int32_t, 2> counts_;
    const std::array<const std::string*, 2> paths_;
    const std::array<int32_t, 2> layers_;
    // Means done for this pass, not that the clip is whole: the visit limit, a lack of room and an
    // inactive track set it too.
    std::array<bool, 2> finished_{false, false};
    std::array<int32_t, 2> visits_{0, 0};
    int32_t posted_ = 0;
    TrackBEstimate estimate_;
};

}  // namespace

void FillClipsCoarseToFine(PausedFillState& state, const PausedFillTick& tick, RAMCache& cache, FrameAsks& asks) {
    FillPass(state, tick, cache, asks).Run();
}

void NotePlayingTick(PausedFillState& state, const PausedFillTick& tick) {
    state.drop_low_priority_requests = true;
    for (int32_t track : {kTrackA, kTrackB}) {
        TrackFillStatusOf(track).Set(TrackActive(tick, track) ? kFillFollowingPlayhead : kFillNoThread, 0);
    }
    // Runs after the loop so that it replaces the status just set for B.
    if (!tick.b_is_movie && tick.order.b_off_screen) TrackFillStatusOf(kTrackB).Set(kFillYieldsToTrackA, 0);
}

PausedFillState& ThePausedFillState() {
    static PausedFillState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}
