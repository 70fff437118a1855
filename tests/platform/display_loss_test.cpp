#include "platform/display_loss.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// What a child process that installed the handler ends with: its exit code,
// or 128 + the signal that ended it.
int EndOfChild(void (*body)()) {
    const pid_t child = fork();
    if (child == 0) {
        InstallDisplayLossHandler(nullptr);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// A display that is gone may be written to before its end is read: the write
// must fail (for Xlib to call the handler), not end the player on SIGPIPE.
// The programs the player starts still get SIGPIPE's default.
TEST(DisplayLoss, AWriteToAGoneDisplayFailsWhileStartedProgramsKeepSigpipesDefault) {
    EXPECT_EQ(EndOfChild([] {
                  int ends[2];
                  if (pipe(ends) != 0) _exit(3);
                  close(ends[0]);
                  errno = 0;
                  if (write(ends[1], "x", 1) != -1 || errno != EPIPE) _exit(4);
              }),
              0);
    EXPECT_EQ(EndOfChild([] {
                  const int shell = std::system("kill -PIPE $$; exit 5");
                  _exit(WIFSIGNALED(shell) && WTERMSIG(shell) == SIGPIPE ? 0 : 7);
              }),
              0);
}

}  // namespace
