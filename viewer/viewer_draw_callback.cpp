/*
 * Connects the interface library's draw list to RenderViewerPicture. Both callbacks recover their
 * data from the command's user pointer and return without drawing when it is null. The off-screen
 * one goes through the window's callback first, so both kinds of picture share the same view
 * switches.
 */
#include "viewer/viewer_draw_callback.h"

#include <imgui.h>

#include "viewer/gl_uniforms.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_cdl_refresh.h"

ViewerDrawTarget InterfaceDisplayTarget() {
    if (const ImDrawData* data = ImGui::GetDrawData()) {
        return {data->DisplayPos.x, data->DisplayPos.y, data->DisplaySize.x, data->DisplaySize.y};
    }
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return {0.0f, 0.0f, size.x, size.y};
}

void DrawViewerPicture(const ImDrawList* parent_list, const ImDrawCmd* cmd) {
    const auto* state = static_cast<const ViewerDrawState*>(cmd->UserCallbackData);
    if (!state) return;
    // Compares addresses, not contents: a copy of the main state is drawn with the CDL fields it
    // already holds.
    if (state == &MainViewerDrawState()) UpdateViewerCdlState();
    RenderViewerPicture(*state, InterfaceDisplayTarget(), MainViewerViewSwitches());
}

void ViewerDrawCallback(const ImDrawList* parent_list, const ImDrawCmd* cmd) {
    const auto* data = static_cast<const ViewerTargetCallbackData*>(cmd->UserCallbackData);
    if (!data || !data->state) return;
    ImDrawCmd copy = *cmd;
    copy.UserCallbackData = const_cast<ViewerDrawState*>(data->state);
    DrawViewerPicture(parent_list, &copy);
    // The interface's draw data is the main window's; this picture has its own size.
    if (const uint32_t program = LastViewerProgramUsed()) {
        // Has to follow the draw above, which sets the projection from the interface's rectangle.
        SetUniformMat4(program, "ProjMtx", ViewerProjection({0.0f, 0.0f, data->width, data->height}));
    }
}
