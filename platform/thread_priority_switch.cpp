/*
 * Switches the calling thread between its usual priority and a lowered one. Lower raises the nice
 * value when CanReturnToNice says the old one can be set again, otherwise it enters the batch
 * class, and it notes which in the thread-local lowered_state. Restore undoes what that note says,
 * so it has to run on the thread that was lowered. NormalPriorityForNewThreads keeps its own note
 * in its members and leaves lowered_state untouched, so it can live inside a lowered stretch.
 */
#include "platform/thread_priority_switch.h"

#include <cerrno>
#include <climits>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kLoweredBy = 5;
constexpr int kNiceMax = 19;
constexpr int kCapSysNice = 23;

// How the calling thread was lowered, so that the restore undoes exactly that.
struct LoweredState {
    int base_nice = INT_MIN;  // nice before lowering; INT_MIN when not lowered that way
    bool batch = false;       // switched to the batch class instead
};
thread_local LoweredState lowered_state;

id_t CurrentThreadId() { return static_cast<id_t>(::syscall(SYS_gettid)); }

bool HasSysNiceCapability() {
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) != 0) continue;
        try {
            const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
            // The mask is hexadecimal with one bit per capability: 800000 has only bit 23 set and
            // gives true.
            return (caps >> kCapSysNice) & 1u;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

// True when the thread may later set its nice value back to `nice`.
bool CanReturnToNice(int nice) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NICE, &limit) == 0) {
        // The kernel allows a nice value n when 20 - n <= the soft limit.
        const rlim_t needed = static_cast<rlim_t>(20 - nice);
        // Nice 0 needs a limit of 20 and nice 10 needs 10, so a soft limit of 15 allows a return
        // to 10 but not to 0.
        if (limit.rlim_cur == RLIM_INFINITY || needed <= limit.rlim_cur) return true;
    }
    return HasSysNiceCapability();
}

bool SetBatchClass(bool batch) {
    sched_param param{};
    param.sched_priority = 0;
    return ::sched_setscheduler(0, batch ? SCHED_BATCH : SCHED_OTHER, &param) == 0;
}

bool Lower() {
    // A second call must not lower again: it would record the already lowered nice value as the
    // one to return to.
    if (lowered_state.batch || lowered_state.base_nice != INT_MIN) return true;
    const id_t tid = CurrentThreadId();
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, tid);
    // -1 is also a valid nice value, so only errno, cleared before the call, tells a failure.
    if (errno != 0) return false;
    if (CanReturnToNice(current)) {
        // From nice 0 this gives 5; from 17 it gives 19, not 22.
        const int lowered = current + kLoweredBy > kNiceMax ? kNiceMax : current + kLoweredBy;
        if (::setpriority(PRIO_PROCESS, tid, lowered) != 0) return false;
        lowered_state.base_nice = current;
        return true;
    }
    if (!SetBatchClass(true)) return false;
    lowered_state.batch = true;
    return true;
}

bool Restore() {
    if (lowered_state.batch) {
        if (!SetBatchClass(false)) return false;
        lowered_state.batch = false;
        return true;
    }
    if (lowered_state.base_nice == INT_MIN) return true;
    if (::setpriority(PRIO_PROCESS, CurrentThreadId(), lowered_state.base_nice) != 0) return false;
    lowered_state.base_nice = INT_MIN;
    return true;
}

}  // namespace

bool SetCurrentThreadLowered(bool lowered) { return lowered ? Lower() : Restore(); }

bool SetCurrentThreadToProcessPriority() {
    // With the note cleared, a later Restore does nothing until Lower has run again from the new
    // priority.
    lowered_state = LoweredState{};
    bool done = true;
    if (::sched_getscheduler(0) != SCHED_OTHER) done = SetBatchClass(false);
    errno = 0;
    const int main_nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    const id_t tid = CurrentThreadId();
    const int current = ::getpriority(PRIO_PROCESS, tid);
    // One test covers both getpriority calls, as errno was cleared before the first.
    if (errno != 0) return false;
    if (current != main_nice && ::setpriority(PRIO_PROCESS, tid, main_nice) != 0) return false;
    return done;
}

NormalPriorityForNewThreads::NormalPriorityForNewThreads() : lowered_nice_(INT_MIN) {
    // Stays false when the switch is refused, so the destructor re-enters the batch class only if
    // this left it.
    if (::sched_getscheduler(0) == SCHED_BATCH) batch_ = SetBatchClass(false);
    const id_t tid = CurrentThreadId();
    errno = 0;
    const int main_nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    const int current = ::getpriority(PRIO_PROCESS, tid);
    if (errno != 0 || current <= main_nice || !CanReturnToNice(main_nice)) return;
    if (::setpriority(PRIO_PROCESS, tid, main_nice) == 0) lowered_nice_ = current;
}

NormalPriorityForNewThreads::~NormalPriorityForNewThreads() {
    // Raising a nice value and entering the batch class are always allowed.
    if (lowered_nice_ != INT_MIN) (void)::setpriority(PRIO_PROCESS, CurrentThreadId(), lowered_nice_);
    if (batch_) (void)SetBatchClass(true);
}
