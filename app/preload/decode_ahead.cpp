/*
 * Turns the playhead, the loop range, the comparison mode and the free cache room into decode
 * requests for one tick. Frames of the clips on screen go through asks_, while other layers and
 * playlist rows are posted straight to requests_ in the background. The walks and orders are plain
 * functions without state, and the tick object applies them against the cache's fill level. The
 * fill shares fall from the clip to its layers to other rows, so the least urgent work stops
 * first. RequestNextRows also records rows that proved fully cached, so that later paused ticks
 * can pass over them.
 */
#include "app/preload/decode_ahead.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/interface_helpers.h"
#include "foundation/wrap_index.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "model/frame_id.h"

namespace {

// Fill levels of the cache at which each kind of preloading stops, so the
// frames on screen always keep room.
constexpr double kRoomShare = 0.95;
// Between 92% and 95% full, the clip on screen may still fill the cache while its other layers no
// longer do. Keep these three shares in falling order, or less urgent pictures take the last room.
constexpr double kOtherLayersShare = 0.92;
constexpr double kOtherRowsShare = 0.90;

// While paused, track A asks for the frames StepWrappedIndex reaches: up to
// five ahead and two behind.
constexpr int32_t kAheadPausedA = 5;
constexpr int32_t kBehindPausedA = 2;
constexpr int32_t kPausedAheadPriorityOneB = 10;
constexpr int32_t kPausedBehindPriorityOneB = 5;

// Requests use three levels: 2 for the frame on screen, 1 for its near window and 0 for work that
// can wait.
constexpr int32_t kBackgroundPriority = 0;

// Strictly below, so an effective limit of 0 stops all the preloading that asks here.
bool Below(const RAMCache& cache, double share) {
    return static_cast<double>(cache.UsedBytes()) < share * static_cast<double>(cache.EffectiveLimit());
}

// Held inside int32_t: a far offset must not wrap round to the other end.
int32_t FrameWithOffset(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// View 0 yields NoB even with the comparison on, and so does a track B without frames. View 2 puts
// B ahead of A; other nonzero views show B after A.
AbRequestMode AbRequestModeOf(bool ab_compare_on, int32_t frame_count_b, int32_t ab_view) {
    if (!ab_compare_on || frame_count_b <= 0) return AbRequestMode::NoB;
    if (ab_view == 2) return AbRequestMode::BFirst;
    return ab_view != 0 ? AbRequestMode::BShown : AbRequestMode::NoB;
}

// `from` itself is not returned. With 0 to 9 as the range, 4 steps forward from 8 give 9, 0, 1, 2
// when wrapping and just 9 when not.
std::vector<int32_t> StepThroughRange(int32_t from, int32_t steps, bool reverse, int32_t in, int32_t out, bool wrap) {
    std::vector<int32_t> frames;
    if (in > out || steps <= 0) return frames;
    frames.reserve(static_cast<size_t>(steps));
    int64_t frame = from;
    for (int32_t i = 0; i < steps; ++i) {
        frame += reverse ? -1 : 1;
        // This also catches a start outside the range: forward from 3 with `in` at 10, a wrapping
        // walk lands on 10, and one that does not wrap ends empty.
        if (frame > out || frame < in) {
            if (!wrap) break;
            frame = reverse ? out : in;
        }
        frames.push_back(static_cast<int32_t>(frame));
    }
    return frames;
}

// Layer 2 of 5 gives 3, 1, 4, 0. Once one side runs out, the other side continues alone.
std::vector<int32_t> OtherLayersOrder(int32_t layer, int32_t count) {
    std::vector<int32_t> order;
    for (int32_t distance = 1; distance < count; ++distance) {
        if (layer + distance < count) order.push_back(layer + distance);
        if (layer - distance >= 0) order.push_back(layer - distance);
    }
    return order;
}

bool FitsInTenthOfBudget(uint64_t used, uint64_t amount, uint64_t budget) {
    // The check on `used` comes first because the subtraction is unsigned and would wrap to a huge
    // number. With a budget of 1000 and 60 used, 40 more fits and 41 does not.
    return amount != 0 && used <= budget / 10 && amount <= budget / 10 - used;
}

// Ten frames come out as 0, 9, 8, 4, 2, 6, 1, 3, 5, 7. A walk cut short by the cap or a full cache
// has thus already spread its frames over the row.
std::vector<int32_t> RowPreloadOrder(int32_t frame_count) {
    std::vector<int32_t> order;
    if (frame_count < 1) return order;
    // The last frame is added out of turn and can come up again in the halving steps, as 9 does at
    // step 1 in a row of ten.
    std::unordered_set<int32_t> seen;
    auto add = [&](int32_t frame) {
        if (seen.insert(frame).second) order.push_back(frame);
    };
    add(0);
    if (frame_count >= 2) add(frame_count - 1);
    int32_t step = 1;
    while (static_cast<int64_t>(step) * 2 < frame_count) step *= 2;
    for (; step >= 1; step /= 2) {
        for (int64_t frame = step; frame < frame_count; frame += 2 * static_cast<int64_t>(step)) {
            add(static_cast<int32_t>(frame));
        }
    }
    return order;
}

// The arguments are kept by reference and must outlive the tick. The frame count is capped at
// INT32_MAX so that frame numbers fit int32_t, and the comparison mode stays fixed for the whole
// tick.
DecodeAheadTick::DecodeAheadTick(const MainLoopState& state, const ClipFacts& facts, const DecodeAheadInputs& inputs,
                                 RAMCache& cache, FrameRequestQueues& requests, FrameAsks& asks)
    : state_(state),
      facts_(facts),
      inputs_(inputs),
      cache_(cache),
      requests_(requests),
      asks_(asks),
      count_(static_cast<int32_t>(std::min<uint64_t>(facts.playable_count, INT32_MAX))),
      mode_(AbRequestModeOf(state.ab_compare_on, facts.frame_count_b, state.ab_view)) {}

// Not the plain opposite of playing: a clip without playable frames is neither, and the paused
// stages stay idle.
bool DecodeAheadTick::Paused() const { return count_ > 0 && !state_.playing; }

bool DecodeAheadTick::BShown() const { return mode_ != AbRequestMode::NoB; }

void DecodeAheadTick::A(int32_t frame, const std::string& path, int32_t priority) {
    asks_.Ask(frame, false, path, priority);
}

// Takes a frame in track A's numbering and applies the offset here, so callers must not add it
// themselves.
void DecodeAheadTick::B(int32_t frame_a, int32_t priority) {
    asks_.Ask(FrameWithOffset(frame_a, inputs_.track_b_offset), true, {}, priority);
}

// Asks for the same frame number of each warm path, at the lowest level.
void DecodeAheadTick::Warm(int32_t frame) {
    for (const auto& [path, frames] : facts_.preload.warm) A(frame, path, 0);
}

void DecodeAheadTick::RequestAroundPlayhead() {
    if (count_ <= 0) return;
    const int32_t current = state_.current_frame;
    if (mode_ == AbRequestMode::BFirst) B(current, 2);
    A(current, {}, 2);
    // With the comparison on but B out of view, B's frame is still asked for, at level 0.
    if (state_.ab_compare_on && mode_ != AbRequestMode::BFirst) B(current, BShown() ? 2 : 0);
    if (state_.playing) {
        RequestWhilePlaying();
    } else {
        RequestWhilePaused();
    }
}

void DecodeAheadTick::RequestWarmAndNextShot() {
    if (count_ <= 0) return;
    for (const auto& [path, frames] : facts_.preload.warm) A(state_.current_frame, path, 0);
    if (state_.playing && state_.playlist_playback) RequestNextShot();
}

void DecodeAheadTick::RequestWhilePlaying() {
    // An unset or out-of-range point falls back to the clip's own end, so for 100 frames an out
    // point of -1 or 100 becomes 99. If `in` still lies after `out`, the walk is empty and no
    // window is requested.
    int32_t in = state_.in_point;
    if (in < 0 || in >= count_) in = 0;
    int32_t out = state_.out_point;
    if (out < 0 || out >= count_) out = count_ - 1;
    const LoopSettings& loop = PlaybackLoopSettings();
    const bool wrap = WrapsAtRangeEnd(loop.loop_playback, loop.loop_mode);
    // A lead of 40 frames widens the window from 25 to 40, but a clip of 30 frames holds it at 30.
    const int32_t window = std::min(std::max(kAheadWindowFrames, inputs_.lead_frames), count_);
    const std::vector<int32_t> ahead = StepThroughRange(state_.current_frame, window, state_.reverse, in, out, wrap);
    for (int32_t frame : ahead) {
        A(frame, {}, 1);
        if (BShown()) B(frame, 1);
        Warm(frame);
    }
    // A walk shorter than the window met the range's end without wrapping, so there is nothing
    // further on to ask for.
    if (!Below(cache_, kRoomShare) || static_cast<int32_t>(ahead.size()) < window) return;
    const int32_t from = ahead.empty() ? state_.current_frame : ahead.back();
    // Spare room goes to the rest of the range, continuing where the window stopped, at level 0 so
    // that the window keeps its lead.
    for (int32_t frame : StepThroughRange(from, count_ - 1, state_.reverse, in, out, wrap)) {
        A(frame, {}, 0);
        if (BShown()) B(frame, 0);
    }
}

void DecodeAheadTick::RequestWhilePaused() {
    // Held in 64 bits so that adding the step cannot overflow before WrapIndex brings it back into
    // the clip.
    const int64_t current = state_.current_frame;
    // Track B and the warm paths get the wide window, while track A gets just its nearest frames
    // here. Capping at the clip's length keeps a short clip from being walked round more than
    // once.
    const int32_t ahead = std::min(kAheadWindowFrames, count_);
    for (int32_t i = 1; i <= ahead; ++i) {
        const int32_t frame = WrapIndex(current + i, count_);
        if (BShown()) B(frame, i <= kPausedAheadPriorityOneB ? 1 : 0);
        Warm(frame);
    }
    for (int32_t i = 1; i <= std::min(kAheadPausedA, count_); ++i)
        A(StepWrappedIndex(state_.current_frame, i, count_), {}, 1);

    const int32_t behind = std::min(kBehindWindowFrames, count_);
    for (int32_t i = 1; i <= behind; ++i) {
        const int32_t frame = WrapIndex(current - i, count_);
        if (BShown()) B(frame, i <= kPausedBehindPriorityOneB ? 1 : 0);
        Warm(frame);
    }
    for (int32_t i = 1; i <= std::min(kBehindPausedA, count_); ++i)
        A(StepWrappedIndex(state_.current_frame, -i, count_), {}, 1);
}

// Other layers of the frame on screen may use a tenth of the limit, so a
// layer switch shows at once without crowding out the frames of the clip.
void DecodeAheadTick::RequestOtherLayers() {
    if (!Paused() || !Below(cache_, kRoomShare) || state_.playlist_transitioning || state_.awaiting_first_picture)
        return;
    const int32_t layer_count = static_cast<int32_t>(inputs_.layers_of_a.size());
    if (inputs_.a_is_movie || layer_count < 2 || facts_.key_path_a.empty()) return;
    const int32_t frame = WrapIndex(state_.current_frame, count_);
    const FrameDataPtr shown = cache_.Get(FrameID(facts_.key_path_a, frame, facts_.layer_a));
    // The picture on screen serves as the size estimate for its other layers. If it is not cached
    // the estimate is 0, which FitsInTenthOfBudget refuses, so no layer is posted.
    const uint64_t picture_bytes = shown ? static_cast<uint64_t>(std::max<int64_t>(0, shown->byte_size)) : 0;
    const uint64_t limit = cache_.EffectiveLimit();
    bool summed = false;
    uint64_t sum = 0;
    int32_t requested = 0;
    for (int32_t layer : OtherLayersOrder(facts_.layer_a, layer_count)) {
        if (requested >= kOtherLayerRequests || !Below(cache_, kOtherLayersShare)) return;
        const FrameID key(facts_.key_path_a, frame, layer);
        if (cache_.HasFrameAtScale(key, inputs_.proxy_scale) || cache_.ReservedOverBudget(key, inputs_.proxy_scale)) {
            continue;
        }
        // Summed at the first layer that still needs work, so a tick that finds every layer cached
        // or reserved skips the count.
        if (!summed) {
            sum = cache_.BytesOfClipOtherThan(facts_.key_path_a, facts_.layer_a);
            summed = true;
        }
        if (requests_.IsInFlight(key, false)) {
            // A layer being decoded will take room soon, so it is counted now. Without this,
            // successive ticks could overshoot the tenth.
            sum += picture_bytes;
            continue;
        }
        if (!FitsInTenthOfBudget(sum, picture_bytes, limit)) return;
        if (cache_.ClaimReservation(key, inputs_.proxy_scale)) continue;
        if (requests_.InsertAndPost(key, false, true, kBackgroundPriority)) {
            sum += picture_bytes;
            ++requested;
        }
    }
}

// Queues a row's frame in the background unless cached or in flight.
DecodeAheadTick::RowFrame DecodeAheadTick::RequestRowFrame(const std::string& path, int32_t frame, float scale) {
    const FrameID key(path, frame, 0);
    if (cache_.HasFrameAtScale(key, scale)) return RowFrame::Cached;
    // The outcomes are kept apart because Posted counts against the callers' caps, while InFlight
    // does not but still keeps a row from being settled.
    return requests_.InsertAndPost(key, false, true, kBackgroundPriority) ? RowFrame::Posted : RowFrame::InFlight;
}

// Drops what the last walks learnt once the cache may have lost a frame.
void DecodeAheadTick::RefreshSettledRows(int32_t row_count) {
    SettledPreloadRows* settled = inputs_.settled_rows;
    if (!settled) return;
    const uint64_t removals = cache_.RemovalCount();
    if (settled->cache != &cache_ || settled->removal_count != removals) {
        settled->rows.clear();
        settled->cache = &cache_;
        settled->removal_count = removals;
    }
    // Added entries start unsettled. Entries kept after the playlist changes do no harm, since
    // IsSettled compares path, frames and scale.
    settled->rows.resize(static_cast<size_t>(row_count));
}

// Indexes the rows without a bounds check, so RefreshSettledRows must have run with the current
// row count first.
bool DecodeAheadTick::IsSettled(int32_t index, const std::string& path, int32_t frames, float scale) const {
    if (!inputs_.settled_rows) return false;
    const SettledPreloadRows::Row& row = inputs_.settled_rows->rows[static_cast<size_t>(index)];
    return row.settled && row.frames == frames && row.scale == scale && row.path == path;
}

void DecodeAheadTick::MarkSettled(int32_t index, const std::string& path, int32_t frames, float scale) {
    if (inputs_.settled_rows) inputs_.settled_rows->rows[static_cast<size_t>(index)] = {path, frames, scale, true};
}

void DecodeAheadTick::RequestNextRows() {
    if (!Paused()) return;
    const std::vector<PreloadRowFacts>& rows = inputs_.rows;
    const int32_t row_count = static_cast<int32_t>(rows.size());
    if (row_count < 2) return;
    // Without a valid current row the walk starts at -1, so its first step lands on row 0. From
    // row 2 of 5 it visits 3, 4, 0, 1.
    const int32_t start = inputs_.current_row >= 0 && inputs_.current_row < row_count ? inputs_.current_row : -1;
    RefreshSettledRows(row_count);
    // One cap shared by all rows, so nearer rows use it up before later ones are reached.
    int32_t requested = 0;
    for (int32_t step = 1; step <= row_count && requested < kNextRowRequests; ++step) {
        const int32_t index = WrapIndex(static_cast<int64_t>(start) + step, row_count);
        if (index == inputs_.current_row) continue;
        // Most rows of a long playlist are outside the plan: they are passed
        // over without the cache's lock, which the decode threads share.
        const PreloadRowFacts& row = rows[index];
        if (row.preload_frames == -2 || row.path.empty()) continue;
        if (!Below(cache_, kOtherRowsShare)) return;
        if (row.is_movie) {
            movie_fills_.push_back({index, row.path});
            continue;
        }
        if (row.frame_count < 1) continue;
        // A plan of 24 for a row of 100 frames takes the first 24; a plan of 0 takes all 100.
        const int32_t frames =
            row.preload_frames >= 1 ? std::min(row.frame_count, row.preload_frames) : row.frame_count;
        const float scale = asks_.DecodeScaleOf(row.path);
        // Every frame of a settled row would be found cached and skipped.
        if (IsSettled(index, row.path, frames, scale)) continue;
        bool all_cached = true;
        for (int32_t frame : RowPreloadOrder(frames)) {
            // Leaving here skips MarkSettled, as a row walked in part has not been shown to be
            // fully cached.
            if (requested >= kNextRowRequests) return;
            if (!Below(cache_, kOtherRowsShare)) return;
            const RowFrame state = RequestRowFrame(row.path, frame, scale);
            if (state == RowFrame::Posted) ++requested;
            all_cached = all_cached && state == RowFrame::Cached;
        }
        if (all_cached) MarkSettled(index, row.path, frames, scale);
    }
}

void DecodeAheadTick::RequestNextShot() {
    const PreloadRowFacts& row = inputs_.next_shot.row;
    const int32_t planned = inputs_.next_shot.planned_frames;
    if (!Below(cache_, kOtherRowsShare)) return;
    if (row.is_movie || row.path.empty() || planned < 1) return;
    const float scale = asks_.DecodeScaleOf(row.path);
    int32_t requested = 0;
    // Frames go in playing order from 0. Cached and in-flight ones do not use up the cap, so with
    // 0 to 9 cached the tick posts 10 to 13.
    for (int32_t frame = 0; frame < planned && requested < kNextShotRequests; ++frame) {
        if (RequestRowFrame(row.path, frame, scale) == RowFrame::Posted) ++requested;
    }
}
