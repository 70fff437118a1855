/*
 * Ends text editing through ImGui's internal state.
 */
#include "ui/toolkit/pointer_helpers.h"

#include <imgui.h>
#include <imgui_internal.h>

void DropImGuiActiveItem() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr) return;
    ImGuiInputTextState& edit = context->InputTextState;
    // Another active item, such as a button being held, is left alone.
    if (context->ActiveId != 0 && context->ActiveId == edit.ID) ImGui::ClearActiveID();
    edit.ClearFreeMemory();
    edit.CurLenA = 0;
    edit.CurLenW = 0;
}
