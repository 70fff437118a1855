#include "ui/toolkit/text_at_column.h"

#include <imgui.h>

void TextAtColumn(std::string_view text, float x, float wrap_width, uint32_t colour) {
    ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
    // The wrap position is counted from the window's left edge, not the screen's.
    ImGui::PushTextWrapPos(x + wrap_width - ImGui::GetWindowPos().x + ImGui::GetScrollX());
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}
