#pragma once
// The program's running flag: true from start, cleared once when the program
// shuts down. Background threads of the media floors (probes, measurements,
// the sequence watcher) skip their work once it is cleared. It lives on the
// lowest floor that reads it; the main loop clears this same flag at shutdown.
#include <atomic>

std::atomic<bool>& RunningFlag();
