/*
 * Collects how well playback keeps up and writes it as the "playback", "decode" and "counts"
 * objects of an answer. CaptureDecodeHealth joins the measured decode speed of each track, the
 * slow-decode rule's published status and the playback counters into one DecodeHealth, which
 * DecodeJson then turns into JSON. The timing log is read under its mutex, the thread counters
 * through single loads. Two clocks are in use, the window library's for missed frames and loop
 * turns and the steady clock for decode ages, and their readings must not be mixed.
 */
#include "app/diagnostics/playback_health_report.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include <GLFW/glfw3.h>

#include "app/playback/playback_clock_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/preload/slow_decode_tick.h"
#include "foundation/fnv1a.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/fills/intra_fill.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "media/decode/clip_records/decode_records_timing.h"
#include "media/decode/decode_workers/decode_workers.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/fills/movie_start_fill.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/frame_id.h"
#include "playback/transport/playback_health.h"
#include "settings/preference_store.h"

namespace {

constexpr double kSpeedWindowSeconds = 5.0;
constexpr int32_t kSpeedLeastSamples = 4;

// The clock for the timing log and the slow-decode events. Its zero differs from glfwGetTime's, so
// an age is right only when both ends come from the same one.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DecodeTrackHealth MeasuredDecode(const std::string& path) {
    DecodeTrackHealth track;
    // With no clip on the track the default record goes back and the log is not locked.
    if (path.empty()) return track;
    DecodeSpeed speed;
    {
        DecodeTimingLog& log = DecodeTimings();
        // Held for the calculation alone; the result is a copy, so the rest runs without holding
        // up threads that want the log.
        std::lock_guard lock(log.mutex);
        // The log is searched by the hash of the path as FrameID holds it, not of the argument as
        // passed.
        speed =
            DecodeSpeedOf(log, Fnv1a64(FrameID(path).path), SteadySeconds(), kSpeedWindowSeconds, kSpeedLeastSamples);
    }
    track.samples = speed.samples;
    // Wall time is what the frame budget is compared with; busy time is only reported, as
    // "avg_decode_ms".
    track.ms_per_frame = speed.wall_ms_per_frame;
    track.ms_per_call = speed.busy_ms_per_frame;
    track.scale = speed.samples > 0 ? speed.scale : 1.0f;
    track.newest_age_seconds = speed.age_seconds;
    // An old measurement is still reported with its age, but being invalid it no longer counts
    // towards too_slow.
    track.valid = speed.samples > 0 && speed.age_seconds < kDecodeMeasuredRecently;
    return track;
}

nlohmann::json TrackDecodeJson(const DecodeTrackHealth& track) {
    return {{"valid", track.valid},
            {"ms_per_frame", track.ms_per_frame},
            {"avg_decode_ms", track.ms_per_call},
            {"samples", track.samples},
            {"scale", track.scale},
            {"newest_age_s", track.newest_age_seconds}};
}

// Frames missed within the last second.
bool LosingFrames(const PlaybackHealth& health, double now) {
    // Every stamp is tested, so their order does not matter. At 12.0 a stamp of 11.2 counts and
    // one of exactly 11.0 does not.
    return std::any_of(health.missed.stamps.begin(), health.missed.stamps.end(),
                       [now](double t) { return t > now - 1.0; });
}

nlohmann::json ReadRecordJson(int track, bool movie, int32_t frames) {
    nlohmann::json record = DecodeProblemJson(track);
    // The film thread's frame total is given only for a movie; a track without one reports 0.
    record["frames"] = movie ? frames : 0;
    return record;
}

nlohmann::json DecodeJson(const DecodeHealth& health, bool losing_frames) {
    // The time one frame may take: about 41.7 ms at 24 frames a second, and 0 when the rate is not
    // known.
    const double budget = health.fps > 0.0 ? 1000.0 / health.fps : 0.0;
    const int32_t tier = Preferences().slow_decode_tier;
    nlohmann::json decode = TrackDecodeJson(health.track_a);
    decode["track_b"] = TrackDecodeJson(health.track_b);
    decode["budget_ms"] = budget;
    decode["too_slow"] = health.too_slow;
    decode["losing_frames"] = losing_frames;
    // Narrower than losing_frames: it also needs decoding to be over budget.
    decode["warning"] = health.frames_skipped;
    decode["slow_decode_tier"] = tier == 1 ? "off" : "auto";
    decode["slow_decode_tier_effective"] = tier == 0 ? "auto" : "off";
    decode["rule_active"] = health.rule_active;
    decode["filling"] = health.filling;
    decode["base_scale"] = health.base_scale;
    decode["tier_cap"] = health.tier_cap;
    // True only while the rule is active and the cap lies below the base scale: 0.5 against a cap
    // of 0.25 is lowered, 0.5 against 0.5 is not. The 0.001 keeps float rounding from reading as a
    // difference.
    decode["lowered"] = health.rule_active && health.base_scale - 0.001f > health.tier_cap;
    decode["last_change"] =
        health.last_change_notice.empty() ? nlohmann::json(nullptr) : nlohmann::json(health.last_change_notice);
    FilmThreadShared& film = FilmThreads();
    decode["read_a"] = ReadRecordJson(kDecodeTrackA, TrackMovies().movie_a.load(), film.Track(0).total_frames.load());
    decode["read_b"] = ReadRecordJson(kDecodeTrackB, TrackMovies().movie_b.load(), film.Track(1).total_frames.load());
    return decode;
}

nlohmann::json CountsJson() {
    // The counters are loaded one after another while their threads may be running, so the figures
    // need not belong to the same instant.
    FilmThreadShared& film = FilmThreads();
    const DecodeWorkerCounters& workers = DecodeCounters();
    return {{"sequence", workers.frames_decoded.load()},
            {"sequence_served_from_ram", workers.frames_already_cached.load()},
            {"video_a", film.Track(0).frames_decoded.load()},
            {"video_b", film.Track(1).frames_decoded.load()},
            {"video_fill", MovieFillFrames()},
            {"video_b_held_skips", film.Track(1).held_skips.load()},
            {"video_b_codec_frames", film.Track(1).codec_frames.load()}};
}

}  // namespace

DecodeHealth CaptureDecodeHealth(const MainLoopState& state, const ClipFacts& facts,
                                 const PlaybackClockStepState& clock) {
    PlaybackHealth& playback = ThePlaybackHealth();
    const double now = glfwGetTime();
    DecodeHealth health;
    health.track_a = MeasuredDecode(facts.key_path_a);
    // Track B is measured only while comparing; otherwise its earlier timings could still make
    // playback look too slow.
    health.track_b = state.ab_compare_on ? MeasuredDecode(facts.key_path_b) : DecodeTrackHealth{};
    health.compare_on = state.ab_compare_on;
    health.fps = clock.fps;
    const double budget = health.fps > 0.0 ? 1000.0 / health.fps : 0.0;
    // The slower track decides, not the sum of both: 30 ms on A and 45 ms on B give 45, over the
    // 41.7 ms budget at 24 frames a second. A track without a valid measurement counts as 0.
    const double slower = std::max(health.track_a.valid ? health.track_a.ms_per_frame : 0.0,
                                   health.track_b.valid ? health.track_b.ms_per_frame : 0.0);
    health.too_slow = budget > 0.0 && slower > budget;
    // Both signs are needed: slow decoding that misses no frame raises nothing, nor do frames
    // missed while decoding is within budget.
    health.frames_skipped = health.too_slow && LosingFrames(playback, now);
    // The slow-decode tiers' last word: the scale the fit chose and the cap they hold it to.
    const SlowDecodeStatus tiers = PublishedSlowDecodeStatus();
    health.rule_active = tiers.managed;
    health.filling = tiers.fits;
    // Without the rule in charge, the scale measured on track A stands in for the one the rule
    // would have chosen.
    health.base_scale = tiers.managed ? tiers.effective_scale : health.track_a.scale;
    health.tier_cap = tiers.limit;
    // Tier 0 alone leaves lowering on, the same test as "slow_decode_tier_effective" uses.
    health.lowering_off = Preferences().slow_decode_tier != 0;
    health.last_change_notice = tiers.last_notice;
    // A negative event time means no change so far and is reported as -1; otherwise the age is
    // taken on the steady clock.
    health.seconds_since_change = tiers.last_event_at >= 0.0 ? SteadySeconds() - tiers.last_event_at : -1.0;
    health.frames_due = static_cast<uint64_t>(playback.frames_due);
    health.late_frames = static_cast<uint64_t>(playback.late_frames);
    // The count is signed and may be below zero; cast without the clamp, -1 would become an
    // enormous number.
    health.lost_frames = static_cast<uint64_t>(std::max<int64_t>(playback.lost_frames, 0));
    health.longest_loop_ms = LongestTurnMs(playback, now);
    return health;
}

void WritePlaybackHealth(nlohmann::json& answer, const MainLoopState& state, const ClipFacts& facts,
                         const PlaybackClockStepState& clock) {
    PlaybackHealth& health = ThePlaybackHealth();
    const double now = glfwGetTime();
    // Reading a missing key creates it as null, which is then made an object; a "playback" object
    // already there keeps its other keys. The answer itself must be an object or null, or the
    // lookup throws.
    if (!answer["playback"].is_object()) answer["playback"] = nlohmann::json::object();
    WritePlaybackHealthKeys(health, now, answer["playback"]);
    // This and the next assignment replace "decode" and "counts" whole, so the fill state and the
    // intra fill count have to be added after them.
    answer["decode"] = DecodeJson(CaptureDecodeHealth(state, facts, clock), LosingFrames(health, now));
    answer["counts"] = CountsJson();
    // Why the clip on track A is, or is not, being filled into RAM by its own workers.
    answer["decode"]["fill_state"] = IntraFillStateOf(FilmThreads().TargetVideo(kFilmTrackA));
    answer["counts"]["intra_fill"] = IntraFillFrames();
}
