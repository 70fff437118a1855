#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<DisplayLossLastWords> g_last_words{nullptr};

int EndOnDisplayLoss(Display*) {
    if (const DisplayLossLastWords last_words = g_last_words.load()) last_words();
    // Not exit(): the static destructors would run under the live threads.
    ::_exit(kDisplayLostExitStatus);
}

}  // namespace

void InstallDisplayLossHandler(DisplayLossLastWords last_words) {
    g_last_words = last_words;
    XSetIOErrorHandler(EndOnDisplayLoss);
}
