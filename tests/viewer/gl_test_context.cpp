/*
 * Gives the OpenGL tests one hidden window with a context, and draws the viewer's picture into a
 * float texture whose pixels can be compared. The first question about the context problem creates
 * the window and loads two function tables: the viewer's own and the few extra entries used here.
 * Everything else relies on that having succeeded, so a test asks first and skips if there is a
 * problem. A draw then creates its target, uploads a quad, lets the viewer set up its program,
 * draws, and reads the pixels back top row first. A global test environment closes the context
 * after the last test.
 */
#include "tests/viewer/gl_test_context.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/support/temp_dir.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_program.h"

namespace viewertest {
namespace {

GLFWwindow* g_window = nullptr;
TestGl g_extra;

// Mesa's drawing threads are stopped with the context, before the program's
// exit runs the libraries' own teardown: a context left alive until then
// could leave a finished test program hanging at exit.
void CloseContext() {
    // No window means no context was made, as when every OpenGL test was skipped; clearing the
    // pointer below makes a second call harmless too.
    if (!g_window) return;
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(g_window);
    g_window = nullptr;
    glfwTerminate();
}

// The viewer logs through the debug log: keep its file in a private profile.
class PrivateProfile : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<testsupport::TempDir>();
        app_data_ = std::make_unique<testsupport::ScopedEnv>("APPDATA", folder_->Path().string());
    }
    void TearDown() override {
        // The context goes first, while the private profile still exists for anything logged on
        // the way; then the variable is released before the folder it names.
        CloseContext();
        app_data_.reset();
        folder_.reset();
    }

private:
    std::unique_ptr<testsupport::TempDir> folder_;
    std::unique_ptr<testsupport::ScopedEnv> app_data_;
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership of the object and deletes it, so it must not be deleted here.
const ::testing::Environment* const kPrivateProfile = ::testing::AddGlobalTestEnvironment(new PrivateProfile);

template <typename Entry>
void Load(Entry& entry, const char* name) {
    // GLFW returns one generic function pointer type, so the cast takes the type of the field. The
    // lookup needs a current context and gives null for a name it cannot find.
    entry = reinterpret_cast<Entry>(glfwGetProcAddress(name));
}

std::string MakeContext() {
    const char* display = std::getenv("DISPLAY");
    // An unset and an empty DISPLAY count alike; the returned text becomes the skip message.
    if (!display || !*display) return "needs a display: the OpenGL tests run under xvfb-run";
    if (!glfwInit()) return "GLFW could not start on this display";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    g_window = glfwCreateWindow(8, 8, "viewer tests", nullptr, nullptr);
    if (!g_window) return "no OpenGL 3.3 core context on this display";
    // Has to come before the loads below, which look functions up in the current context.
    MakeTestContextCurrent();
    Load(g_extra.glGenVertexArrays, "glGenVertexArrays");
    Load(g_extra.glBindVertexArray, "glBindVertexArray");
    Load(g_extra.glDeleteVertexArrays, "glDeleteVertexArrays");
    Load(g_extra.glCheckFramebufferStatus, "glCheckFramebufferStatus");
    Load(g_extra.glGetShaderSource, "glGetShaderSource");
    Load(g_extra.glDrawArrays, "glDrawArrays");
    Load(g_extra.glReadPixels, "glReadPixels");
    Load(g_extra.glDisable, "glDisable");
    return {};
}

}  // namespace

const std::string& GlContextProblem() {
    // The static runs the setup once per test program and keeps its outcome, so a failed attempt
    // is not repeated and each later test skips with the same reason.
    static const std::string problem = MakeContext();
    return problem;
}

const TestGl& Extra() { return g_extra; }

void MakeTestContextCurrent() {
    glfwMakeContextCurrent(g_window);
    LoadGlFunctions(glfwGetProcAddress);
}

void DetachTestContext() { glfwMakeContextCurrent(nullptr); }

uint32_t ViewerProgram() {
    // Compiled on the first call, which therefore needs a current context; later calls return the
    // same number, even if it was 0.
    static const uint32_t program = CompileViewerProgram();
    return program;
}

uint32_t MakeFloatPicture(int width, int height, const std::vector<Rgba>& pixels) {
    const GlFunctions& gl = Gl();
    GLint previous = 0;
    // The binding found here is put back at the end, so making a picture does not disturb what the
    // active unit had bound.
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    uint32_t texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // OpenGL's default minifying filter expects mipmaps, and with level 0 alone the texture would
    // be incomplete; nearest avoids that and returns the stored samples unblended.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The 32-bit float format keeps negatives, values above 1 and NaNs as given. The upload reads
    // width * height pixels, so the vector must hold at least that many.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, pixels.data());
    gl.glBindTexture(GL_TEXTURE_2D, static_cast<uint32_t>(previous));
    return texture;
}

void DeletePicture(uint32_t texture) { Gl().glDeleteTextures(1, &texture); }

std::vector<Rgba> ReadFramebuffer(int width, int height) {
    std::vector<Rgba> bottom_up(static_cast<size_t>(width) * height);
    Gl().glPixelStorei(GL_PACK_ALIGNMENT, 4);
    g_extra.glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, bottom_up.data());
    std::vector<Rgba> top_down(bottom_up.size());
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            // OpenGL delivers the bottom row first. With a height of 2, row 0 of the result takes
            // row 1 of what was read.
            top_down[static_cast<size_t>(row) * width + x] =
                bottom_up[static_cast<size_t>(height - 1 - row) * width + x];
        }
    }
    return top_down;
}

FloatTarget::FloatTarget(int width, int height) : width_(width), height_(height) {
    const GlFunctions& gl = Gl();
    texture_ = MakeFloatPicture(width, height, std::vector<Rgba>(static_cast<size_t>(width) * height));
    gl.glGenFramebuffers(1, &framebuffer_);
    Bind();
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    // A constructor cannot use the ASSERT macros, which return a value-less statement, so an
    // incomplete framebuffer is reported and the test goes on.
    EXPECT_EQ(g_extra.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

FloatTarget::~FloatTarget() {
    const GlFunctions& gl = Gl();
    // Leaves the window's own framebuffer bound, not whichever one was bound before this target.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer_);
    gl.glDeleteTextures(1, &texture_);
}

void FloatTarget::Bind() const {
    Gl().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    Gl().glViewport(0, 0, width_, height_);
}

std::vector<Rgba> DrawViewer(const ViewerDrawState& state, const ViewerViewSwitches& switches, uint32_t texture_a,
                             int width, int height) {
    return DrawViewerWith(0, state, switches, texture_a, width, height);
}

std::vector<Rgba> DrawViewerWith(uint32_t program_given, const ViewerDrawState& state,
                                 const ViewerViewSwitches& switches, uint32_t texture_a, int width, int height) {
    const GlFunctions& gl = Gl();
    FloatTarget target(width, height);
    target.Bind();
    // A grey that differs from black makes pixels the quad failed to cover recognisable.
    gl.glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Two triangles of the image quad, UV (0, 0) at the top left, as the interface draws it.
    const ViewerQuadVertex quad[6] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1},
                                      {0, 0, 0, 0}, {w, h, 1, 1}, {0, h, 0, 1}};
    uint32_t vertex_array = 0;
    uint32_t buffer = 0;
    // The core profile draws nothing without a bound vertex array, so one is made for each draw.
    g_extra.glGenVertexArrays(1, &vertex_array);
    g_extra.glBindVertexArray(vertex_array);
    gl.glGenBuffers(1, &buffer);
    // The buffer stays bound through the rendering call, since no vertex attributes are set in
    // this function.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);

    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture_a);
    const ViewerDrawTarget whole{0.0f, 0.0f, w, h};
    const uint32_t program = program_given != 0 ? RenderViewerPictureWith(program_given, state, whole, switches)
                                                : RenderViewerPicture(state, whole, switches);
    EXPECT_NE(program, 0u);
    g_extra.glDrawArrays(GL_TRIANGLES, 0, 6);
    // Reads whatever framebuffer is bound, so it must happen before another is bound and while the
    // target is alive.
    std::vector<Rgba> pixels = target.Read();

    gl.glUseProgram(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glDeleteBuffers(1, &buffer);
    g_extra.glBindVertexArray(0);
    g_extra.glDeleteVertexArrays(1, &vertex_array);
    // OpenGL keeps an error until it is asked for, so one left by earlier calls in the test is
    // reported here as well.
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return pixels;
}

}  // namespace viewertest
