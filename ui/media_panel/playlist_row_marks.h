#pragma once
// The marks a playlist row draws behind and beside its texts: its background,
// the frame of a picked row, its number and the thumbnail's frame label, in
// the skinned look (scaled by `s`) and the classic one.
#include <cstdint>

#include <imgui.h>

void DrawRowBackground(ImDrawList* draw_list, ImVec2 min, ImVec2 max, bool current, bool hovered, float s);
void DrawClassicRowBackground(ImDrawList* draw_list, ImVec2 min, ImVec2 max, bool current, bool hovered);
void DrawPickedRowFrame(ImDrawList* draw_list, ImVec2 min, ImVec2 max, float rounding, float s);
void DrawRowNumberBadge(ImDrawList* draw_list, ImVec2 min, ImVec2 max, int32_t number, bool current, float s,
                        ImFont* font);
void DrawClassicRowNumber(ImDrawList* draw_list, ImVec2 min, float height, int32_t number, bool current);
void DrawThumbnailFrameLabel(ImDrawList* draw_list, ImVec2 thumb_max, float bar_height, int32_t frame, int32_t count,
                             float s, ImFont* font);
