/*
 * Sets up the record shared by the main thread and the film threads, and answers which clip a
 * track wants and whether movies play.
 */
#include "media/decode/film_threads/film_thread_shared.h"

#include "foundation/running_flag.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "settings/preference_store.h"

// Until a seek places the write head, the ring counts as complete, as for a clip without audio.
FilmTrackShared::FilmTrackShared() { audio_ring.SetWriteHead(kNoAudioWritePosition); }

FilmThreadShared::FilmThreadShared()
    : movies(&TrackMovies()), frames_ready(&FramesReady()), run_flag(&RunningFlag()), clip_records(&ClipRecords()) {}

std::string FilmThreadShared::TargetVideo(int track) const { return movies->MoviePath(track == kFilmTrackB ? 1 : 0); }

bool FilmThreadShared::ShowsMovie(int track) const {
    return (track == kFilmTrackB ? movies->movie_b : movies->movie_a).load();
}

bool FilmThreadShared::Playing() const { return movies->playing.load(); }

FilmThreadShared& FilmThreads() {
    // Never deleted, so a thread still running at exit can go on using it.
    static auto* const shared = new FilmThreadShared();
    return *shared;
}

// Each value is stored on its own, so a reader may briefly see new and old preferences mixed.
void PublishFilmPreferences(const PreferenceValues& live, FilmPreferences& film) {
    film.preload_all_to_ram.store(live.preload_all_to_ram);
    film.video_lookahead_frames.store(live.video_lookahead_frames);
    film.hardware_decode_enabled.store(live.hardware_decode_enabled);
}
