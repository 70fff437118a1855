#pragma once
// What the system holds as the calling thread's name, for tests that check
// which thread did a piece of work.
#include <cstdint>
#include <string>
#include <vector>

// Empty when it cannot be read.
std::string CurrentThreadName();

// The ids of this process's threads named `name` (as /proc/self/task lists them).
std::vector<std::string> ThreadIdsNamed(const std::string& name);
// Whether every thread named `name` has left /proc/self/task within a minute.
// A joined thread may still be listed a moment: the kernel wakes whoever
// joins it before it drops the thread's entry.
bool ThreadsNamedLeave(const std::string& name);
// The threads of this process now.
int32_t ProcessThreadCount();
// How many times this process's threads named `name` have gone to sleep and
// been woken (their voluntary context switches), summed: what an idle thread
// that polls runs up.
long WakesOfThreadsNamed(const std::string& name);
