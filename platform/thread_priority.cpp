#include "platform/thread_priority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kBackgroundNice = 5;

}  // namespace

void SetCurrentThreadBackground() {
    // On Linux the nice value belongs to the thread when addressed by its id.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, tid);
    if (errno != 0 || current >= kBackgroundNice) return;
    (void)::setpriority(PRIO_PROCESS, tid, kBackgroundNice);
}
