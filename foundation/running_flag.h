#pragma once
// The program's running flag: true from start, cleared once when the program
// shuts down. Background threads (probes, measurements, the sequence watcher,
// film threads, memory-refusal waits) end or skip their work once it is
// cleared; the main loop clears this same flag at shutdown.
#include <atomic>

std::atomic<bool>& RunningFlag();
