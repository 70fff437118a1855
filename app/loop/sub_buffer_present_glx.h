#pragma once
// Showing part of a drawn frame: the GLX copy of a rectangle of the back
// buffer to the window (GLX_MESA_copy_sub_buffer, which Mesa's drivers and
// its software renderer offer). A paused frame that changes only a figure's
// few pixels is drawn and shown inside them, where a swap would draw and send
// the whole window. Main thread, the window's context current.
#include "app/loop/drawn_frame_record.h"

struct GLFWwindow;

class SubBufferPresent {
public:
    // Whether the window's display offers the copy; asked once.
    bool Available();
    // Copies `area` (framebuffer pixels from the top-left corner) of the back
    // buffer to the window; the back buffer is left as it is.
    void Show(GLFWwindow* window, const FramePixelArea& area, int framebuffer_height);

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    bool asked_ = false;
    CopySubBuffer copy_ = nullptr;
};
