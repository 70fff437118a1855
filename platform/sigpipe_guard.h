#pragma once
// Writes to a socket whose peer is gone raise SIGPIPE, which ends the process
// unless something catches it. Libraries that write on our behalf (OpenSSL
// under the HTTP client) cannot ask for MSG_NOSIGNAL, so the threads that
// call them hold this guard: SIGPIPE is blocked in the calling thread while it
// lives, the write fails with EPIPE instead, and a SIGPIPE raised meanwhile is
// taken off the thread before the old mask comes back.
#include <signal.h>

class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t previous_mask_;
    bool was_pending_ = false;
};
