#pragma once
// The main window and the interface context, made once at start-up on the
// main thread: a frameless 1280 by 720 window with an OpenGL 3.0 context, put
// back where the user left it, and the interface with its
// layout file "imgui.ini" in the profile folder. The Dear ImGui of our
// platform has no docking or secondary viewports: fixed layouts stand in.
#include <cstdint>
#include <string>

struct GLFWwindow;

inline constexpr int kMainWindowWidth = 1280;
inline constexpr int kMainWindowHeight = 720;
inline constexpr char kMainWindowTitle[] = "Dovrane Review";
// The X11 class of the main window: the desktop entry's StartupWMClass names
// it, so a launcher groups the window under the entry and its icon.
inline constexpr char kMainWindowClass[] = "DovraneReview";
// The interface renderer's shader language line, matching the 3.0 context.
inline constexpr char kInterfaceShaderVersion[] = "#version 130";
inline constexpr char kInterfaceLayoutFileName[] = "imgui.ini";

// What the start-up made; it lives until the process ends.
struct MainWindow {
    GLFWwindow* window = nullptr;
    float ui_scale = 1.0f;  // 1.0 = 100 percent
};

// "<profile folder>/imgui.ini".
std::string InterfaceLayoutPath(const std::string& profile_folder);
// The layout file of this run; empty without a usable profile folder.
const std::string& InterfaceLayoutFilePath();

// Starts the window library, creates and places the window, shows it, makes
// its context current, loads the GL functions and creates the interface
// context with its back ends. False with a sentence
// in `error` when the window library or the window cannot be made (the run
// then ends with status 1); the window library's own text is on standard error.
bool StartMainWindow(MainWindow& out, std::string& error);

// Remembers the main window's rectangle while it is neither maximised,
// minimised nor full screen, so that a placement saved in those states keeps
// the size the window returns to. Once per frame, after the events are taken.
void TrackMainWindowNormalRect();

// Hands the viewer program to the viewer's draw state at the first call: the
// one built beside the start, waited for, or compiled here (main thread,
// context current); later calls do nothing. Called before the first picture
// is drawn, which draws with it.
void CompileViewerProgramOnce();

// CompileViewerProgramOnce once the build beside the start has finished (at
// once where none runs), never waiting for it: the interface's first frames
// are drawn meanwhile.
void TakeViewerProgramWhenBuilt();
