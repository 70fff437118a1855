/*
 * Starts an interface frame in a fixed order: the drawing back end, the font texture, the window
 * back end and pointer input, then ImGui's own frame. The steps that follow work within the frame
 * just begun.
 */
#include "app/loop/main_loop_tick.h"

#include "app/input/reading/automation_pointer.h"
#include "app/input/mouse_button_pacing.h"
#include "app/input/pointer_input_record.h"
#include "app/layout/work_area_insets.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "platform/main_thread.h"
#include "ui/font_fallback.h"
#include "ui/fonts.h"
#include "ui/toolkit/closed_popup_frame.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/window_figures_glfw.h"

namespace {

void ClampFontTextureEdges() {
    // The texture bound before is put back at the end, so callers keep their binding.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(ImGui::GetIO().Fonts->TexID)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// The font texture follows the atlas in use: a text tool face first drawn,
// glyphs added for a script that just appeared, or another theme's atlas, are
// uploaded before the frame.
void KeepFontTextureCurrent() {
    static const ImFontAtlas* uploaded = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(uploaded);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (uploaded == nullptr) {  // the backend's first frame uploaded it
        uploaded = atlas;
        ClampFontTextureEdges();
    }
    // Called on its own line so that it runs every frame; inside the condition below,
    // short-circuiting could skip it.
    const bool faces_added = AddWantedTextToolFaces();
    if (!AddWantedGlyphs(atlas) && !faces_added && atlas == uploaded) return;
    // The new texture starts without the edge clamping, so that is set again after each rebuild.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    ClampFontTextureEdges();
    uploaded = atlas;
}

}  // namespace

void BeginInterfaceFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    KeepFontTextureCurrent();
    ImGui_ImplGlfw_NewFrame();
    // Pointer changes have to come before ImGui::NewFrame, which takes in the input for this
    // frame.
    PaceMouseButtons();
    ApplyAutomationPointer();
    ImGui::NewFrame();
    GLFWwindow* window = glfwGetCurrentContext();
    // Without a current window the frame counts as unfocused, and the null pointer is never
    // followed.
    NotePointerFrame(glfwGetTime(), window != nullptr && CurrentWindowFigures(window).focused);
    ApplyFullScreenWorkAreaInsets();
    CloseMenusOnEscape();
    NotePopupsOpenAtFrameStart();
}
