#pragma once
// Limits the process's address space to what it uses now and a little more,
// so that no thread's stack fits and every thread start fails; for a case run
// in a process of its own (a death test). Exits with 2 when the use cannot be
// read, 3 when the limit cannot be set.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace testsupport {

inline void LeaveNoRoomForThreads() {
    std::vector<char> warm(1 << 20, 1);  // keep some heap for the case itself
    warm.clear();
    warm.shrink_to_fit();
    FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1) std::_Exit(2);
    std::fclose(statm);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = pages * 4096ul + (4ul << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
}

}  // namespace testsupport
