#include "app/viewport/viewport_window.h"

#include <algorithm>

#include <imgui.h>

#include "app/shared_state/main_loop_state.h"
#include "platform/main_thread.h"
#include "ui/layout/dock_space.h"
#include "ui/theme_palette.h"

namespace {

ScreenRect& LaidOutViewer() {
    static ScreenRect box;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(box);
    return box;
}

}  // namespace

ScreenRect ViewerWindowBox() { return LaidOutViewer(); }

uint32_t ViewerBackgroundColour() { return CurrentThemePalette().packed[kThemeViewerBackground]; }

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
    LaidOutViewer() = {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

void EndViewportWindow() { ImGui::End(); }
