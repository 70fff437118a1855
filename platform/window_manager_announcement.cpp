#include "platform/window_manager_announcement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{20};

// Xlib's error handler is one for the whole process: it only notes the
// error of a failed request, and the check reads the note after each round trip.
std::atomic<int> g_request_error{Success};

int NoteFailedRequest(Display*, XErrorEvent* event) {
    g_request_error = event->error_code;
    return 0;
}

enum class Reading { kAbsent, kNamesAWindow, kWindowGone };

// The window `window`'s _NET_SUPPORTING_WM_CHECK names, if it is a WINDOW
// property; kWindowGone when `window` itself does not exist.
Reading ReadAnnouncement(Display* display, Window window, Atom check, Window& named) {
    g_request_error = Success;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    XSync(display, False);
    const bool found = status == Success && g_request_error == Success && type == XA_WINDOW && format == 32 &&
                       count == 1 && data != nullptr;
    if (found) named = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    if (g_request_error == BadWindow) return Reading::kWindowGone;
    return found ? Reading::kNamesAWindow : Reading::kAbsent;
}

// What the root's announcement comes to now.
AnnouncementFound Classify(Display* display, Window root, Atom check, Window& named) {
    if (ReadAnnouncement(display, root, check, named) != Reading::kNamesAWindow) return AnnouncementFound::kNone;
    Window own = 0;
    switch (ReadAnnouncement(display, named, check, own)) {
        case Reading::kNamesAWindow: return AnnouncementFound::kComplete;
        case Reading::kWindowGone: return AnnouncementFound::kStaleRemoved;
        case Reading::kAbsent: break;
    }
    return AnnouncementFound::kIncomplete;
}

// Removes the root's announcement while the server is held, so a manager
// starting at this moment cannot have its own fresh announcement removed.
// False when the root names another window by then.
bool RemoveIfStillNaming(Display* display, Window root, Atom check, Window gone) {
    XGrabServer(display);
    Window named = 0;
    const bool still = ReadAnnouncement(display, root, check, named) == Reading::kNamesAWindow && named == gone;
    if (still) XDeleteProperty(display, root, check);
    XUngrabServer(display);
    XSync(display, False);
    return still;
}

// Classify, with a stale announcement removed. One replaced meanwhile is a
// manager starting: it is read again on the next round.
AnnouncementFound ClassifyAndClear(Display* display, Window root, Atom check) {
    Window named = 0;
    const AnnouncementFound found = Classify(display, root, check, named);
    if (found != AnnouncementFound::kStaleRemoved || RemoveIfStillNaming(display, root, check, named)) return found;
    return AnnouncementFound::kIncomplete;
}

AnnouncementSettled Settle(Display* display, std::chrono::milliseconds patience) {
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Clock::time_point start = Clock::now();
    AnnouncementSettled settled;
    settled.found = ClassifyAndClear(display, root, check);
    while (settled.found == AnnouncementFound::kIncomplete && settled.waited < patience) {
        std::this_thread::sleep_for(kPollInterval);
        settled.found = ClassifyAndClear(display, root, check);
        settled.waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    return settled;
}

}  // namespace

AnnouncementSettled SettleWindowManagerAnnouncement(std::chrono::milliseconds patience) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        AnnouncementSettled none;
        none.found = AnnouncementFound::kNoDisplay;
        return none;
    }
    const XErrorHandler previous = XSetErrorHandler(NoteFailedRequest);
    AnnouncementSettled settled = Settle(display, patience);
    XSetErrorHandler(previous);
    settled.connection.reset(display, [](void* kept) { XCloseDisplay(static_cast<Display*>(kept)); });
    return settled;
}
