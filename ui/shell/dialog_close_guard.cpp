#include "ui/shell/dialog_close_guard.h"

#include <GLFW/glfw3.h>

#include "ui/shell/dialog_service.h"

namespace {

bool close_callback_installed = false;
GLFWwindowclosefun previous_close_callback = nullptr;

void RefuseCloseWhileDialogOpen(GLFWwindow* window) {
    if (previous_close_callback != nullptr) previous_close_callback(window);
    if (NativeDialogServiceInstance().RefuseClose()) glfwSetWindowShouldClose(window, GLFW_FALSE);
}

}  // namespace

void SetNativeDialogPlayerWindow(GLFWwindow* window) { NativeDialogServiceInstance().SetPlayerWindow(window); }

void InstallNativeDialogHooks() {
    if (close_callback_installed) return;
    auto* window = static_cast<GLFWwindow*>(NativeDialogServiceInstance().PlayerWindow());
    if (window == nullptr) return;
    previous_close_callback = glfwSetWindowCloseCallback(window, RefuseCloseWhileDialogOpen);
    close_callback_installed = true;
}
