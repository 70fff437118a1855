/*
 * Measures how long a jump to another frame takes while playback stands still, in milliseconds
 * from the request. StartSeekTiming opens a record when the shown frame changes and arms the
 * shared latency record; UpdateSeekTiming then adds the decode stamps, the arrival in RAM and the
 * drawing, turn by turn, until the target is drawn. The two OfTurn functions feed them from the
 * player's state, using one record kept for the main thread.
 */
#include "app/playback/seek_timing.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "model/frame_id.h"
#include "platform/main_thread.h"
#include "playback/transport/playback_health.h"

void StartSeekTiming(SeekTimingRecord& record, FrameLatencyRecord& latency, bool playing, int32_t shown_frame,
                     int64_t frame_count, const std::string& clip_key, const std::function<bool(int32_t frame)>& in_ram,
                     double now) {
    const int32_t last = record.last_shown_frame;
    // Stored before the early return, so frames passed during playback are remembered and the
    // first turn after a stop is not taken for a seek.
    record.last_shown_frame = shown_frame;
    if (playing || last < 0 || last == shown_frame || frame_count <= 0) return;
    // The clamp runs in 64 bits before narrowing: with 100 frames, a shown frame of 120 gives
    // target 99 and a negative one gives 0.
    const int32_t target = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(frame_count - 1, shown_frame), 0));
    // The count is carried across the reset below, so it numbers the seeks while the other
    // measurements start afresh.
    const uint64_t count = record.count + 1;
    record = SeekTimingRecord{};
    record.count = count;
    record.target = target;
    record.last_shown_frame = shown_frame;
    record.was_in_ram = in_ram && in_ram(target);
    latency.Arm(target, clip_key, now);
}

void UpdateSeekTiming(SeekTimingRecord& record, FrameLatencyRecord& latency, bool in_ram_now, bool drawn_now,
                      float drawn_scale, double now) {
    // Without a target, or once it was drawn, the measurements stay as they are and no frame is
    // watched.
    if (record.target < 0 || record.drawn_ms >= 0.0) {
        latency.watched_frame.store(-1);
        return;
    }
    const double requested = latency.start_seconds.load();
    const double start = latency.decode_start_seconds.load(), end = latency.decode_end_seconds.load();
    // A stamp that ended before this request belongs to an earlier one.
    if (latency.watched_frame.load() == record.target && start > 0.0 && !(end > 0.0 && end < requested)) {
        record.decode_stamps_seen = true;
        // For a request at 12.0 s, a decode from 12.01 to 12.05 gives 10 and 50 ms. An end of 0
        // means no end is stamped yet; it passes the check above and is kept as -1.
        record.decode_start_ms = (start - requested) * 1000.0;
        record.decode_end_ms = end > 0.0 ? (end - requested) * 1000.0 : -1.0;
    }
    ++record.turns;
    if (in_ram_now || drawn_now) {
        const double t = (now - requested) * 1000.0;
        // A drawn picture counts as in RAM even if that was not reported, so in_ram_ms is set no
        // later than drawn_ms. Only the first arrival is kept.
        if (record.in_ram_ms < 0.0) record.in_ram_ms = t;
        if (drawn_now) {
            record.drawn_scale = drawn_scale;
            record.drawn_ms = t;
            latency.presented_ms.store(t);
        }
    }
    if (record.drawn_ms >= 0.0) latency.watched_frame.store(-1);
}

nlohmann::json SeekTimingJson(const SeekTimingRecord& record, const FrameLatencyRecord& latency) {
    // A negative target means no seek is recorded, and the answer is a JSON null instead of an
    // object.
    if (record.target < 0) return nullptr;
    return {
        {"count", record.count},
        {"target", record.target},
        {"was_in_ram", record.was_in_ram},
        {"requested_ms", JsonTenths(latency.requested_ms.load())},
        {"decode_start_ms", record.decode_stamps_seen ? JsonTenths(record.decode_start_ms) : nlohmann::json(nullptr)},
        {"decode_end_ms", record.decode_stamps_seen ? JsonTenths(record.decode_end_ms) : nlohmann::json(nullptr)},
        {"in_ram_ms", JsonTenths(record.in_ram_ms)},
        {"drawn_ms", JsonTenths(record.drawn_ms)},
        {"presented_ms", JsonTenths(latency.presented_ms.load())},
        {"turns", record.turns},
        {"drawn_scale", record.drawn_scale}};
}

SeekTimingRecord& PlayerSeekTiming() {
    static SeekTimingRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

void StartSeekTimingOfTurn(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown,
                           const RAMCache* cache) {
    const std::string key = FrameID(facts.key_path_a).path;
    const int32_t layer = facts.layer_a;
    const float scale = shown.shown_decode_scale.load();
    StartSeekTiming(
        PlayerSeekTiming(), FrameLatency(), state.playing, state.current_frame, facts.frame_count_a, key,
        [&](int32_t frame) { return cache != nullptr && cache->HasFrameAtScale(FrameID(key, frame, layer), scale); },
        SecondsSinceStart());
}

void UpdateSeekTimingOfTurn(const MainLoopState& state, const DisplayedFramesState& shown) {
    SeekTimingRecord& record = PlayerSeekTiming();
    const DisplayedFrameChoice& choice = shown.choice;
    const bool in_ram = choice.picture_a != nullptr && choice.frame_a == record.target;
    // A placeholder for the target counts as in RAM but not as drawn, so timing goes on until the
    // real picture is the one shown on track A.
    const bool drawn = in_ram && !choice.picture_a->placeholder && state.shown_frame_a == record.target;
    UpdateSeekTiming(record, FrameLatency(), in_ram, drawn, drawn ? choice.picture_a->scale : 0.0f,
                     SecondsSinceStart());
}
