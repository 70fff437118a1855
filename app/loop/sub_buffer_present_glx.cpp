/*
 * Looks up the GLX sub-buffer copy once, then uses it to show one rectangle of the back buffer.
 * Show calls the stored pointer unchecked, so Available must have returned true first.
 */
#include "app/loop/sub_buffer_present_glx.h"

#include <cstring>

#include <GL/glx.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

namespace {

bool NamesExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    // A hit may be part of a longer extension name, so it counts only between spaces or the list's
    // ends.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

bool SubBufferPresent::Available() {
    if (asked_) return copy_ != nullptr;
    // Set before the lookup, so a failure is remembered too.
    asked_ = true;
    Display* display = glfwGetX11Display();
    // The extension list decides, because glXGetProcAddressARB may return a pointer even for an
    // unsupported function.
    if (display == nullptr ||
        !NamesExtension(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return false;
    copy_ =
        reinterpret_cast<CopySubBuffer>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    return copy_ != nullptr;
}

void SubBufferPresent::Show(GLFWwindow* window, const FramePixelArea& area, int framebuffer_height) {
    // GLX counts rows from the bottom.
    copy_(glfwGetX11Display(), glfwGetGLXWindow(window), area.x, framebuffer_height - area.y - area.height, area.width,
          area.height);
}
