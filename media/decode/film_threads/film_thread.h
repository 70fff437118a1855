#pragma once
// The film threads: "qj-video-a" turns the movie on track A into decoded
// frames ahead of the playhead, "qj-video-b" does the same for track B's
// movie in A/B compare. Each owns one decoder and follows the wishes the main
// thread writes into FilmThreadShared (film_thread_shared.h) once per turn:
// it opens the wanted clip at its proxy scale, seeks where asked, decodes
// ahead within the RAM budget, holds when far enough ahead and walks back in
// chunks when playing in reverse. It never stores a frame itself: every frame
// is posted to the frame-ready queue and the main loop puts it in the cache.
//
// The main thread starts both once at start-up and joins them at shutdown,
// after clearing the run flag: a thread returns at the start of its next
// turn, and its longest wait is a few milliseconds.
#include <thread>

class MemoryPool;
struct FilmThreadShared;

// The body of either thread (0 = A, 1 = B) over a given shared record.
void RunFilmThread(FilmThreadShared& shared, int track, MemoryPool* pool);

// Starts the named thread of a track over `shared`.
std::thread StartFilmThread(FilmThreadShared& shared, int track, MemoryPool* pool);
