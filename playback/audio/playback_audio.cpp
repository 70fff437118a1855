/*
 * Fills each device buffer from the video clock. A mix reads the clock, then either writes silence
 * or checks the running sample position against the clock's target, takes one snapshot of sources
 * and switches, and mixes with or without interpolation. The main loop must publish its clock
 * first; until then the output is silence. The sample position, its sub-sample remainder and the
 * stall timer carry over between buffers, so only one thread at a time may mix on a state.
 */
#include "playback/audio/playback_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "media/decode/film_threads/film_thread_shared.h"
#include "platform/threads.h"
#include "playback/audio/audio_playback.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/timeline/track_view_flags.h"

namespace {

// Relaxed access keeps each value whole but orders nothing else: seeing one new value says nothing
// about the others.
constexpr auto kRelaxed = std::memory_order_relaxed;

// What the clock says for this buffer.
struct ClockReading {
    bool known = false;
    double fps = 0.0;
    double ratio = 1.0;        // playback rate / media rate: clip samples per output frame
    int64_t video_sample = 0;  // the picture's place in clip samples
    int64_t target = 0;        // where the sound heard now should be: the picture plus the device latency
};

// Converts the picture's place to clip samples. Frame 48 of a 24 fps clip played at 48 fps gives
// ratio 2 and video sample 48000 / 24 * 48 = 96000; a latency of 1440 output frames puts the
// target at 96000 + 1440 * 2 = 98880.
ClockReading ReadClock(const PlaybackAudioState& state) {
    ClockReading clock;
    const std::atomic<float>* fps = state.playback_fps.load(kRelaxed);
    const std::atomic<int32_t>* frame = state.current_frame.load(kRelaxed);
    if (fps == nullptr || frame == nullptr) return clock;
    clock.fps = fps->load(kRelaxed);
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(clock.fps > 0.0)) return clock;
    clock.known = true;
    double position = frame->load(kRelaxed);
    if (const std::atomic<double>* accumulator = state.accumulator.load(kRelaxed)) {
        // Seconds times rate gives the part of a frame already shown: 0.02 s at 24 fps adds 0.48
        // frames.
        position += clock.fps * accumulator->load(kRelaxed);
    }
    double media = state.media_frame_rate.load(kRelaxed);
    if (!(media > 0.0)) media = clock.fps;
    clock.ratio = clock.fps / media;
    const double video = std::max(0.0, kPlaybackAudioRate / media * position);
    clock.video_sample = static_cast<int64_t>(video);
    const double latency = static_cast<double>(std::max(state.latency_frames.load(kRelaxed), 0));
    clock.target = static_cast<int64_t>(static_cast<double>(clock.video_sample) + latency * clock.ratio);
    return clock;
}

// True once the stall flag has been up for the silence threshold; the first
// buffer that sees the flag starts the timer.
bool StalledLongEnough(PlaybackAudioState& state, std::chrono::steady_clock::time_point now) {
    if (!state.stalled.load(kRelaxed)) {
        // Forgetting the timer here makes the next stall wait out the full threshold again.
        state.stall_seen = false;
        return false;
    }
    if (!state.stall_seen) {
        state.stall_seen = true;
        state.stall_since = now;
    }
    return now - state.stall_since >= kAudioStallSilence;
}

bool Silent(PlaybackAudioState& state, std::chrono::steady_clock::time_point now) {
    const bool stalled = StalledLongEnough(state, now);  // keeps the timer running whatever else holds
    const std::atomic<bool>* playing = state.playing.load(kRelaxed);
    if (!state.master_sound_on.load(kRelaxed) || playing == nullptr || !playing->load(kRelaxed)) return true;
    if (stalled || state.held.load(kRelaxed)) return true;
    // Reverse playback in the other loop modes stays audible.
    return state.loop_mode.load(kRelaxed) == kPingPongLoopMode && state.reverse.load(kRelaxed);
}

// Read once per buffer, so one set of switches and one track serve the whole buffer even if the
// main thread changes them meanwhile, and the cache is asked at most once.
PlaybackAudio SourcesOf(const PlaybackAudioState& state) {
    PlaybackAudio audio;
    audio.ring_a = state.ring_a;
    audio.ring_b = state.ring_b;
    if (state.whole_tracks != nullptr) audio.whole_a = state.whole_tracks->CurrentSamples();
    audio.speaker_a = state.track_a_audible.load(kRelaxed);
    audio.speaker_b = state.track_b_audible.load(kRelaxed);
    audio.compare_on = state.compare_active.load(kRelaxed);
    audio.reverse = state.reverse.load(kRelaxed);
    return audio;
}

void Zero(float* out, int32_t frames) { std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames)); }

// Root mean square over both channels of the output.
float LevelOf(const float* out, int32_t frames) {
    // Keeps the division below from dividing by zero.
    if (frames <= 0) return 0.0f;
    double sum = 0.0;
    for (int32_t i = 0; i < frames * 2; ++i) sum += static_cast<double>(out[i]) * out[i];
    return static_cast<float>(std::sqrt(sum / (2.0 * frames)));
}

// Playback at the clip's own rate: one clip sample per output frame.
int64_t MixOneToOne(const PlaybackAudio& audio, int64_t n, bool reverse, float volume, float* out, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        // In reverse the index stops at 0: from n = 100, outputs 0 to 100 read samples 100 down to
        // 0 and the rest of the buffer repeats sample 0.
        const int64_t index = reverse ? std::max<int64_t>(n - i, 0) : n + i;
        float left = 0.0f;
        float right = 0.0f;
        audio.SampleAt(index, left, right);
        out[i * 2] = left * volume;
        out[i * 2 + 1] = right * volume;
    }
    if (!reverse) return n + frames;
    // The next position stops at 0 too: with 480 frames, 1000 leads to 520 and 100 leads to 0.
    return n <= frames ? 0 : n - frames;
}

// Playback at another rate: `ratio` clip samples per output frame, linearly
// interpolated; gives the clip position after the buffer.
double MixInterpolated(const PlaybackAudio& audio, double x, double ratio, bool reverse, float volume, float* out,
                       int32_t frames) {
    const double step = reverse ? -ratio : ratio;
    for (int32_t j = 0; j < frames; ++j) {
        // Computed from the buffer's start each time, so rounding errors do not add up. From x =
        // 100 with ratio 1.25, output 3 lies at 103.75 and blends a quarter of sample 103 with
        // three quarters of sample 104.
        const double q = std::max(0.0, x + j * step);
        const auto k = static_cast<int64_t>(q);
        const auto f = static_cast<float>(q - static_cast<double>(k));
        float left0 = 0.0f;
        float right0 = 0.0f;
        float left1 = 0.0f;
        float right1 = 0.0f;
        audio.SampleAt(k, left0, right0);
        audio.SampleAt(k + 1, left1, right1);
        out[j * 2] = (left0 + (left1 - left0) * f) * volume;
        out[j * 2 + 1] = (right0 + (right1 - right0) * f) * volume;
    }
    return std::max(0.0, x + step * frames);
}

}  // namespace

PlaybackAudioState::PlaybackAudioState(const AudioRing* ring_a_in, const AudioRing* ring_b_in,
                                       WholeTrackAudioCache* whole_tracks_in)
    : ring_a(ring_a_in), ring_b(ring_b_in), whole_tracks(whole_tracks_in) {}

// Stores pointers, not values, so the main loop's atomics must outlive every callback. A callback
// that sees only some of them copes: without frame or rate the clock is unknown, without the
// playing flag it counts as stopped, without the accumulator nothing is added.
void PlaybackAudioState::PublishClock(const std::atomic<int32_t>* frame, const std::atomic<bool>* is_playing,
                                      const std::atomic<double>* frame_time, const std::atomic<float>* fps) {
    current_frame.store(frame, kRelaxed);
    playing.store(is_playing, kRelaxed);
    accumulator.store(frame_time, kRelaxed);
    playback_fps.store(fps, kRelaxed);
}

// Built once, on the first call, even when threads race to it. The state borrows the rings and the
// cache and does not own them.
PlaybackAudioState& PlaybackAudioShared() {
    static PlaybackAudioState state(&FilmThreads().Track(kFilmTrackA).audio_ring,
                                    &FilmThreads().Track(kFilmTrackB).audio_ring, &WholeAudioTracks());
    return state;
}

void MixPlaybackAudioAt(PlaybackAudioState& state, float* out, int32_t frames,
                        std::chrono::steady_clock::time_point now) {
    if (out == nullptr || frames < 0) return;
    const ClockReading clock = ReadClock(state);
    if (!clock.known) {
        Zero(out, frames);
        state.level.store(0.0f, kRelaxed);
        return;
    }
    // The position follows the picture during silence, so sound resumes from where the picture is
    // and not from where it stopped.
    if (Silent(state, now)) {
        Zero(out, frames);
        state.level.store(0.0f, kRelaxed);
        state.sample_position.store(clock.video_sample, kRelaxed);
        state.fraction = 0.0;
        return;
    }
    int64_t n = state.sample_position.load(kRelaxed);
    // Small differences are left alone, because a jump in every buffer would break up the sound.
    // With a target of 120000, a position of 96000 is exactly 24000 away and stays; 95999 is
    // moved.
    if (std::llabs(n - clock.target) > kAudioResyncSamples) {
        n = clock.target;
        state.fraction = 0.0;
    }
    const PlaybackAudio audio = SourcesOf(state);
    const bool reverse = audio.reverse;
    const float volume = state.volume.load(kRelaxed);
    // The comparison is exact: rates such as 24 or 25 give 1.0 when equal, and the slightest
    // difference takes the interpolating branch.
    if (clock.ratio == 1.0) {
        n = MixOneToOne(audio, n, reverse, volume, out, frames);
    } else {
        const double end =
            MixInterpolated(audio, static_cast<double>(n) + state.fraction, clock.ratio, reverse, volume, out, frames);
        // An end of 103.75 is stored as position 103 and remainder 0.75. Without the remainder
        // each buffer would lose part of a sample and the sound would drift.
        n = static_cast<int64_t>(end);
        state.fraction = end - std::floor(end);
    }
    // Measured after the volume is applied but before the add-on, which therefore never shows in
    // the level.
    state.level.store(LevelOf(out, frames), kRelaxed);
    state.sample_position.store(n, kRelaxed);
}

void MixPlaybackAudio(PlaybackAudioState& state, float* out, int32_t frames) {
    MixPlaybackAudioAt(state, out, frames, std::chrono::steady_clock::now());
}

// The flag belongs to the thread, so the first name given on a thread stays and other threads
// still get theirs.
void NameAudioThreadOnce(std::string_view name) {
    thread_local bool named = false;
    if (named) return;
    named = true;
    SetCurrentThreadName(name);
}

void AudioDeviceCallback(PlaybackAudioState& state, float* out, int32_t frames) {
    NameAudioThreadOnce("qj-audio");
    MixPlaybackAudio(state, out, frames);
    // Must follow the mix, which overwrites the buffer. It also runs while playback is stopped,
    // since only the master switch is tested.
    if (state.add_on && state.master_sound_on.load(kRelaxed)) {
        state.add_on(out, frames, 2, kPlaybackAudioRate, state.volume.load(kRelaxed));
    }
}

// The four stores are separate, so a buffer mixed meanwhile may see some old and some new
// switches.
void PublishSoundSwitches(PlaybackAudioState& state, const TimelineTrackFlags& tracks, bool compare_on) {
    state.master_sound_on.store(tracks.sound_on, kRelaxed);
    state.track_a_audible.store(tracks.tracks[0].audio_on, kRelaxed);
    state.track_b_audible.store(tracks.tracks[1].audio_on, kRelaxed);
    state.compare_active.store(compare_on, kRelaxed);
}

bool PlaybackSoundOn(bool master_sound_on, bool track_a_audible, bool track_b_audible, bool compare_active) {
    return master_sound_on && (track_a_audible || (compare_active && track_b_audible));
}

// Unlike PlaybackSoundOn this ignores the compare, so track B's icon can be lit while B is not
// heard.
bool SpeakerLit(bool master_sound_on, bool track_audible) { return master_sound_on && track_audible; }
