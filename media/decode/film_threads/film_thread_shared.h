#pragma once
// What the main thread and the two film threads ("qj-video-a", "qj-video-b")
// share. The main thread writes the wishes (which clip, where the playhead is,
// seek requests, play direction, preferences); the film threads read them once
// per turn and publish what they learn of the clip they opened. Every single
// word is atomic, so either side may read it at any time; texts and maps sit
// behind their own mutex, held only to copy them in or out.
//
// The wanted clip of each track and its movie flag live in TrackMovieState
// (the record the frame requests and decode workers already read to leave the
// films to these threads): its `path_mutex` is the one mutex of both wanted
// paths, `movie_a` / `movie_b` the movie flags, `playing` the playing flag.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "media/decode/film_threads/audio_ring.h"
#include "media/decode/film_threads/media_audio_presence.h"
#include "media/decode/tracks/track_movie_state.h"

class ClipRecordStore;
class DiskCache;
class FrameReadyQueue;
class RAMCache;

// Tracks, as the film threads number them.
inline constexpr int kFilmTrackA = 0;
inline constexpr int kFilmTrackB = 1;

// The audio ring of a film decoder: 30 s of 48 kHz stereo float frames.
inline constexpr int64_t kAudioRingFrames = 1440000;
inline constexpr int32_t kAudioRingRate = 48000;
// The ring's write head for a clip without an audio stream: "everything is there".
inline constexpr int64_t kNoAudioWritePosition = 999999999999;

// What one track's film thread reads and writes besides the wanted path.
struct FilmTrackShared {
    FilmTrackShared();
    FilmTrackShared(const FilmTrackShared&) = delete;
    FilmTrackShared& operator=(const FilmTrackShared&) = delete;

    // ---- Written by the main thread (and the thread's own seek requests) ----
    std::atomic<int32_t> dynamic_target{0};  // the playhead frame of the track
    std::atomic<bool> seek_requested{false};
    std::atomic<int32_t> seek_target{0};

    // ---- Written by the film thread ----
    std::atomic<bool> dropping_after_seek{false};  // frames before the seek target are dropped

    // The film decoder's audio for clips whose audio is not kept whole:
    // kAudioRingFrames stereo frames, allocated once; the audio callback reads
    // it without a lock. Its write head is the sample index (48 kHz) up to
    // which it holds audio.
    AudioRing audio_ring{kAudioRingFrames};

    // The published figures of the open clip.
    std::atomic<int32_t> total_frames{0};
    std::atomic<double> frame_rate{24.0};
    std::atomic<int32_t> source_width{0};
    std::atomic<int32_t> source_height{0};
    std::atomic<bool> has_alpha{false};
    std::atomic<uint64_t> frames_decoded{0};  // successful reads, for the playback report
    std::atomic<bool> clip_ready{false};      // the clip record is stored; the row loader clears it

    // ---- Track A only ----
    std::mutex metadata_mutex;
    std::map<std::string, std::string> metadata;  // copy of the decoder's metadata
    std::atomic<uint64_t> clip_key_hash{0};       // FNV-1a 64 of the clip's key path
    std::atomic<int32_t> intra_state{0};          // -1 opening, 1 intra-only FFmpeg movie, 0 otherwise

    // ---- Track B only ----
    std::atomic<uint64_t> codec_frames{0};  // growth of the decoder's codec frame count
    std::atomic<uint64_t> held_skips{0};    // frames passed over because RAM held them
    std::mutex waveform_mutex;              // also taken by "qj-wave-b" and the timeline
    std::string waveform_path;
};

// Preferences the film threads read, copied from the live preferences by the
// main thread whenever they change.
struct FilmPreferences {
    std::atomic<bool> preload_all_to_ram{true};
    std::atomic<int32_t> video_lookahead_frames{48};
    std::atomic<bool> hardware_decode_enabled{false};
};

struct PreferenceValues;

// Copies the preferences the film threads read out of the live preferences
// (main thread: at start and after every change).
void PublishFilmPreferences(const PreferenceValues& live, FilmPreferences& film);

struct FilmThreadShared {
    FilmThreadShared();
    FilmThreadShared(const FilmThreadShared&) = delete;
    FilmThreadShared& operator=(const FilmThreadShared&) = delete;

    // The wanted paths (`target_video`, `target_video_b`) with their one
    // mutex, the movie flags and the playing flag. Never null.
    TrackMovieState* movies;
    // Copies the wanted path of a track under the paths' mutex.
    std::string TargetVideo(int track) const;
    bool ShowsMovie(int track) const;
    bool Playing() const;

    std::array<FilmTrackShared, 2> tracks;
    FilmTrackShared& Track(int track) { return tracks[track == kFilmTrackB ? 1 : 0]; }

    std::atomic<bool> reverse{false};  // playback runs backwards
    std::atomic<int32_t> in_point{0};  // track A's in point: reverse decoding goes no lower
    // Whether the range on screen will be played again: the fill ahead of the
    // playhead wraps to the range's start only then (set by the main loop).
    std::atomic<bool> range_repeats{false};
    FilmPreferences preferences;
    std::atomic<int32_t> intra_fill_helpers{0};  // extra intra-fill decoder threads running
    // The frames track A's intra fill decodes ahead of the playhead while it
    // plays (1..48; 0 while no fill leads): the film thread jumps as far.
    std::atomic<int32_t> intra_fill_lead{0};
    // The playback clock holds until the frame on screen is in RAM: the fill
    // then starts at the playhead, not a lead ahead of it.
    std::atomic<bool> clock_waits_for_cache{false};
    // A/B compare is on and its view shows B (alone or beside A).
    std::atomic<bool> track_b_on_screen{false};
    // A/B compare is on (its view may still show A alone).
    std::atomic<bool> ab_compare_on{false};

    // The process's caches; null until the main thread made them.
    std::atomic<RAMCache*> ram_cache{nullptr};
    std::atomic<DiskCache*> disk_cache{nullptr};

    // Where frames go and what stops the threads. The process's own by
    // default; tests give their own.
    FrameReadyQueue* frames_ready;
    std::atomic<bool>* run_flag;
    ClipRecordStore* clip_records;

    // Which opened movies have an audio stream their film decoder reads.
    MediaAudioPresence audio_presence;
};

// The process's one record.
FilmThreadShared& FilmThreads();
