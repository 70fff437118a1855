#include "app/startup/viewer_program_ahead.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <GLFW/glfw3.h>

#include "foundation/debug_log.h"
#include "foundation/thread_names.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_program.h"

namespace {

struct ProgramAhead {
    GLFWwindow* context = nullptr;
    std::thread thread;
    std::future<MadeViewerProgram> made;
};
ProgramAhead g_ahead;

// A window never shown, whose context shares `window`'s objects; the hints
// are the main window's, so the driver makes the same kind of context.
GLFWwindow* CreateSharingContext(GLFWwindow* window) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    GLFWwindow* shared = glfwCreateWindow(1, 1, "", nullptr, window);
    glfwDefaultWindowHints();
    return shared;
}

MadeViewerProgram BuildOn(GLFWwindow* context, ViewerProgramFacts first_picture) {
    glfwMakeContextCurrent(context);
    MadeViewerProgram made = MakeViewerProgram({first_picture}, [](const std::string& line) { WriteDebugLog(line); });
    // Finished here before another context uses what it made.
    if (auto finish = reinterpret_cast<void (*)()>(glfwGetProcAddress("glFinish"))) finish();
    glfwMakeContextCurrent(nullptr);
    return made;
}

}  // namespace

void StartViewerProgramAhead(GLFWwindow* window) {
    g_ahead.context = CreateSharingContext(window);
    if (g_ahead.context == nullptr) {
        WriteDebugLog("[Shader] no context shares the window's: the viewer program is compiled on the main thread");
        return;
    }
    // A clip nobody graded draws its first picture with the facts of the
    // viewer's state as it starts: its variant is made ahead too.
    const ViewerProgramFacts first_picture = ViewerPictureFacts(MainViewerDrawState(), MainViewerViewSwitches());
    std::packaged_task<MadeViewerProgram(GLFWwindow*, ViewerProgramFacts)> task(BuildOn);
    g_ahead.made = task.get_future();
    g_ahead.thread = StartNamedThread("qj-viewer-prog", std::move(task), g_ahead.context, first_picture);
}

bool ViewerProgramBuilt() {
    return !g_ahead.made.valid() || g_ahead.made.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

uint32_t TakeViewerProgram() {
    if (!g_ahead.made.valid()) return CompileViewerProgram();
    const auto start = std::chrono::steady_clock::now();
    MadeViewerProgram made = g_ahead.made.get();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    WriteDebugLog("[Shader] the viewer program built beside the start was waited for " + std::to_string(waited.count()) + " ms");
    g_ahead.thread.join();
    glfwDestroyWindow(g_ahead.context);
    g_ahead.context = nullptr;
    return KeepViewerProgram(std::move(made));
}
