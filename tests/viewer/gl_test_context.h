#pragma once
// One hidden window with an OpenGL 3.3 core context per test program, and
// small helpers to draw the viewer picture into a float framebuffer and read
// it back. GL tests skip when there is no display.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "viewer/viewer_draw_state.h"
#include "tests/support/skip_kind.h"

namespace viewertest {

using Rgba = std::array<float, 4>;

// Entry points the tests need beyond the viewer's own table.
struct TestGl {
    PFNGLGENVERTEXARRAYSPROC glGenVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYPROC glBindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSPROC glDeleteVertexArrays = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
    PFNGLGETSHADERSOURCEPROC glGetShaderSource = nullptr;
    decltype(&::glDrawArrays) glDrawArrays = nullptr;
    decltype(&::glReadPixels) glReadPixels = nullptr;
    decltype(&::glDisable) glDisable = nullptr;
};

// Empty when the context is current and the viewer's table is loaded;
// otherwise why the GL tests cannot run. Made once, on first call.
const std::string& GlContextProblem();
const TestGl& Extra();

// Makes the test context current again and reloads the viewer's table (for
// tests that detach it).
void MakeTestContextCurrent();
void DetachTestContext();

// The viewer program, compiled once for the test program by CompileViewerProgram.
uint32_t ViewerProgram();

// A w x h RGBA 32-bit float picture, rows top first, nearest filtering.
uint32_t MakeFloatPicture(int width, int height, const std::vector<Rgba>& pixels);
void DeletePicture(uint32_t texture);

// Draws `state` as the interface would (texture A on unit 0, the quad over
// the whole target) into a float framebuffer of w x h; pixels top row first.
std::vector<Rgba> DrawViewer(const ViewerDrawState& state, const ViewerViewSwitches& switches, uint32_t texture_a,
                             int width, int height);
// The same drawn by `program` (0: the one the drawing picks), to hold a lean
// variant against the full program.
std::vector<Rgba> DrawViewerWith(uint32_t program, const ViewerDrawState& state, const ViewerViewSwitches& switches,
                                 uint32_t texture_a, int width, int height);

// Reads the currently bound framebuffer's w x h pixels, top row first.
std::vector<Rgba> ReadFramebuffer(int width, int height);

// A float framebuffer of its own while alive.
class FloatTarget {
public:
    FloatTarget(int width, int height);
    ~FloatTarget();
    FloatTarget(const FloatTarget&) = delete;
    FloatTarget& operator=(const FloatTarget&) = delete;
    void Bind() const;
    std::vector<Rgba> Read() const { return ReadFramebuffer(width_, height_); }

private:
    int width_;
    int height_;
    uint32_t framebuffer_ = 0;
    uint32_t texture_ = 0;
};

}  // namespace viewertest

#define SKIP_WITHOUT_GL()                                                                                  \
    do {                                                                                                   \
        if (!::viewertest::GlContextProblem().empty()) SKIP_MISSING() << ::viewertest::GlContextProblem(); \
    } while (false)
