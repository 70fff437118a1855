#pragma once
// The main window's figures as the window system gives them: its place, its
// sizes, whether it is maximised and focused. Each reading is a round trip
// to the display server, which a busy machine answers late; several parts of
// every turn ask for them, so they are kept and read again only after the
// window system reports a change (or the player moves the window itself).
struct GLFWwindow;

struct WindowFigures {
    int x = 0, y = 0, w = 0, h = 0;  // the window's place and size in screen coordinates
    int fw = 0, fh = 0;              // its framebuffer in pixels
    bool maximized = false;
    bool focused = false;
};

// Keeps the window's figures between readings, read again after the window
// system reports a move, resize, maximise, focus, iconify, scale or monitor
// change. Installed once, after the interface back end's callbacks (each one
// installed before is still called).
void WatchWindowFigures(GLFWwindow* window);

// The kept figures of the watched window, read again when a change was
// reported since; a window not watched is read afresh every time.
const WindowFigures& CurrentWindowFigures(GLFWwindow* window);

// The player moved, sized, maximised or restored the window itself: the next
// reading asks the display server, ahead of the events that will report it.
void ForgetWindowFigures();

// Whether `window` is the watched one, whose changes are reported.
bool WindowFiguresWatched(const GLFWwindow* window);

// Counts the changes reported (and forgotten) so far, for what is worked out
// from the figures and kept beside them.
unsigned WindowFiguresChanges();
