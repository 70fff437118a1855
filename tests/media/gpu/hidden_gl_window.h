#pragma once
// An invisible 8 x 8 window with an OpenGL 4.5 core context (Mesa under
// xvfb-run gives one) for the tests of the card's compute paths.
#include <GLFW/glfw3.h>

// Null when the display gives no such context; the caller makes it current.
inline GLFWwindow* OpenHiddenGlWindow(const char* title) {
    if (glfwInit() == GLFW_FALSE) return nullptr;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(8, 8, title, nullptr, nullptr);
    glfwDefaultWindowHints();
    return window;
}
