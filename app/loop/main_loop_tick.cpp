#include "app/loop/main_loop_tick.h"

#include "app/input/automation_pointer.h"
#include "app/input/mouse_button_pacing.h"
#include "app/layout/work_area_insets.h"

#include <algorithm>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "ui/font_fallback.h"
#include "ui/layout/dock_space.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/escape_closes_menus.h"

namespace {

bool InterfaceHasQueuedInput() {
    return ImGui::GetCurrentContext() != nullptr && !ImGui::GetIO().InputQueueCharacters.empty();
}

// The font texture follows the atlas in use: glyphs added for a script that
// just appeared, or another theme's atlas, are uploaded before the frame.
void KeepFontTextureCurrent() {
    static const ImFontAtlas* uploaded = nullptr;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (uploaded == nullptr) uploaded = atlas;  // the backend's first frame uploaded it
    if (!AddWantedGlyphs(atlas) && atlas == uploaded) return;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    uploaded = atlas;
}

}  // namespace

uint32_t ViewerBackgroundColour() { return CurrentThemePalette().packed[kThemeViewerBackground]; }

MainLoopWaitHooks PlayerMainLoopWaitHooks() { return GlfwMainLoopWaitHooks(InterfaceHasQueuedInput); }

void BeginInterfaceFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    KeepFontTextureCurrent();
    ImGui_ImplGlfw_NewFrame();
    PaceMouseButtons();
    ApplyAutomationPointer();
    ImGui::NewFrame();
    ApplyFullScreenWorkAreaInsets();
    CloseMenusOnEscape();
}

void BeginViewportWindow(MainLoopState& state, float bottom_strip_height, float left_column_width,
                         float top_strip_height, float right_column_width) {
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + left_column_width, main->WorkPos.y + top_strip_height));
    // The viewer ends where the playback toolbar's strip begins, between the media panel
    // and the inspector, and starts below the session strip.
    ImGui::SetNextWindowSize(ImVec2(std::max(main->WorkSize.x - left_column_width - right_column_width, 1.0f),
                                    std::max(main->WorkSize.y - bottom_strip_height - top_strip_height, 1.0f)));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                        ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // The viewer stands on the theme's neutral viewer colour, not the window colour.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ViewerBackgroundColour());
    PlaceDockedPanel("Viewport");
    ImGui::Begin("Viewport", nullptr, kFlags);
    // The padding is the window's own from its Begin on: popped here, the
    // tooltips and popups opened over the picture keep the theme's padding.
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    state.picture_rect = PictureRect{origin.x, origin.y, size.x, size.y};
}

void EndViewportWindow() { ImGui::End(); }
