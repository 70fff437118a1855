#include "app/loop/main_loop_tick.h"

#include "app/input/reading/automation_pointer.h"
#include "app/input/mouse_button_pacing.h"
#include "app/input/pointer_input_record.h"
#include "app/layout/work_area_insets.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "ui/font_fallback.h"
#include "ui/fonts.h"
#include "ui/toolkit/escape_closes_menus.h"

namespace {

// The font texture follows the atlas in use: a text tool face first drawn,
// glyphs added for a script that just appeared, or another theme's atlas, are
// uploaded before the frame.
void KeepFontTextureCurrent() {
    static const ImFontAtlas* uploaded = nullptr;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (uploaded == nullptr) uploaded = atlas;  // the backend's first frame uploaded it
    const bool faces_added = AddWantedTextToolFaces();
    if (!AddWantedGlyphs(atlas) && !faces_added && atlas == uploaded) return;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    uploaded = atlas;
}

}  // namespace

void BeginInterfaceFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    KeepFontTextureCurrent();
    ImGui_ImplGlfw_NewFrame();
    PaceMouseButtons();
    ApplyAutomationPointer();
    ImGui::NewFrame();
    GLFWwindow* window = glfwGetCurrentContext();
    NotePointerFrame(glfwGetTime(), window != nullptr && glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0);
    ApplyFullScreenWorkAreaInsets();
    CloseMenusOnEscape();
}
