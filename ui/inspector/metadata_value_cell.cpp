/*
 * Draws one side of a metadata row and reports where it landed. DrawMetadataValueCell sets a
 * smaller font, then takes one of three paths: a dash for an absent value, a read-only field for a
 * plain one, a clickable header for a matrix. Clicks are recorded in what the context points to,
 * the set of unfolded keys and the copy request. Unfolded lines are painted below the row without
 * taking layout space, so UnfoldedMatrixLines tells how many to leave free. Widget ids differ only
 * by side, so each row needs its own id scope around the call.
 */
#include "ui/inspector/metadata_value_cell.h"

#include "ui/toolkit/fitted_caption.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr int kHeaderHoverSlot = 50;
constexpr const char* kAbsentValue = "\xE2\x80\x94";

float CellPx(float pixels, float s) { return std::round(pixels * s); }

ItemRect CellBox(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y1, true}; }

// The value's ink: plain text, but B beside A tells equal (dim) from different (accent).
uint32_t ValueInk(const MetadataCellContext& context, const MetadataCompareRow& row, int32_t side) {
    if (side == 1 && context.both_shown) return ThemeColorU32(row.differs ? kThemeAccent : kThemeDimText);
    return ThemeColorU32(kThemeText);
}

void DrawPlainValue(const MetadataCellContext& context, const std::string& value, int32_t side, uint32_t ink,
                    ImVec2 corner, float room) {
    const float free_height = std::max(context.row_height - ImGui::GetFontSize(), 0.0f);
    // The vertical padding centres the text: a 24 px row with a 13 px font leaves 11, halved and
    // floored to 5.
    const ImVec2 padding(CellPx(2, context.scale), std::floor(free_height / 2.0f));
    const char* id = side == 0 ? "##v" : "##vb";
    // A value too wide is shown cut with "…", never halving a number, until
    // the field is clicked to select in it: then the field shows it whole.
    const FittedCaption fitted = FitValueWith(value, room - 2.0f * padding.x, [](std::string_view text) {
        return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    });
    // The id is hashed under the current id stack, as InputText does below, so both name the same
    // field. The active state is read before the field runs, so the frame of the click still shows
    // the cut text.
    const bool cut_shown = fitted.shortened && ImGui::GetActiveID() != ImGui::GetID(id);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    // While the cut text stands in, the field's own text is fully transparent, or the two would
    // overlap; the field still takes the click.
    ImGui::PushStyleColor(ImGuiCol_Text, cut_shown ? IM_COL32(0, 0, 0, 0) : ink);
    ImGui::SetCursorScreenPos(corner);
    ImGui::SetNextItemWidth(room);
    // A read-only field keeps the text selectable; its buffer is never written.
    std::vector<char> buffer(value.begin(), value.end());
    // InputText needs a terminated buffer; this also gives an empty value one byte to point at.
    buffer.push_back('\0');
    ImGui::InputText(id, buffer.data(), buffer.size(),
                     ImGuiInputTextFlags_ReadOnly | ImGuiInputTextFlags_AutoSelectAll);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    if (cut_shown)
        ImGui::GetWindowDrawList()->AddText(ImVec2(corner.x + padding.x, corner.y + padding.y), ink,
                                            fitted.shown.c_str());
}

ItemRect DrawMatrixValue(const MetadataCellContext& context, const MetadataCompareRow& row, int32_t side, int32_t n,
                         uint32_t ink, ImVec2 corner, float room, float baseline) {
    const std::string& value = side == 0 ? row.value_a : row.value_b;
    const bool expanded = context.expanded != nullptr && context.expanded->count(row.key) > 0;
    const std::string header = MatrixHeader(n, expanded);
    const float s = context.scale;
    // InvisibleButton must not get a zero size, and std::clamp needs its lower bound no greater
    // than the upper, hence the 1 px floors.
    const float width = std::clamp(ImGui::CalcTextSize(header.c_str()).x + CellPx(4, s), 1.0f, std::max(room, 1.0f));
    ImGui::SetCursorScreenPos(corner);
    if (ImGui::InvisibleButton(side == 0 ? "##matrix_a" : "##matrix_b",
                               ImVec2(width, std::max(context.row_height, 1.0f))) &&
        context.expanded) {
        // The set holds keys, not sides, so a click on A unfolds B's matrix as well. `expanded`
        // keeps its earlier value, so the change shows from the next draw.
        if (expanded) context.expanded->erase(row.key);
        else
            context.expanded->insert(row.key);
    }
    const ItemRect toggle = LastItemRect();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const uint32_t header_ink = ImGui::IsItemHovered() ? ThemeColorU32(kHeaderHoverSlot) : ink;
    list->AddText(ImVec2(corner.x + CellPx(2, s), baseline), header_ink, header.c_str());
    if (!expanded) return toggle;
    const std::vector<std::string> lines = MatrixRows(value, n);
    // Painted past the row's own height: a row at y 100, 24 high with 16 px lines, puts a 3 × 3
    // matrix at 124, 140 and 156. MatrixRows returns nothing when the number count is wrong, and
    // then the header stands alone.
    float y = corner.y + context.row_height;
    for (const std::string& line : lines) {
        DrawTextFitWidth(list, ImVec2(corner.x + CellPx(2, s), y), ThemeColorU32(kThemeText), line.c_str(),
                         std::max(room - CellPx(2, s), 1.0f));
        y += context.line_height;
    }
    return toggle;
}

// Two overlapping sheets.
void DrawCopyIcon(ImDrawList* list, ImVec2 min, float side, uint32_t ink, float s) {
    // With side 20 the inset is 5, each sheet 8 and the shift 3, so the sheets span 5 to 13 and 8
    // to 16.
    const float inset = std::round(side * 0.25f), sheet = std::round(side * 0.38f);
    const float line = std::max(std::round(s), 1.0f);
    list->AddRect(ImVec2(min.x + inset, min.y + inset), ImVec2(min.x + inset + sheet, min.y + inset + sheet), ink, 0.0f,
                  0, line);
    const float shift = std::round(side * 0.14f);
    list->AddRect(ImVec2(min.x + inset + shift, min.y + inset + shift),
                  ImVec2(min.x + inset + shift + sheet, min.y + inset + shift + sheet), ink, 0.0f, 0, line);
}

void DrawCopyButton(const MetadataCellContext& context, const MetadataCompareRow& row, const std::string& value,
                    int32_t side, ImVec2 corner) {
    const float side_px = context.copy_width;
    const ImVec2 at(context.right - side_px, corner.y + (context.row_height - side_px) / 2.0f);
    ImGui::SetCursorScreenPos(at);
    const bool clicked =
        ImGui::InvisibleButton(side == 0 ? "Copy Value##a" : "Copy Value##b", ImVec2(side_px, side_px));
    const bool hovered = ImGui::IsItemHovered();
    DrawCopyIcon(ImGui::GetWindowDrawList(), at, side_px, ThemeColorU32(hovered ? kThemeText : kThemeDimText),
                 context.scale);
    if (hovered) SetTooltipInMainViewport("%s", "Copy Value");
    if (clicked && context.copy != nullptr) *context.copy = {true, value, row.key, side};
}

}  // namespace

std::string MatrixHeader(int32_t n, bool expanded) {
    const std::string size = std::to_string(n);
    return size + "\xC3\x97" + size + " \xC2\xB7 " + (expanded ? "hide" : "show");
}

std::vector<std::string> MatrixRows(std::string_view value, int32_t n) {
    const std::vector<std::string> numbers = ParseNumberList(value);
    // This check guards the indexing below: row r, column c is number r * n + c, so a short list
    // would be read past its end.
    if (n <= 0 || numbers.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return {};
    const auto at = [&](int32_t r, int32_t c) -> const std::string& {
        return numbers[static_cast<std::size_t>(r * n + c)];
    };
    // Widths are per column over all rows: the 2 × 2 numbers 1, 0, 0, 10 give widths 1 and 2, so
    // the 0 above the 10 gets one blank of padding.
    std::vector<std::size_t> widths(static_cast<std::size_t>(n), 0);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], at(r, c).size());
    std::vector<std::string> rows;
    for (int32_t r = 0; r < n; ++r) {
        std::string line;
        for (int32_t c = 0; c < n; ++c) {
            if (c > 0) line += "  ";
            line += std::string(widths[static_cast<std::size_t>(c)] - at(r, c).size(), ' ') + at(r, c);
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

int32_t UnfoldedMatrixLines(const MetadataCompareRow& row, bool show_a, bool show_b,
                            const std::set<std::string>& expanded) {
    if (expanded.count(row.key) == 0) return 0;
    return std::max(show_a && row.present_a ? row.matrix_a : 0, show_b && row.present_b ? row.matrix_b : 0);
}

MetadataCellResult DrawMetadataValueCell(const MetadataCellContext& context, const MetadataCompareRow& row,
                                         int32_t side, ImVec2 corner) {
    MetadataCellResult result;
    const float s = context.scale;
    const float width = std::max(context.right - corner.x, 0.0f);
    result.cell = CellBox(corner.x, corner.y, corner.x + width, corner.y + context.row_height);
    result.drawn = true;
    const bool has = side == 0 ? row.present_a : row.present_b;
    const std::string& value = side == 0 ? row.value_a : row.value_b;
    const int32_t n = side == 0 ? row.matrix_a : row.matrix_b;
    // Pushed before any text is measured, and popped on both ways out, or the smaller font would
    // leak into later widgets.
    PushFontScaled(nullptr, 0.92f);
    const float baseline = std::round(corner.y + (context.row_height - ImGui::GetFontSize()) / 2.0f);
    if (!has) {
        ImGui::GetWindowDrawList()->AddText(ImVec2(corner.x + CellPx(2, s), baseline), ThemeColorU32(kThemeDimText),
                                            kAbsentValue);
        PopFontScaled();
        return result;
    }
    // The copy button's width is set aside even while no button is drawn, so the value is not cut
    // differently when it appears.
    const float room = std::max(width - context.copy_width, 1.0f);
    const uint32_t ink = ValueInk(context, row, side);
    if (n == 0) DrawPlainValue(context, value, side, ink, corner, room);
    else
        result.toggle = DrawMatrixValue(context, row, side, n, ink, corner, room, baseline);
    PopFontScaled();
    // A cell no wider than the button gets none, as it would start at or left of the cell's edge.
    if (context.copy_buttons && width > context.copy_width) DrawCopyButton(context, row, value, side, corner);
    return result;
}
