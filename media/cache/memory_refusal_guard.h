#pragma once
// Runs a thread's work loop so that a refused frame allocation does not end
// the thread: the refusal is handled (counted, memory given back, a short
// wait) and the loop starts again while the program runs.
#include <functional>
#include <string>

// False at once when the calling thread is already inside a guard (the body
// would restart the outer loop from the middle). Otherwise runs `body`; on a
// refused allocation reports it under `tag`, sleeps 250 ms and runs `body`
// again unless the program is shutting down. True when `body` returned, false
// when it was given up at shutdown.
bool RunWithMemoryRefusalGuard(const std::string& tag, const std::function<void()>& body);
