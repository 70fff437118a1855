// The screen grab the end-to-end tests read pixels from. Kept out of the
// unity units: Xlib's macros (None, Bool, Status) would leak into the files
// after it.
#include "tests/app/end_to_end/root_window_grab.h"

#include <cstddef>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

namespace {

// One colour channel of an X pixel by its mask, scaled to 0..255.
class ChannelScale {
public:
    explicit ChannelScale(unsigned long mask) : mask_(mask) {
        if (mask_ == 0) return;
        while (((mask_ >> shift_) & 1) == 0) ++shift_;
        top_ = mask_ >> shift_;
    }
    unsigned char operator()(unsigned long pixel) const {
        return mask_ == 0 ? 0 : static_cast<unsigned char>(((pixel & mask_) >> shift_) * 255 / top_);
    }

private:
    unsigned long mask_;
    int shift_ = 0;
    unsigned long top_ = 1;
};

}  // namespace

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
    screen.width = image->width;
    screen.height = image->height;
    screen.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height * 3);
    unsigned char* out = screen.pixels.data();
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000 &&
        image->green_mask == 0xff00 && image->blue_mask == 0xff) {
        // The usual true-colour screen, read as its bytes: the grabs of a
        // whole suite spend much of their time here.
        for (int y = 0; y < screen.height; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                              static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            for (int x = 0; x < screen.width; ++x, row += 4) {
                *out++ = row[2];
                *out++ = row[1];
                *out++ = row[0];
            }
        }
    } else {
        const ChannelScale red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                *out++ = red(pixel);
                *out++ = green(pixel);
                *out++ = blue(pixel);
            }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return true;
}

}  // namespace testsupport
