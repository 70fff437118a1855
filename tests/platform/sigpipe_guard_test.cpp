#include "platform/sigpipe_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool PipeSignalPending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// A write into a pipe nobody reads any more fails with EPIPE under the guard
// instead of ending the process, and leaves no signal behind it.
TEST(SigpipeGuard, AWriteToAClosedPeerFailsInsteadOfEndingTheProcess) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    {
        const SigpipeGuard guard;
        errno = 0;
        EXPECT_EQ(write(ends[1], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
    }
    close(ends[1]);
    EXPECT_FALSE(PipeSignalPending());
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGPIPE), 0) << "the thread's mask is given back";
}

}  // namespace
