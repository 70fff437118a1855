// The main window and the interface under a virtual display (the ticks drawn
// into it are exercised by the end-to-end test). Skipped without a display.
#include "app/startup/window_start_up.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "settings/window_placement_restore.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_program.h"

namespace {

// The player leaves the window and the interface to the process end; a test
// program undoes them itself.
void TearDownMainWindow(MainWindow& window) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    RestoreWindowPlacement(nullptr, std::nullopt);
    glfwDestroyWindow(window.window);
    window = MainWindow{};
    glfwTerminate();
}

// The names of the programs the window's context (and those sharing its
// objects) holds, among the first few hundred.
std::set<uint32_t> ProgramsMade() {
    const auto is_program = reinterpret_cast<PFNGLISPROGRAMPROC>(glfwGetProcAddress("glIsProgram"));
    std::set<uint32_t> made;
    for (uint32_t name = 1; is_program != nullptr && name < 512; ++name)
        if (is_program(name) == GL_TRUE) made.insert(name);
    return made;
}

TEST(MainWindowStartUp, FramelessGl3WindowWithInterface) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.Path().string()};
    const auto profile = appdata / "DovraneReview";
    std::filesystem::create_directories(profile);
    testsupport::WriteWholeFile(profile / "session_config.json", R"({"dpi_scale": 1.5})");

    MainWindow main;
    std::string error;
    ASSERT_TRUE(StartMainWindow(main, error)) << error;
    // The player writes the layout itself, whole: the library is given no file.
    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
    EXPECT_EQ(InterfaceLayoutFilePath(), (profile / "imgui.ini").string());

    EXPECT_EQ(glfwGetWindowAttrib(main.window, GLFW_DECORATED), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(main.window, GLFW_VISIBLE), GLFW_TRUE);
    EXPECT_GE(glfwGetWindowAttrib(main.window, GLFW_CONTEXT_VERSION_MAJOR), 3);
    EXPECT_EQ(glfwGetCurrentContext(), main.window);
    // The viewer program waits for the player's first turn, which hands the launch clip over first.
    EXPECT_EQ(MainViewerDrawState().program, 0u);
    CompileViewerProgramOnce();
    const uint32_t program = MainViewerDrawState().program;
    ASSERT_NE(program, 0u);
    CompileViewerProgramOnce();
    EXPECT_EQ(MainViewerDrawState().program, program) << "compiled once";
    // Built beside the start on a context of its own, it is linked for the
    // window's, which is current again; the first picture of a clip nobody
    // graded draws with a variant made ahead too.
    EXPECT_EQ(glfwGetCurrentContext(), main.window);
    GLint linked = GL_FALSE;
    Gl().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    const std::set<uint32_t> before = ProgramsMade();
    const uint32_t first_picture =
        ViewerProgramToDraw(program, ViewerPictureFacts(MainViewerDrawState(), MainViewerViewSwitches()));
    EXPECT_NE(first_picture, program) << "a lean variant";
    EXPECT_EQ(ProgramsMade(), before) << "made ahead, not at the first draw";
    EXPECT_FLOAT_EQ(main.ui_scale, 1.5f);

    TearDownMainWindow(main);
    EXPECT_FALSE(std::filesystem::exists(profile / "imgui.ini"));
}

}  // namespace
