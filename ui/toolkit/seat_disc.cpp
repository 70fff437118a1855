#include "ui/toolkit/seat_disc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

constexpr int kAvatarTextSlot = 74;
// The hand's strokes on a badge, as a share of the badge's radius.
constexpr float kHandStrokeShare = 1.1f / 8.0f;
// The initials' box as shares of the disc's radius: inside the ring with a
// margin, clear of the corner a badge takes.
constexpr float kSeatLettersWidth = 1.6f;
constexpr float kSeatLettersHeight = 1.0f;
// Below the capitals' box: the legs of a Д, a Ц or a Q and the round
// letters' overshoot, with their smoothing (as shares of the radius).
constexpr float kSeatLettersDepth = 0.2f;
// The clear ring a badge keeps around the letters: never touching them.
constexpr float kSeatBadgeGap = 0.12f;

}  // namespace

ImU32 SeatDiscFill(const std::array<float, 4>& colour) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], colour[3]));
}

void DrawSeatDisc(ImDrawList* list, ImVec2 centre, float radius, ImU32 fill, const std::string& initials, ImFont* font,
                  float font_size) {
    if (font == nullptr) font = ImGui::GetFont();
    if (!(font_size > 0.0f)) font_size = ImGui::GetFontSize();
    list->AddCircleFilled(centre, radius, fill);
    // The letters take their size from the disc: two wide capitals ("ДО",
    // "WM") at the interface's size cross a small disc's ring.
    const ImVec2 natural = font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, initials.c_str());
    const ImFontGlyph* capital = font->FindGlyphNoFallback(static_cast<ImWchar>('H'));
    const float baked = font->FontSize > 0.0f ? font_size / font->FontSize : 1.0f;
    const float capital_height = capital != nullptr ? (capital->Y1 - capital->Y0) * baked : font_size * 0.7f;
    float fit = 1.0f;
    if (natural.x > 0.0f) fit = std::min(fit, kSeatLettersWidth * radius / natural.x);
    if (capital_height > 0.0f) fit = std::min(fit, kSeatLettersHeight * radius / capital_height);
    const float size = font_size * fit;
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, initials.c_str());
    // Centred by the capitals, not the line, whose height holds the descenders' room.
    const float middle = capital != nullptr ? (capital->Y0 + capital->Y1) * 0.5f * baked * fit : text.y / 2;
    // Whole pixels: half a pixel off, the letters blur and sit visibly off centre on a 24 px disc.
    list->AddText(font, size, ImVec2(std::round(centre.x - text.x / 2), std::round(centre.y - middle)),
                  ReadableInkOn(fill, ThemeColorU32(kAvatarTextSlot)), initials.c_str());
}

ImVec2 SeatBadgeCentre(ImVec2 centre, float radius, float badge_radius) {
    // The nearest point on the disc's lower-right diagonal whose badge, with
    // its clear ring, misses the corner of the letters' box:
    // (u - p)^2 + (u - q)^2 = (badge + gap)^2.
    const float p = kSeatLettersWidth * radius / 2, q = (kSeatLettersHeight / 2 + kSeatLettersDepth) * radius;
    const float reach = badge_radius + kSeatBadgeGap * radius;
    const float c = p * p + q * q - reach * reach;
    const float u = ((p + q) + std::sqrt(std::max((p + q) * (p + q) - 2 * c, 0.0f))) / 2;
    const float along = std::max(u, std::max(p, q));
    return ImVec2(centre.x + along, centre.y + along);
}

void DrawHandIcon(ImDrawList* list, ImVec2 centre, float size, ImU32 colour, float thickness) {
    const float tops[4] = {-0.18f, -0.42f, -0.38f, -0.26f};
    for (int i = 0; i < 4; ++i) {
        const float x = centre.x + (0.14f * static_cast<float>(i) - 0.20f) * size;
        list->AddLine(ImVec2(x, centre.y + 0.04f * size), ImVec2(x, centre.y + tops[i] * size), colour, thickness);
    }
    list->AddRect(ImVec2(centre.x - 0.26f * size, centre.y), ImVec2(centre.x + 0.28f * size, centre.y + 0.44f * size),
                  colour, 0.16f * size, 0, thickness);
    list->AddLine(ImVec2(centre.x - 0.26f * size, centre.y + 0.14f * size),
                  ImVec2(centre.x - 0.44f * size, centre.y - 0.02f * size), colour, thickness);
}

void DrawHandBadge(ImDrawList* list, ImVec2 centre, float radius) {
    list->AddCircleFilled(centre, radius, ThemeColorU32(kHandColourSlot));
    DrawHandIcon(list, ImVec2(centre.x + 0.05f * radius, centre.y - 0.18f * radius), 1.45f * radius,
                 ReadableInkOn(ThemeColorU32(kHandColourSlot), ThemeColorU32(kAvatarTextSlot)),
                 std::max(kHandStrokeShare * radius, 1.0f));
}

void DrawSeatAvatar(ImDrawList* list, ImVec2 centre, float radius, ImU32 fill, const std::string& initials,
                    float hand_badge_radius, ImFont* font, float font_size) {
    DrawSeatDisc(list, centre, radius, fill, initials, font, font_size);
    if (hand_badge_radius > 0.0f)
        DrawHandBadge(list, SeatBadgeCentre(centre, radius, hand_badge_radius), hand_badge_radius);
}
