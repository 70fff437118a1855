// Kept out of the unity units with the screen grab: Xlib's macros must not
// reach the files after it.
#include "tests/app/end_to_end/stale_window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace testsupport {

std::string LeaveStaleWindowManagerAnnouncement() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return {};
    const Window root = DefaultRootWindow(display);
    Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&gone), 1);
    XSync(display, False);
    XCloseDisplay(display);
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(gone));
    return text;
}

}  // namespace testsupport
