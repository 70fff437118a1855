#pragma once
// Joining a worker without letting it hold the process: the close must end
// even when one thread is stuck in a slow read.
#include <chrono>
#include <string>
#include <thread>

// Joins `thread` when it ends within `limit` and answers true. Otherwise logs
// "[Shutdown] <name> did not end within N ms: left behind", detaches it and
// answers false. True at once for a thread that is not joinable. In a process
// that can start no more threads it joins `thread` without the limit.
bool JoinWithin(std::thread& thread, std::chrono::milliseconds limit, const std::string& name);
