/*
 * Sets up the state the film threads share and answers which movie each track shows and whether
 * playback runs. The answers are read from the movies object at the time of the call, not from a
 * copy.
 */
#include "media/decode/film_thread_shared.h"

#include "foundation/running_flag.h"
#include "media/decode/decode_records.h"
#include "media/decode/frame_ready_queue.h"

FilmTrackShared::FilmTrackShared() { audio_ring.SetWriteHead(kNoAudioWritePosition); }

FilmThreadShared::FilmThreadShared()
    : movies(&TrackMovies()), frames_ready(&FramesReady()), run_flag(&RunningFlag()), clip_records(&ClipRecords()) {}

std::string FilmThreadShared::TargetVideo(int track) const {
    // A track value other than kFilmTrackB is taken as track A.
    return movies->MoviePath(track == kFilmTrackB ? 1 : 0);
}

bool FilmThreadShared::ShowsMovie(int track) const {
    return (track == kFilmTrackB ? movies->movie_b : movies->movie_a).load();
}

bool FilmThreadShared::Playing() const { return movies->playing.load(); }

FilmThreadShared& FilmThreads() {
    // Built on the first call, which C++ makes thread-safe, and not destroyed at exit, so threads
    // still running then keep a valid object.
    static auto* const shared = new FilmThreadShared();
    return *shared;
}
