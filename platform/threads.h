#pragma once
// The operating system's side of threads: names and the processors usable.
#include <cstddef>
#include <string>
#include <string_view>

// The longest thread name the system keeps (the name itself, no terminator).
inline constexpr std::size_t kThreadNameLimit = 15;

// Names the calling thread for debuggers, `top -H` and crash dumps, cut to its
// first kThreadNameLimit bytes. Never fails: a refused name leaves the thread
// as it was.
void SetCurrentThreadName(std::string_view name);

// The processors this process may run on (its affinity set), at least 1.
unsigned UsableHardwareThreads();
