#pragma once
// How the film threads of tracks A and B differ. Both run one core (the turn
// of film_thread_core.h); track B is track A with fewer duties, told here as
// data so that a rule the tracks share is written once.
#include <cstdint>

struct FilmTrackPolicy {
    int track = 0;                       // 0 = A, 1 = B
    const char* thread_name = "";        // "qj-video-a" / "qj-video-b"
    const char* tag = "";                // "[VideoThread]" / "[VideoThreadB]"
    const char* open_failure_line = "";  // the logged line, followed by the path

    // Track A prints its steps and logs its seeks; track B is silent but for
    // the change line, the open failure and the window line.
    bool narrates = false;
    // The window line goes to the verbose log (A) or the debug log (B).
    bool window_line_verbose = false;
    // A: the shortage check and the memory line while playing.
    bool watches_memory = false;
    // A: frame rate, metadata, clip key hash, intra state, intra fill figure.
    bool publishes_clip_identity = false;
    // A: the recent-decodes memo, the average decode time, seek timing stamps.
    bool keeps_decode_history = false;
    // A: the clip record waits for the first frame the row loader waits for.
    bool awaits_row_loader = false;
    // A: after opening, reading starts after the frames already cached.
    bool scans_decoded_ahead = false;
    // A: a clip whose sound the extractor holds whole needs no audio ring.
    bool audio_whole_exception = false;
    // A: the ring is zeroed and its position moved after each seek.
    bool seeks_move_audio = false;
    // A: intra-only clips jump ahead, skip frames in RAM one by one, and the
    // conversion threads follow the fills. B passes over runs of held frames.
    bool jumps_ahead = false;
    // A: a seek-first seek of an intra-only decoder is checked. B never checks it.
    bool checks_seek_first = false;
    // B: the paused look-ahead is filled by scanning for missing frames.
    bool fills_paused_lookahead = false;
    // B: the decoder's codec frame count is summed; a waveform is made.
    bool counts_codec_frames = false;
    bool makes_waveform = false;
};

const FilmTrackPolicy& TrackAFilmPolicy();
const FilmTrackPolicy& TrackBFilmPolicy();
const FilmTrackPolicy& FilmPolicyOf(int track);
