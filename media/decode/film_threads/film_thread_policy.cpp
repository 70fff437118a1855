/*
 * Builds each track's policy once, on first use, and hands out the same constant object from then
 * on. The film thread core keeps a reference to it, not a copy, so the policy has to outlive the
 * threads; static storage sees to that.
 */
#include "media/decode/film_threads/film_thread_policy.h"

namespace {

FilmTrackPolicy MakeTrackA() {
    FilmTrackPolicy policy;
    policy.track = 0;
    policy.thread_name = "qj-video-a";
    policy.tag = "[VideoThread]";
    policy.open_failure_line = "[VideoThread] FAILED to open target_video: ";
    policy.narrates = true;
    policy.window_line_verbose = true;
    policy.watches_memory = true;
    policy.publishes_clip_identity = true;
    policy.keeps_decode_history = true;
    policy.awaits_row_loader = true;
    policy.scans_decoded_ahead = true;
    policy.audio_whole_exception = true;
    policy.seeks_move_audio = true;
    policy.jumps_ahead = true;
    policy.checks_seek_first = true;
    return policy;
}

// Duties left out keep the struct's default of false, so for B AdoptOpenedClip skips
// ScanDecodedAhead and MarkFirstFrameDelivered returns at once.
FilmTrackPolicy MakeTrackB() {
    FilmTrackPolicy policy;
    policy.track = 1;
    policy.thread_name = "qj-video-b";
    policy.tag = "[VideoThreadB]";
    policy.open_failure_line = "[VideoThreadB] FAILED to open target_video_b: ";
    policy.fills_paused_lookahead = true;
    policy.counts_codec_frames = true;
    policy.makes_waveform = true;
    return policy;
}

}  // namespace

const FilmTrackPolicy& TrackAFilmPolicy() {
    static const FilmTrackPolicy policy = MakeTrackA();
    return policy;
}

const FilmTrackPolicy& TrackBFilmPolicy() {
    static const FilmTrackPolicy policy = MakeTrackB();
    return policy;
}

// Only 1 selects B; 0, 2 or -1 all give A.
const FilmTrackPolicy& FilmPolicyOf(int track) { return track == 1 ? TrackBFilmPolicy() : TrackAFilmPolicy(); }
