/*
 * Adds three blocks to a script's answer: playback health, decode speed and frame counts. The
 * decode block compares times measured by the shared timing log with the time one frame may take
 * at the loop's rate, and warns only when frames are being missed as well. The shared counters are
 * loaded one after another, so the figures of one answer need not belong to the same instant.
 */
#include "app/automation/playback_health_report.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include <GLFW/glfw3.h>

#include "app/loop/player_loop.h"
#include "foundation/fnv1a.h"
#include "media/decode/decode_problem_record.h"
#include "media/decode/decode_records_timing.h"
#include "media/decode/decode_workers.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/movie_start_fill.h"
#include "media/decode/track_movie_state.h"
#include "model/frame_id.h"
#include "playback/playback_health.h"
#include "settings/preference_store.h"

namespace {

constexpr double kSpeedWindowSeconds = 5.0;
constexpr int32_t kSpeedLeastSamples = 4;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TrackDecode {
    bool valid = false;
    double ms_per_frame = 0.0;
    double avg_decode_ms = 0.0;
    int32_t samples = 0;
    double scale = 1.0;
    double newest_age_s = 0.0;
};

// An empty path gives the default record, which is not valid and has scale 1.0. The log is shared,
// so its mutex is held for the query alone and the fields are filled from the local result.
TrackDecode MeasuredDecode(const std::string& path) {
    TrackDecode track;
    if (path.empty()) return track;
    DecodeSpeed speed;
    {
        DecodeTimingLog& log = DecodeTimings();
        std::lock_guard lock(log.mutex);
        speed = DecodeSpeedOf(log, Fnv1a64(FrameID(path).path), SteadySeconds(), kSpeedWindowSeconds,
                              kSpeedLeastSamples);
    }
    track.samples = speed.samples;
    track.ms_per_frame = speed.wall_ms_per_frame;
    track.avg_decode_ms = speed.busy_ms_per_frame;
    track.scale = speed.samples > 0 ? speed.scale : 1.0;
    track.newest_age_s = speed.age_seconds;
    // Old figures are still reported with their age; `valid` alone says whether they are recent
    // enough to judge by.
    track.valid = speed.samples > 0 && speed.age_seconds < kDecodeMeasuredRecently;
    return track;
}

nlohmann::json TrackDecodeJson(const TrackDecode& track) {
    return {{"valid", track.valid},          {"ms_per_frame", track.ms_per_frame},
            {"avg_decode_ms", track.avg_decode_ms}, {"samples", track.samples},
            {"scale", track.scale},          {"newest_age_s", track.newest_age_s}};
}

nlohmann::json ReadRecordJson(int track, bool movie, int32_t frames) {
    nlohmann::json record = DecodeProblemJson(track);
    // A track without a movie reports 0 frames, whatever total the shared state holds.
    record["frames"] = movie ? frames : 0;
    return record;
}

nlohmann::json DecodeJson(const PlayerLoop& loop, bool losing_frames) {
    const ClipFacts& facts = loop.facts;
    const TrackDecode a = MeasuredDecode(facts.key_path_a);
    // With the comparison off, track B keeps the default record, so it cannot count as the slower
    // track.
    const TrackDecode b = loop.state.ab_compare_on ? MeasuredDecode(facts.key_path_b) : TrackDecode{};
    const double fps = loop.clock.fps;
    // At 25 fps a frame may take 1000 / 25 = 40 ms. A rate of 0 gives a budget of 0, which never
    // counts as too slow.
    const double budget = fps > 0.0 ? 1000.0 / fps : 0.0;
    // The slower track decides. With A at 30 ms and B at 50 ms, a 40 ms budget is exceeded; were
    // B's measurement not valid it would count as 0, and 30 ms fits.
    const double slower = std::max(a.valid ? a.ms_per_frame : 0.0, b.valid ? b.ms_per_frame : 0.0);
    const bool too_slow = budget > 0.0 && slower > budget;
    const int32_t tier = Preferences().slow_decode_tier;
    nlohmann::json decode = TrackDecodeJson(a);
    decode["track_b"] = TrackDecodeJson(b);
    decode["budget_ms"] = budget;
    decode["too_slow"] = too_slow;
    decode["losing_frames"] = losing_frames;
    decode["warning"] = too_slow && losing_frames;
    decode["slow_decode_tier"] = tier == 1 ? "off" : "auto";
    decode["slow_decode_tier_effective"] = tier == 0 ? "auto" : "off";
    // No automatic tier runs in this build: the clip decodes at its own scale.
    decode["rule_active"] = false;
    decode["filling"] = false;
    decode["base_scale"] = a.scale;
    decode["tier_cap"] = 1.0;
    decode["lowered"] = false;
    decode["last_change"] = nullptr;
    FilmThreadShared& film = FilmThreads();
    decode["read_a"] = ReadRecordJson(kDecodeTrackA, TrackMovies().movie_a.load(), film.Track(0).total_frames.load());
    decode["read_b"] = ReadRecordJson(kDecodeTrackB, TrackMovies().movie_b.load(), film.Track(1).total_frames.load());
    return decode;
}

nlohmann::json CountsJson() {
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

void WritePlaybackHealth(nlohmann::json& answer, const PlayerLoop& loop) {
    PlaybackHealth& health = ThePlaybackHealth();
    // The times of missed frames are compared with this value, so they must be on GLFW's clock,
    // not the steady clock used for the decode timings.
    const double now = glfwGetTime();
    // An object already there keeps its keys and gains the health keys; anything else, such as the
    // null that operator[] creates, is replaced by an empty object.
    if (!answer["playback"].is_object()) answer["playback"] = nlohmann::json::object();
    WritePlaybackHealthKeys(health, now, answer["playback"]);
    // Frames missed within the last second.
    const bool losing = std::any_of(health.missed.times.begin(), health.missed.times.end(),
                                    [now](double t) { return t > now - 1.0; });
    answer["decode"] = DecodeJson(loop, losing);
    answer["counts"] = CountsJson();
}
