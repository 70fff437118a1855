#pragma once
// One hidden window with an OpenGL context for the texture tests of this
// program; the tests skip when there is no display (run them under xvfb-run).
#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "tests/support/skip_kind.h"

namespace texturetest {

// Closes the context before the program's exit runs the libraries' own
// teardown, so Mesa's drawing threads are stopped while nothing else is
// being taken down: a context left alive until then could leave a finished
// test program hanging at exit.
class CloseGlAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (GLFWwindow* window = glfwGetCurrentContext()) {
            glfwMakeContextCurrent(nullptr);
            glfwDestroyWindow(window);
            glfwTerminate();
        }
    }
};
inline const ::testing::Environment* const kCloseGlAtEnd = ::testing::AddGlobalTestEnvironment(new CloseGlAtEnd);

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

#define SKIP_WITHOUT_TEXTURE_GL()                                                              \
    do {                                                                                       \
        if (!::texturetest::GlProblem().empty()) SKIP_MISSING() << ::texturetest::GlProblem(); \
    } while (false)
