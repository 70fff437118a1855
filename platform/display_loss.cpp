#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<DisplayLossLastWords> g_last_words{nullptr};

int EndOnDisplayLoss(Display*) {
    if (const DisplayLossLastWords last_words = g_last_words.load()) last_words();
    // Not exit(): the static destructors would run under the live threads.
    ::_exit(kDisplayLostExitStatus);
}

void WriteFailsInstead(int) {}

// Xlib may write to a display that is already gone before it reads the end
// of the stream: SIGPIPE's default would end the player there, without the
// handler's line. A handler of our own (not SIG_IGN, which children would
// inherit through exec) turns that write into an EPIPE that Xlib hands to
// the handler above.
void CatchBrokenPipes() {
    struct sigaction action = {};
    action.sa_handler = WriteFailsInstead;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

void InstallDisplayLossHandler(DisplayLossLastWords last_words) {
    g_last_words = last_words;
    CatchBrokenPipes();
    XSetIOErrorHandler(EndOnDisplayLoss);
}
