#pragma once
// The player's sound follows the picture: the video clock (the main loop's
// current frame plus its frame-time accumulator) is the master, and every
// device buffer is computed from it. PlaybackAudioState holds what the main
// loop, the interface, the film threads and the audio callback share; every
// value the callback reads is atomic, so it takes no lock but the short one
// of the current clip audio.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

class AudioRing;
class WholeTrackAudioCache;
struct TimelineTrackFlags;

// Loop mode under which the backward leg of the loop is silent.
inline constexpr int32_t kPingPongLoopMode = 3;
// A sample position this far (0.5 s) from the clock's target is moved to it.
inline constexpr int64_t kAudioResyncSamples = 24000;
// The picture counts as stalled once its stall flag has been up this long.
inline constexpr std::chrono::nanoseconds kAudioStallSilence{101'000'000};

// Adds another sound to the device buffer after the mix (the laser pointer's
// hum): interleaved frames, channel count, sample rate, volume.
using AudioAddOn = std::function<void(float* out, int32_t frames, int32_t channels, int32_t rate, float volume)>;

struct PlaybackAudioState {
    // The stores the callback reads; null ones give silence. Fixed for the
    // state's life (the process's state reads the film tracks' rings and the
    // process's whole-track cache).
    PlaybackAudioState(const AudioRing* ring_a, const AudioRing* ring_b, WholeTrackAudioCache* whole_tracks);
    PlaybackAudioState(const PlaybackAudioState&) = delete;
    PlaybackAudioState& operator=(const PlaybackAudioState&) = delete;

    const AudioRing* const ring_a;
    const AudioRing* const ring_b;
    WholeTrackAudioCache* const whole_tracks;

    // Index of the next 48 kHz stereo frame of the clip's sound to be played.
    std::atomic<int64_t> sample_position{0};
    // The clip's own frame rate, set by track A's film thread (24 when the clip gives none).
    std::atomic<double> media_frame_rate{24.0};

    // The main loop's clock, published once at start-up; null until then.
    std::atomic<const std::atomic<int32_t>*> current_frame{nullptr};
    std::atomic<const std::atomic<bool>*> playing{nullptr};
    std::atomic<const std::atomic<double>*> accumulator{nullptr};  // seconds since the frame was shown
    std::atomic<const std::atomic<float>*> playback_fps{nullptr};

    // Raised while the picture waits for frames; lowered when it steps on.
    std::atomic<bool> stalled{false};
    // Raised while playback is held before it steps (the clip's metadata or
    // the frames ahead are awaited): silence at the clock's position.
    std::atomic<bool> held{false};
    std::atomic<bool> reverse{false};
    std::atomic<int32_t> loop_mode{0};        // 0 off, 1 clip, 2 playlist, 3 ping-pong
    std::atomic<bool> master_sound_on{true};  // false: muted
    std::atomic<bool> track_a_audible{true};
    std::atomic<bool> track_b_audible{true};
    std::atomic<bool> compare_active{false};
    std::atomic<float> volume{1.0f};
    // Root mean square of the last buffer's output; 0 after a silent one.
    std::atomic<float> level{0.0f};
    // The device's buffered frames (period size x periods); 0 without a device.
    std::atomic<int32_t> latency_frames{0};

    // Set before the device opens; called only while the master sound is on.
    AudioAddOn add_on;

    // ---- The audio thread's own ----
    double fraction = 0.0;  // sub-sample remainder carried between buffers
    bool stall_seen = false;
    std::chrono::steady_clock::time_point stall_since{};

    // Publishes the main loop's clock values for the callback.
    void PublishClock(const std::atomic<int32_t>* frame, const std::atomic<bool>* is_playing,
                      const std::atomic<double>* frame_time, const std::atomic<float>* fps);
};

// The process's state: the film tracks' rings and the process's whole-track cache.
PlaybackAudioState& PlaybackAudioShared();

// Fills `frames` interleaved stereo frames at `out` from the clock and moves
// the sample position on; `now` times the stall. Silence (and the position
// set to the picture's sample) while muted, stopped, stalled for 101 ms or
// more, or on the backward leg of a ping-pong loop.
void MixPlaybackAudioAt(PlaybackAudioState& state, float* out, int32_t frames,
                        std::chrono::steady_clock::time_point now);
void MixPlaybackAudio(PlaybackAudioState& state, float* out, int32_t frames);

// Names the calling thread once; later calls on the same thread do nothing.
void NameAudioThreadOnce(std::string_view name);

// The device's data callback ("qj-audio"): the mix, then the add-on while
// the master sound is on.
void AudioDeviceCallback(PlaybackAudioState& state, float* out, int32_t frames);

// Hands the timeline's sound switches and the compare to the audio callback,
// which reads them from `state` on its own thread. Main thread, every tick.
void PublishSoundSwitches(PlaybackAudioState& state, const TimelineTrackFlags& tracks, bool compare_on);

// Master sound on and (track A audible, or B compared and audible).
bool PlaybackSoundOn(bool master_sound_on, bool track_a_audible, bool track_b_audible, bool compare_active);
// Master sound on and the given track audible: its speaker icon is lit.
bool SpeakerLit(bool master_sound_on, bool track_audible);
