// Raising, and fitting to the screen, a window of this process found by its
// title's start.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/x11_child_window.h"
#include "tests/support/skip_kind.h"

namespace {

TEST(RaiseOwnWindow, FindsOnlyAWindowOfThisProcessWithTheTitle) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XStoreName(display, window, "Select Version B: a clip");
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XSync(display, False);  // left unmapped, as a minimized picker: raising maps it
    EXPECT_FALSE(RaiseOwnWindowTitled("Open a playlist"));
    EXPECT_FALSE(RaiseOwnWindowTitled("")) << "an empty title names no window";
    EXPECT_TRUE(RaiseOwnWindowTitled("Select Version B"));
    XWindowAttributes attributes{};
    XSync(display, False);
    XGetWindowAttributes(display, window, &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable);
    const unsigned long stranger = 1;
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&stranger), 1);
    XSync(display, False);
    EXPECT_FALSE(RaiseOwnWindowTitled("Select Version B"));
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// A chooser of this process larger than the screen, reaching past its
// bottom right, is brought inside it whole; one already inside stays as it is.
TEST(FitOwnWindow, KeepsAWindowOfThisProcessInsideTheScreen) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XWindowAttributes screen{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &screen);
    const auto own_window = [&](const char* title, int x, int y, int width, int height) {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y,
                                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
        XStoreName(display, window, title);
        const unsigned long pid = static_cast<unsigned long>(getpid());
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    };
    const auto box = [&](Window window) {
        XSync(display, False);
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        return std::array<int, 4>{a.x, a.y, a.width, a.height};
    };
    EXPECT_FALSE(FitOwnWindowTitledToScreen("Save Playlist")) << "no such window yet";
    const Window tall = own_window("Save Playlist", 40, 30, screen.width + 300, screen.height + 100);
    EXPECT_TRUE(FitOwnWindowTitledToScreen("Save Playlist"));
    EXPECT_EQ(box(tall), (std::array<int, 4>{0, 0, screen.width, screen.height}));
    const Window off_edge = own_window("Export notes", screen.width - 200, screen.height - 100, 400, 300);
    EXPECT_TRUE(FitOwnWindowTitledToScreen("Export notes"));
    EXPECT_EQ(box(off_edge), (std::array<int, 4>{screen.width - 400, screen.height - 300, 400, 300}));
    const Window inside = own_window("Open a playlist", 10, 20, 300, 200);
    EXPECT_TRUE(FitOwnWindowTitledToScreen("Open a playlist"));
    EXPECT_EQ(box(inside), (std::array<int, 4>{10, 20, 300, 200}));
    for (const Window window : {tall, off_edge, inside}) XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// The test display takes each client as it comes, also right after the
// last one left: the end-to-end cases start an xdotool for each click, often
// just after a player quit, and a refused one loses its click.
TEST(TestDisplay, TakesClientsAsTheyComeAndGo) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    int refused = 0;
    for (int i = 0; i < 2000; ++i) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            ++refused;
            continue;
        }
        XCloseDisplay(display);
    }
    EXPECT_EQ(refused, 0) << "of 2000 clients opened one after another";
}

}  // namespace
