#include "app/startup/window_start_up.h"
#include "app/shared_state/window_full_screen.h"
#include "ui/window_figures_glfw.h"
#include "app/contact_sheet/contact_sheet_paint.h"
#include "ui/toolkit/viewport_windows.h"
#include "app/diagnostics/interface_build_time.h"
#include "app/input/mouse_button_pacing.h"

#include <optional>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <utility>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "app/playback/texture_guard_gl.h"
#include "app/logo/window_icon.h"
#include "app/startup/gpu_start_up.h"
#include "app/startup/viewer_program_ahead.h"
#include "platform/main_thread.h"
#include "ui/layout/layout_files.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/owned_threads.h"
#include "platform/display_loss.h"
#include "platform/shader_disk_cache.h"
#include "platform/window_manager_announcement.h"
#include "settings/window_placement_restore.h"
#include "ui/fonts.h"
#include "ui/interface_error_log.h"
#include "ui/theme.h"
#include "ui/theme_follow_system.h"
#include "ui/theme_style.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/icon_textures.h"
#include "ui/window_placement_glfw.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/watermark_text.h"

namespace {

// Both outlive every frame: the placement code keeps the window adapter for
// its saves, and the interface keeps a pointer to the layout path.
std::unique_ptr<GlfwMainWindow> g_placement_window;
std::string g_layout_path;

// Says once what the check before the window system's start found, when it
// changed the root or had to wait for a starting window manager.
void LogWindowManagerAnnouncement(const AnnouncementSettled& settled) {
    const std::string waited = std::to_string(settled.waited.count()) + " ms";
    switch (settled.found) {
        case AnnouncementFound::kStaleRemoved:
            WriteWarningLog(
                "[Window] the window manager's announcement named a window that no longer exists: "
                "removed before start");
            break;
        case AnnouncementFound::kIncomplete:
            WriteWarningLog("[Window] the window manager was still announcing itself after " + waited +
                            ": the player starts anyway");
            break;
        case AnnouncementFound::kComplete:
            if (settled.waited.count() > 0)
                WriteInfoLog("[Window] the window manager finished announcing itself after " + waited);
            break;
        case AnnouncementFound::kNone:
        case AnnouncementFound::kNoDisplay: break;
    }
}

void GlfwErrorCallback(int code, const char* description) {
    std::fprintf(stderr, "GLFW Error %d: %s\n", code, description != nullptr ? description : "");
}

// Frames are sized for the monitor that shows the window: the primary one
// until full screen picks the window's own.
void PublishPrimaryMonitorAsDisplayBox() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode != nullptr) SetDisplayBox(mode->width, mode->height);
}

GLFWwindow* CreateFramelessWindow() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // The player draws its own title bar.
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, kMainWindowClass);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, kMainWindowClass);
    return glfwCreateWindow(kMainWindowWidth, kMainWindowHeight, kMainWindowTitle, nullptr, nullptr);
}

// Applies the saved placement (or centres the window) and shows the window,
// maximised when the placement asks for it.
bool PlaceAndShowWindow(GLFWwindow* window) {
    g_placement_window = std::make_unique<GlfwMainWindow>(window, [] { return WindowFullScreen().on; });
    const bool maximised = RestoreWindowPlacement(g_placement_window.get(), GlfwMainWindow::PrimaryMonitor());
    if (maximised) glfwMaximizeWindow(window);
    glfwShowWindow(window);
    return maximised;
}

void PrepareOpenGl(GLFWwindow* window) {
    glfwMakeContextCurrent(window);
    // Presents wait for the display's refresh; where swaps do not block (a
    // virtual display) the frame pacing keeps its own time.
    glfwSwapInterval(1);
    LoadGlFunctions(LookUpGlFunctionOnAnyThread);
    InstallGlTextureGuard();
    ApplyGlDriverTexts(ReadGlDriverTexts());
}

// Hands the fonts of the atlas in use to the panels' block, the watermark
// (the interface font) and the captions (the monospaced face).
void HandOutInterfaceFonts() {
    FillFontBlock(PanelFontBlock());
    SetWatermarkFont(UiFont());
    SetCaptionMonoFont(UiMonoFont());
}

// The interface context with its theme, fonts and atlas, all made on the
// processor alone (the atlas's texture is uploaded by the first frame): a
// thread makes it while the window and its context come up.
ImGuiContext* MakeInterfaceContext() {
    IMGUI_CHECKVERSION();
    std::string profile, error;
    const bool has_profile = FindProfileFolder(profile, error);
    // The layout files are settled before the context reads "imgui.ini".
    if (has_profile && PrepareLayoutFiles(profile).factory_layout_wanted) RequestFactoryPanelLayout();
    ImGuiContext* context = ImGui::CreateContext();
    InstallUiErrorLog(ImGui::GetIO());
    InstallUiFrameTimer();
    HookViewportWindows(context);
    if (has_profile) {
        // The library would rewrite the file in place; the player writes it
        // itself, whole, through a temporary file (KeepLayoutFile).
        g_layout_path = InterfaceLayoutPath(profile);
        ImGui::GetIO().IniFilename = nullptr;
    } else {
        // No usable profile folder: the layout is not written anywhere else.
        WriteWarningLog("[Startup] the interface layout is not kept: " + error);
        ImGui::GetIO().IniFilename = nullptr;
    }
    // The interface scale, the chosen and applied theme, the fonts at that
    // scale and the style.
    SetUpThemeAtStart(context);
    return context;
}

std::future<ImGuiContext*> StartInterfaceContext() {
    auto made = std::make_shared<std::promise<ImGuiContext*>>();
    std::future<ImGuiContext*> context = made->get_future();
    StartOwnedThread("qj-ui-context", [made] {
        try {
            made->set_value(MakeInterfaceContext());
        } catch (...) {
            made->set_exception(std::current_exception());
        }
    });
    return context;
}

// Joins the made context to the window: the fonts handed out, the first
// reading of the desktop's light or dark setting started (a later frame
// collects it) and the back ends.
void JoinInterfaceContext(GLFWwindow* window) {
    // The fonts handed out follow the atlas: now, and after every theme change.
    HandOutInterfaceFonts();
    ThemeChangeHooks theme_hooks;
    theme_hooks.hand_out_fonts = HandOutInterfaceFonts;
    theme_hooks.offer_contact_sheet_paint_colour = OfferContactSheetPaintColour;
    SetThemeChangeHooks(std::move(theme_hooks));
    FollowSystemTheme(glfwGetTime());
    // The back end chains to callbacks installed before it.
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    KeepEveryMouseButtonChange(window);
    WatchWindowFigures(window);
    ImGui_ImplOpenGL3_Init(kInterfaceShaderVersion);
}

}  // namespace

const std::string& InterfaceLayoutFilePath() { return g_layout_path; }

void TrackMainWindowNormalRect() {
    if (g_placement_window) g_placement_window->TrackNormalRect();
}

void CompileViewerProgramOnce() {
    static bool compiled = false;
    DOVRANE_MAIN_THREAD_STATIC(compiled);
    if (compiled) return;
    compiled = true;
    // Every picture is drawn through it: input and display conversions, grade, CDL and curves.
    MainViewerDrawState().program = TakeViewerProgram();
}

void TakeViewerProgramWhenBuilt() {
    if (ViewerProgramBuilt()) CompileViewerProgramOnce();
}

std::string InterfaceLayoutPath(const std::string& profile_folder) {
    return profile_folder + "/" + kInterfaceLayoutFileName;
}

bool StartMainWindow(MainWindow& out, std::string& error) {
    // Waited for on every way out; a start that makes no window leaves no
    // interface context behind, current for whoever draws next in the process.
    std::future<ImGuiContext*> interface_context = StartInterfaceContext();
    AnnouncementSettled announcement = SettleWindowManagerAnnouncement();
    LogWindowManagerAnnouncement(announcement);
    // Before the first context: the driver reads its cache switch once.
    if (const std::optional<std::string> line = SettleShaderDiskCache()) WriteInfoLog(*line);
    glfwSetErrorCallback(GlfwErrorCallback);
    const bool started = glfwInit() == GLFW_TRUE;
    announcement.connection.reset();  // the window system holds the display now
    if (!started) {
        error = "The window system could not be started (is a display available?).";
        ImGui::DestroyContext(interface_context.get());
        return false;
    }
    InstallDisplayLossHandler([] {
        WriteErrorLog("[Window] the connection to the display was lost: the player ends");
        FlushLogForCrash();
    });
    PublishPrimaryMonitorAsDisplayBox();
    GLFWwindow* window = CreateFramelessWindow();
    if (window == nullptr) {
        error = "The main window with an OpenGL 3.0 context could not be created.";
        ImGui::DestroyContext(interface_context.get());
        return false;
    }
    out.window = window;
    PlaceAndShowWindow(window);
    SetMainWindowIcon(window);
    PrepareOpenGl(window);
    StartViewerProgramAhead(window);
    // The icons' textures, once, while the context is current.
    LoadIcons();
    interface_context.wait();
    JoinInterfaceContext(window);
    out.ui_scale = UiScale();
    return true;
}
