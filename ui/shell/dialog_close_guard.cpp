/*
 * Connects GLFW's close request for the player's window to the dialog service's decision to refuse
 * it. The window has to be registered through SetNativeDialogPlayerWindow before
 * InstallNativeDialogHooks can attach the callback.
 */
#include "ui/shell/dialog_close_guard.h"

#include <cstdint>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "ui/shell/dialog_service.h"

namespace {

bool close_callback_installed = false;
GLFWwindowclosefun previous_close_callback = nullptr;

void RefuseCloseWhileDialogOpen(GLFWwindow* window) {
    // GLFW sets the close flag before it calls back, so refusing means clearing it again, after
    // the chained callback has run.
    if (previous_close_callback != nullptr) previous_close_callback(window);
    if (CloseRefusedForOpenDialog()) glfwSetWindowShouldClose(window, GLFW_FALSE);
}

}  // namespace

bool CloseRefusedForOpenDialog() { return NativeDialogServiceInstance().RefuseClose(); }

void SetNativeDialogPlayerWindow(GLFWwindow* window) {
    const std::uintptr_t native = window != nullptr ? static_cast<std::uintptr_t>(glfwGetX11Window(window)) : 0;
    NativeDialogServiceInstance().SetPlayerWindow(window, native);
}

void InstallNativeDialogHooks() {
    if (close_callback_installed) return;
    auto* window = static_cast<GLFWwindow*>(NativeDialogServiceInstance().PlayerWindow());
    // With no window registered yet, the installed flag stays false, so a later dialog start tries
    // again.
    if (window == nullptr) return;
    previous_close_callback = glfwSetWindowCloseCallback(window, RefuseCloseWhileDialogOpen);
    close_callback_installed = true;
}
