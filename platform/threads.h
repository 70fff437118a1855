#pragma once
// The operating system's side of threads: names, the processors usable and
// how often a thread waited.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The longest thread name the system keeps (the name itself, no terminator).
inline constexpr std::size_t kThreadNameLimit = 15;

// Names the calling thread for debuggers, `top -H` and crash dumps, cut to its
// first kThreadNameLimit bytes. Never fails: a refused name leaves the thread
// as it was.
void SetCurrentThreadName(std::string_view name);

// The name of a thread from its base and, for a pool member, its index (a
// negative index for none). The "-N" suffix always survives: the base loses
// characters at its end, so "qj-export-grade" member 3 is "qj-export-gra-3".
std::string MakeThreadName(std::string_view base, int32_t index);

// The processors this process may run on (its affinity set), at least 1.
unsigned UsableHardwareThreads();

// How often the calling thread has given up the processor to wait for
// something (a sleep, a read with nothing to read yet, a lock held by
// another thread). Time a busy machine takes from it to run other work does
// not count: equal counts before and after a call say the call found what it
// needed at once, however long the thread was kept from running meanwhile.
// Negative when the system cannot say.
int64_t CurrentThreadWaits();
