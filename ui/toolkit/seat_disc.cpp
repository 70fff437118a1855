#include "ui/toolkit/seat_disc.h"

#include <cfloat>
#include <cmath>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

constexpr int kAvatarTextSlot = 74;

}  // namespace

ImU32 SeatDiscFill(const std::array<float, 4>& colour) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], colour[3]));
}

void DrawSeatDisc(ImDrawList* list, ImVec2 centre, float radius, ImU32 fill, const std::string& initials, ImFont* font,
                  float font_size) {
    if (font == nullptr) font = ImGui::GetFont();
    if (!(font_size > 0.0f)) font_size = ImGui::GetFontSize();
    list->AddCircleFilled(centre, radius, fill);
    const ImVec2 size = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, initials.c_str());
    // Whole pixels: half a pixel off, the letters blur and sit visibly off centre on a 24 px disc.
    list->AddText(font, font_size, ImVec2(std::round(centre.x - size.x / 2), std::round(centre.y - size.y / 2)),
                  ReadableInkOn(fill, ThemeColorU32(kAvatarTextSlot)), initials.c_str());
}
