#include "app/startup/viewer_program_ahead.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/thread_names.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_program.h"

// Last: Xlib's macros (None, Bool, Status) reach nothing above.
#include <GL/glx.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

namespace {

// What the thread shares: the window's display connection (the window
// library makes it safe for threads) and its context.
struct SharedWith {
    Display* display = nullptr;
    GLXContext context = nullptr;
};

struct ProgramAhead {
    std::thread thread;
    std::future<std::optional<MadeViewerProgram>> made;
};
ProgramAhead g_ahead;

// A context of the window's kind sharing its objects, current on this thread
// on a small off-screen surface; made here, so the driver's set-up of a
// context costs the main thread nothing.
class SharingContext {
public:
    explicit SharingContext(const SharedWith& shared) : display_(shared.display) {
        int config_id = 0;
        glXQueryContext(display_, shared.context, GLX_FBCONFIG_ID, &config_id);
        const int wanted[] = {GLX_FBCONFIG_ID, config_id, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display_, DefaultScreen(display_), wanted, &count);
        const auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
        int drawables = 0;
        if (configs != nullptr && count > 0) glXGetFBConfigAttrib(display_, configs[0], GLX_DRAWABLE_TYPE, &drawables);
        if ((drawables & GLX_PBUFFER_BIT) != 0 && create != nullptr) {
            const int version[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 0, None};
            context_ = create(display_, configs[0], shared.context, True, version);
            const int size[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
            if (context_ != nullptr) surface_ = glXCreatePbuffer(display_, configs[0], size);
        }
        if (configs != nullptr) XFree(configs);
        current_ = surface_ != 0 && glXMakeContextCurrent(display_, surface_, surface_, context_) == True;
    }
    ~SharingContext() {
        if (current_) glXMakeContextCurrent(display_, None, None, nullptr);
        if (surface_ != 0) glXDestroyPbuffer(display_, surface_);
        if (context_ != nullptr) glXDestroyContext(display_, context_);
    }
    SharingContext(const SharingContext&) = delete;
    SharingContext& operator=(const SharingContext&) = delete;
    bool Current() const { return current_; }

private:
    Display* display_;
    GLXContext context_ = nullptr;
    GLXPbuffer surface_ = 0;
    bool current_ = false;
};

std::optional<MadeViewerProgram> BuildBeside(SharedWith shared, ViewerProgramFacts first_picture) {
    const SharingContext context(shared);
    if (!context.Current()) return std::nullopt;
    MadeViewerProgram made = MakeViewerProgram({first_picture}, [](const std::string& line) { WriteDebugLog(line); });
    // Finished here before another context uses what it made.
    glFinish();
    return made;
}

}  // namespace

void (*LookUpGlFunctionOnAnyThread(const char* name))() {
    if (glfwGetCurrentContext() != nullptr) return glfwGetProcAddress(name);
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}

void StartViewerProgramAhead(GLFWwindow* window) {
    const SharedWith shared{glfwGetX11Display(), glfwGetGLXContext(window)};
    if (shared.display == nullptr || shared.context == nullptr) return;
    // A clip nobody graded draws its first picture with the facts of the
    // viewer's state as it starts: its variant is made ahead too.
    const ViewerProgramFacts first_picture = ViewerPictureFacts(MainViewerDrawState(), MainViewerViewSwitches());
    std::packaged_task<std::optional<MadeViewerProgram>(SharedWith, ViewerProgramFacts)> task(BuildBeside);
    g_ahead.made = task.get_future();
    // Not a pool job: it owns a GL context of its own, made current and destroyed on it.
    g_ahead.thread = StartNamedThread("qj-viewer-prog", std::move(task), shared, first_picture);
}

bool ViewerProgramBuilt() {
    return !g_ahead.made.valid() || g_ahead.made.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

uint32_t TakeViewerProgram() {
    if (!g_ahead.made.valid()) return CompileViewerProgram();
    const auto start = std::chrono::steady_clock::now();
    std::optional<MadeViewerProgram> made = g_ahead.made.get();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    g_ahead.thread.join();
    if (!made) {
        WriteDebugLog(
            "[Shader] no context could share the window's: the viewer program is compiled on the main thread");
        return CompileViewerProgram();
    }
    WriteDebugLog("[Shader] the viewer program built beside the start was waited for " +
                  std::to_string(waited.count()) + " ms");
    return KeepViewerProgram(std::move(*made));
}
