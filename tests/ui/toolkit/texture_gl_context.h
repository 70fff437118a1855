#pragma once
// One hidden window with an OpenGL context for the texture tests of this
// program; the tests skip when there is no display (run them under xvfb-run).
#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>

namespace texturetest {

inline std::string MakeContext() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "needs a display: the OpenGL tests run under xvfb-run";
    if (!glfwInit()) return "GLFW could not start on this display";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(8, 8, "texture tests", nullptr, nullptr);
    if (window == nullptr) return "no OpenGL context on this display";
    glfwMakeContextCurrent(window);
    return {};
}

// Empty when the context is current; otherwise why the tests cannot run.
inline const std::string& GlProblem() {
    static const std::string problem = MakeContext();
    return problem;
}

}  // namespace texturetest

#define SKIP_WITHOUT_TEXTURE_GL()                                              \
    do {                                                                       \
        if (!::texturetest::GlProblem().empty()) GTEST_SKIP() << ::texturetest::GlProblem(); \
    } while (false)
