#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <thread>

void SetCurrentThreadName(std::string_view name) {
    const std::string cut(name.substr(0, kThreadNameLimit));
    // The result is ignored on purpose: an unnamed thread still runs.
    (void)pthread_setname_np(pthread_self(), cut.c_str());
}

std::string MakeThreadName(std::string_view base, int32_t index) {
    const std::string suffix = index < 0 ? std::string() : "-" + std::to_string(index);
    if (suffix.size() >= kThreadNameLimit) return suffix.substr(suffix.size() - kThreadNameLimit);
    const std::size_t room = kThreadNameLimit - suffix.size();
    return std::string(base.substr(0, room)) + suffix;
}

unsigned UsableHardwareThreads() {
    // The affinity set, not every processor of the machine: a container or a
    // `taskset` limit must not make us start threads that share one core.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int usable = CPU_COUNT(&set);
        if (usable > 0) return static_cast<unsigned>(usable);
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}

int64_t CurrentThreadWaits() {
    // Voluntary switches: the thread blocked. Those forced on it when its
    // time slice went to another are counted apart (ru_nivcsw).
    rusage usage{};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0) return -1;
    return static_cast<int64_t>(usage.ru_nvcsw);
}
