/*
 * Draws the label column of a settings row and leaves the cursor and item width ready for the
 * control.
 */
#include "ui/toolkit/labelled_row.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <imgui.h>

std::string BeginLabelledRow(const char* label, float room, float scale) {
    const char* shown_end = std::strstr(label, "##");
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    // The column is 42 % of the width but at least 120 scaled pixels: at scale 1, a width of 500
    // gives 210 and one of 200 gives 120.
    const float column = std::max(std::round(width * 0.42f), std::round(120 * scale));
    ImGui::AlignTextToFramePadding();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column - std::round(12 * scale));
    ImGui::TextUnformatted(label, shown_end);
    ImGui::PopTextWrapPos();
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(start.x + column, start.y));
    ImGui::SetNextItemWidth(std::max(width - column - room, std::round(60 * scale)));
    return std::string("##") + label;
}
