/*
 * Holds SIGPIPE back from the calling thread for the guard's lifetime; since the saved mask is
 * that thread's own, the guard must be destroyed on the thread that made it.
 */
#include "platform/sigpipe_guard.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace {

sigset_t PipeSignalOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool PipeSignalPending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SigpipeGuard::SigpipeGuard() {
    const sigset_t pipe = PipeSignalOnly();
    pthread_sigmask(SIG_BLOCK, &pipe, &previous_mask_);
    was_pending_ = PipeSignalPending();
}

SigpipeGuard::~SigpipeGuard() {
    // A SIGPIPE already pending beforehand is not ours, so it stays pending.
    if (!was_pending_ && PipeSignalPending()) {
        const sigset_t pipe = PipeSignalOnly();
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) == -1 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}
