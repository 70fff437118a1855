/*
 * Draws single lines of text for the viewer: a title is fitted, split and drawn in two colours,
 * and a row's text is measured and then aligned. The split parts are views into the fitted string,
 * which has to live until both are drawn.
 */
#include "ui/toolkit/title_line_text.h"

#include <string>

#include <imgui.h>

#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/text_width_fit.h"

TwoToneParts SplitTwoTone(std::string_view fitted, int32_t split) {
    // Split 5 cuts "photo.jpg" into "photo" and ".jpg"; split 9, its length, leaves no rest. The
    // index is applied after fitting, so a title shortened to before the split is drawn wholly in
    // the first colour.
    if (split < 0 || static_cast<size_t>(split) >= fitted.size()) return {fitted, {}};
    return {fitted.substr(0, static_cast<size_t>(split)), fitted.substr(static_cast<size_t>(split))};
}

void DrawTwoToneLine(const TitleLine& line, std::string_view text, uint32_t colour, int32_t split) {
    if (line.draw == nullptr) return;
    const std::string fitted = FitTextWithEllipsis(text, line.width, EllipsisForCurrentFont());
    const TwoToneParts parts = SplitTwoTone(fitted, split);
    const ImVec2 at(line.x, line.top + line.offset);
    line.draw->AddText(at, colour, parts.first.data(), parts.first.data() + parts.first.size());
    if (parts.rest.empty()) return;
    const ImVec2 rest_at(at.x + TextWidth(parts.first), at.y);
    line.draw->AddText(rest_at, ThemeColorWithAlpha(kTitleRestColourSlot, kTitleRestAlpha), parts.rest.data(),
                       parts.rest.data() + parts.rest.size());
}

float HudTextX(HudAlign align, float left, float right, float padding, float width) {
    switch (align) {
        case HudAlign::Left: return left + padding;
        // Padding plays no part here: a text 50 wide between 0 and 200 starts at 100 - 25 = 75.
        case HudAlign::Centre: return (left + right) / 2.0f - width / 2.0f;
        default: return right - padding - width;
    }
}

namespace {

ImFont* FontOf(const HudRow& row) { return row.font != nullptr ? row.font : ImGui::GetFont(); }
float SizeOf(const HudRow& row) { return row.size > 0.0f ? row.size : ImGui::GetFontSize(); }

}  // namespace

void DrawHudRowText(const HudRow& row, HudAlign align, std::string_view text) {
    if (row.draw == nullptr || text.empty()) return;
    const float width = TextWidthWith(FontOf(row), SizeOf(row), text);
    const ImVec2 at(HudTextX(align, row.left, row.right, row.padding, width), row.y);
    row.draw->AddText(FontOf(row), SizeOf(row), at, ThemeColorU32(kHudTextColourSlot), text.data(),
                      text.data() + text.size());
}
