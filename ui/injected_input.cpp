/*
 * Keeps the newest interface frame that carried injected input and tells whether a given frame
 * follows it closely enough.
 */
#include "platform/main_thread.h"
#include "ui/injected_input.h"

namespace {

int64_t& LastFrame() {
    static int64_t frame = -1000;
    DOVRANE_MAIN_THREAD_STATIC(frame);
    return frame;
}

}  // namespace

void NoteInjectedInput(int64_t frame) {
    if (frame > LastFrame()) LastFrame() = frame;
}

bool InputInjectedRecently(int64_t frame) { return LastFrame() >= 0 && frame - LastFrame() <= kInjectedInputFrames; }
