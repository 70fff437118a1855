// The main window and the interface under a virtual display (the ticks drawn
// into it are exercised by the end-to-end test). Skipped without a display.
#include "app/startup/window_start_up.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "settings/window_placement_restore.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"
#include "viewer/viewer_draw_state.h"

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
    EXPECT_NE(program, 0u);
    CompileViewerProgramOnce();
    EXPECT_EQ(MainViewerDrawState().program, program) << "compiled once";
    EXPECT_FLOAT_EQ(main.ui_scale, 1.5f);

    TearDownMainWindow(main);
    EXPECT_FALSE(std::filesystem::exists(profile / "imgui.ini"));
}

}  // namespace
