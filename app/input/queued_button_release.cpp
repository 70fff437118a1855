#include "app/input/queued_button_release.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

struct ReleaseSought {
    Window window = 0;
    unsigned int button = 0;
    bool found = false;
};

// Looks at every event queued and matches none, so the queue stays whole.
Bool NoteRelease(Display*, XEvent* event, XPointer argument) {
    auto* sought = reinterpret_cast<ReleaseSought*>(argument);
    if (event->type == ButtonRelease && event->xbutton.window == sought->window &&
        event->xbutton.button == sought->button)
        sought->found = true;
    return False;
}

// The library's left, right and middle are X's first, third and second.
unsigned int XButtonOf(int button) {
    switch (button) {
        case GLFW_MOUSE_BUTTON_LEFT: return Button1;
        case GLFW_MOUSE_BUTTON_RIGHT: return Button3;
        case GLFW_MOUSE_BUTTON_MIDDLE: return Button2;
        default: return 0;
    }
}

}  // namespace

bool ButtonReleaseQueued(GLFWwindow* window, int button) {
    if (window == nullptr) return false;
    Display* display = glfwGetX11Display();
    ReleaseSought sought{glfwGetX11Window(window), XButtonOf(button), false};
    if (display == nullptr || sought.window == 0 || sought.button == 0) return false;
    XEvent unused;
    // Reads what the connection holds without blocking; the predicate takes nothing.
    XCheckIfEvent(display, &unused, NoteRelease, reinterpret_cast<XPointer>(&sought));
    return sought.found;
}
