/*
 * Finds one top-level window by its owner and title start, over a short-lived X connection, then
 * raises it or pulls it inside the screen. Both entry points pass a lambda to WithOwnWindowTitled,
 * which opens the display, swaps the error handler, runs the search and hands the window, or 0, to
 * the lambda. Nothing is kept between calls. The Xlib error handler is process-wide, though, so X
 * errors on other connections are swallowed too while a call runs.
 */
#include "platform/x11_child_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The parent process of `pid` from /proc; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program's name stands in parentheses and may itself hold spaces and parentheses, so
    // parsing starts after the last one: "42 (a) b) S 17" leaves " S 17", state S and parent 17.
    // An unreadable file gives empty text and ends here.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    char state = 0;
    int parent = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2) return 0;
    return static_cast<pid_t>(parent);
}

// Accepts a window whose recorded pid is this process or a direct child of it; a grandchild's
// window does not match. A window without the property yields no item and counts as not owned.
bool OwnedHere(Display* display, Window window, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success)
        return false;
    bool owned = false;
    if (data != nullptr && count == 1 && format == 32) {
        // Xlib hands over format 32 items as C longs, 8 bytes each on 64-bit Linux, hence the cast
        // to unsigned long.
        const pid_t pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        owned = pid == getpid() || ParentOf(pid) == getpid();
    }
    if (data != nullptr) XFree(data);
    return owned;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is missing, empty or of
// another type.
std::string TitleOf(Display* display, Window window, Atom name_atom, Atom utf8) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length counts 32-bit units, so at most 1024 bytes of the title are read.
    if (XGetWindowProperty(display, window, name_atom, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

void Raise(Display* display, Window root, Window window) {
    XMapRaised(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager-like request: honoured without a user time
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // With no window manager to act on the message, focus still has to be set directly. The server
    // answers BadMatch while the window is not viewable, which the caller's error handler ignores.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

// The first top-level window of this process (or of a program it started)
// whose title starts with `title_prefix`; 0 for none, and for an empty
// prefix, which would match any of them.
Window FindOwnWindowByTitle(Display* display, Window root, const std::string& title_prefix) {
    if (title_prefix.empty()) return 0;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom name_atom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Window root_back = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root_back, &parent, &children, &count)) return 0;
    // XQueryTree lists children from the bottom of the stack up, so of two matching windows the
    // lower one is taken.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        const Window window = children[i];
        if (!OwnedHere(display, window, pid_atom)) continue;
        if (TitleOf(display, window, name_atom, utf8).rfind(title_prefix, 0) == 0) found = window;
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Runs `act` on the display with the window of this process titled from
// `title_prefix` (0 when there is none), X errors ignored: the window may go
// away, or not be viewable yet, while it is acted on. Answers what `act` did.
template <typename Act>
bool WithOwnWindowTitled(const std::string& title_prefix, Act&& act) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const Window root = DefaultRootWindow(display);
    const bool done = act(display, root, FindOwnWindowByTitle(display, root, title_prefix));
    // Errors arrive asynchronously; the sync brings in those of the requests above while the
    // ignoring handler is still set. Restored earlier, Xlib's default handler would end the
    // process on one.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return done;
}

// Moves and shrinks `window` to lie inside the root window's screen.
void FitInsideScreen(Display* display, Window root, Window window, const XWindowAttributes& screen,
                     const XWindowAttributes& attributes) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    const int width = std::min(attributes.width, screen.width);
    const int height = std::min(attributes.height, screen.height);
    // The size is cut first so that the upper bound cannot fall below 0, which std::clamp
    // requires. On a 1280x720 screen, a 900x800 window at (500, 100) becomes 900x720 at (380, 0).
    const int fitted_x = std::clamp(x, 0, screen.width - width);
    const int fitted_y = std::clamp(y, 0, screen.height - height);
    if (width != attributes.width || height != attributes.height || fitted_x != x || fitted_y != y)
        XMoveResizeWindow(display, window, fitted_x, fitted_y, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
}

}  // namespace

bool RaiseOwnWindowTitled(const std::string& title_prefix) {
    return WithOwnWindowTitled(title_prefix, [](Display* display, Window root, Window window) {
        if (window == 0) return false;
        Raise(display, root, window);
        return true;
    });
}

bool FitOwnWindowTitledToScreen(const std::string& title_prefix) {
    return WithOwnWindowTitled(title_prefix, [](Display* display, Window root, Window window) {
        XWindowAttributes screen{}, attributes{};
        if (window == 0 || !XGetWindowAttributes(display, root, &screen) ||
            !XGetWindowAttributes(display, window, &attributes))
            return false;
        FitInsideScreen(display, root, window, screen, attributes);
        return true;
    });
}
