// The screen grab the end-to-end tests read pixels from. Kept out of the
// unity units: Xlib's macros (None, Bool, Status) would leak into the files
// after it.
#include "tests/app/end_to_end/root_window_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

// The root window's pixels straight from the X server: a grab is a few
// milliseconds, where starting ffmpeg's x11grab for one frame took most of a
// second, and tests that wait on the screen grab it many times.
bool ReadRootWindow(Rgb8Picture& screen) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XImage* image = nullptr;
    if (XGetWindowAttributes(display, root, &attributes) != 0)
        image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        return false;
    }
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return static_cast<unsigned char>(0);
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const unsigned long top = mask >> shift;
        return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
    };
    screen.width = image->width;
    screen.height = image->height;
    screen.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height * 3);
    unsigned char* out = screen.pixels.data();
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = channel(pixel, image->red_mask);
            *out++ = channel(pixel, image->green_mask);
            *out++ = channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

}  // namespace testsupport
