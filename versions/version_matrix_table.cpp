/*
 * Draws the matrix as one scrolling ImGui table, with cards and column headers painted through the
 * window's draw list and layout and clicks left to ImGui items. DrawVersionMatrixTable sizes its
 * result first, then opens the table, fills the header row and walks the rows, handing each
 * present cell in a visible column to DrawCard. A rectangle is read straight after its item is
 * submitted, because ImGui remembers just the last one. The hook runs right after its card, inside
 * the open table. No state is held here between calls.
 */
#include "versions/version_matrix_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr int kCornerHeaderInk = kThemeSecondaryText;
constexpr int kDepartmentHeaderInk = kThemeText;
constexpr int kCardFill = kThemeRaisedSurface;
constexpr int kPlaceholderFill = kThemeFieldBackground;
constexpr int kPlaceholderInk = kThemeDimText;

// Rounds to whole pixels, halves away from zero: at scale 1.25 a padding of 6 becomes 7.5 and then
// 8.
float R(float v) { return std::round(v); }

// The screen rectangle of the item submitted last, so it must be read before another item follows.
// The 1 marks the box as filled; a box that is never assigned keeps 0.
VersionMatrixRect ItemBox() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y, 1};
}

ImFont* FontOf(const VersionMatrixTableModel& model) { return model.font ? model.font : ImGui::GetFont(); }

ImVec2 TextSizeAt(ImFont* font, float size, const char* text) { return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text); }

// The decision's fill and ink slots, pending for unknown decisions.
DecisionCaption ChipSlots(int32_t status) { return DecisionCaptionOf(status == 1 || status == 2 ? status : 0); }

// Lays the chip out leftwards from `right`, since its width depends on the word. At scale 1 the
// icon is 8 wide, the gap 4 and the padding 7 at either end, so the chip is the text's width plus
// 26.
void DrawStatusChip(ImDrawList* draw, ImFont* font, float s, int32_t status, float right, float centre_y) {
    const char* text = VersionMatrixStatusText(status);
    const float text_size = R(10.0f * s);
    const float icon = R(0.8f * text_size);
    const float height = R(15.0f * s);
    const float width = TextSizeAt(font, text_size, text).x + icon + R(4.0f * s) + 2.0f * R(7.0f * s);
    const ImVec2 min(right - width, R(centre_y - height / 2.0f));
    const ImVec2 max(right, min.y + height);
    const DecisionCaption slots = ChipSlots(status);
    draw->AddRectFilled(min, max, ThemeColorU32(slots.fill_slot), height / 2.0f);
    const ImVec2 clip_min = draw->GetClipRectMin(), clip_max = draw->GetClipRectMax();
    // A chip wholly outside the clip rectangle needs no icon or text; one that is partly inside is
    // still drawn in full.
    if (max.x < clip_min.x || min.x > clip_max.x || max.y < clip_min.y || min.y > clip_max.y) return;
    const uint32_t ink = ThemeColorU32(slots.ink_slot);
    const float icon_x = min.x + R(7.0f * s);
    DrawStatusIcon(draw, ImVec2(icon_x, R(centre_y - icon / 2.0f)), icon, ink, status == 1 || status == 2 ? status : 0);
    draw->AddText(font, text_size, ImVec2(icon_x + icon + R(4.0f * s), R(centre_y - text_size / 2.0f)), ink, text);
}

// One card in the cell's free area; its hit area is the card.
bool DrawCard(const VersionMatrixTableModel& model, const VersionMatrixCell& cell, const std::string& id,
              VersionMatrixRect& box) {
    const float s = model.scale;
    // At scale 1 these are 6, 80 and 15, so a card is 15 + 80 + 3 * 6 = 113 high: padding above
    // the thumbnail, below it and under the label line.
    const float pad = R(6.0f * s), thumb_h = R(80.0f * s), line = std::max(R(15.0f * s), R(12.0f * s));
    const float card_h = line + thumb_h + 3.0f * pad;
    const ImVec2 o = ImGui::GetCursorScreenPos();
    const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(o.x + w, o.y + card_h);
    draw->AddRectFilled(o, end, ThemeColorU32(kCardFill), R(8.0f * s));
    const ImVec2 t0(o.x + pad, o.y + pad);
    // The clamp keeps the right edge from falling left of the left edge when the column is
    // narrower than two paddings.
    const ImVec2 t1(o.x + pad + std::max(w - 2.0f * pad, 0.0f), o.y + pad + thumb_h);
    ImFont* font = FontOf(model);
    // Zero stands for no texture. An image is stretched over the whole thumbnail box, whatever its
    // proportions.
    if (cell.thumbnail != 0) {
        draw->AddImage(GlTextureId(cell.thumbnail), t0, t1);
    } else {
        draw->AddRectFilled(t0, t1, ThemeColorU32(kPlaceholderFill), R(4.0f * s));
        const char* message = cell.message.empty() ? "Loading..." : cell.message.c_str();
        const float size = ImGui::GetFontSize();
        const ImVec2 text = TextSizeAt(font, size, message);
        draw->AddText(font, size, ImVec2(R((t0.x + t1.x - text.x) / 2.0f), R((t0.y + t1.y - text.y) / 2.0f)),
                      ThemeColorU32(kPlaceholderInk), message);
    }
    const float label_size = R(12.0f * s);
    const float line_centre = o.y + thumb_h + 2.0f * pad + line / 2.0f;
    draw->AddText(font, label_size, ImVec2(t0.x, R(line_centre - label_size / 2.0f)), ThemeColorU32(kThemeText),
                  cell.label.c_str());
    DrawStatusChip(draw, font, s, cell.status, t1.x, line_centre);
    const float border = std::max(R(s), 1.0f);
    draw->AddRect(o, end, ThemeColorU32(cell.highlighted ? kThemeAccent : kThemeBorder), R(8.0f * s), 0,
                  cell.highlighted ? 2.0f * border : border);
    // Draw-list calls reserve no space in the layout. The invisible button laid over the finished
    // card does, and it also takes the clicks.
    ImGui::SetCursorScreenPos(o);
    // ImGui does not accept a button of zero size, hence the minimum of 1 each way.
    const bool clicked = ImGui::InvisibleButton(id.c_str(), ImVec2(std::max(w, 1.0f), std::max(card_h, 1.0f)));
    box = ItemBox();
    return clicked;
}

void DrawHeader(const VersionMatrixTableModel& model, const char* text, int ink, VersionMatrixRect& box) {
    const float size = 12.0f * model.scale;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(FontOf(model), size, at, ThemeColorU32(ink), text);
    const ImVec2 extent = TextSizeAt(FontOf(model), size, text);
    // The text was painted without an item, so this empty one reserves its area and gives ItemBox
    // something to read. The minimum of 1 keeps an empty header measurable.
    ImGui::Dummy(ImVec2(std::max(extent.x, 1.0f), std::max(extent.y, 1.0f)));
    box = ItemBox();
}

}  // namespace

std::string BoardTextFor(const std::string& word) {
    if (word == "shot") return "Shot";
    if (word == "Version Board") return "Versions";
    return word;
}

const char* VersionMatrixStatusText(int32_t status) {
    if (status == 1) return "Approved";
    if (status == 2) return "Not Approved";
    return "Pending";
}

VersionMatrixTableOut DrawVersionMatrixTable(const VersionMatrixTableModel& model, const VersionMatrixCardHook& hook,
                                             ImVec2 size) {
    VersionMatrixTableModel scaled = model;
    // Written as a negation so that NaN, which fails every comparison, also falls back to 1.
    if (!(scaled.scale > 0.0f)) scaled.scale = 1.0f;
    const float s = scaled.scale;
    VersionMatrixTableOut out;
    const int32_t columns = static_cast<int32_t>(scaled.columns.size());
    const int32_t rows = static_cast<int32_t>(scaled.rows.size());
    out.table_columns = columns + 1;
    out.first_column_width = R(160.0f * s);
    out.column_width = R(200.0f * s);
    out.cell_padding_y = R(6.0f * s);
    // Sized before any return, so a caller can index the lists by row and column even when `shown`
    // is false.
    out.column_headers.assign(static_cast<std::size_t>(columns + 1), {});
    out.row_headers.assign(static_cast<std::size_t>(rows), {});
    out.cards.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), {});
    // The loop below indexes cells without a check, so a model with too few stops here, before any
    // style is pushed.
    if (scaled.cells.size() < out.cards.size()) return out;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, out.cell_padding_y));
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV;
    const ImVec2 outer(size.x, size.y > 0.0f ? size.y : ImGui::GetContentRegionAvail().y);
    // EndTable may be called only when BeginTable gave true, so this path undoes the style push
    // and nothing else.
    if (!ImGui::BeginTable("MatrixTableHorizontal", columns + 1, flags, outer)) {
        ImGui::PopStyleVar();
        return out;
    }
    out.shown = true;
    // Keeps the header row and the shot column in place while the rest scrolls; ImGui wants this
    // set before the first row.
    ImGui::TableSetupScrollFreeze(1, 1);
    // The first column lists the shots, one a row; the departments head the others.
    const std::string corner = BoardTextFor("shot");
    ImGui::TableSetupColumn(corner.c_str(), ImGuiTableColumnFlags_WidthFixed, out.first_column_width);
    for (const std::string& name : scaled.columns)
        ImGui::TableSetupColumn(name.c_str(), ImGuiTableColumnFlags_WidthFixed, out.column_width);
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int32_t c = 0; c <= columns; ++c) {
        // False for a column scrolled out of sight, whose header rectangle then stays zero.
        if (!ImGui::TableSetColumnIndex(c)) continue;
        const char* text = c == 0 ? corner.c_str() : scaled.columns[static_cast<std::size_t>(c - 1)].c_str();
        DrawHeader(scaled, text, c == 0 ? kCornerHeaderInk : kDepartmentHeaderInk,
                   out.column_headers[static_cast<std::size_t>(c)]);
    }
    for (int32_t r = 0; r < rows; ++r) {
        ImGui::TableNextRow();
        if (ImGui::TableSetColumnIndex(0)) {
            ImGui::AlignTextToFramePadding();
            ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kDepartmentHeaderInk));
            ImGui::TextUnformatted(scaled.rows[static_cast<std::size_t>(r)].c_str());
            ImGui::PopStyleColor();
            out.row_headers[static_cast<std::size_t>(r)] = ItemBox();
        }
        for (int32_t c = 0; c < columns; ++c) {
            // Row-major index: with 3 columns, row 2 and column 1 give 2 * 3 + 1 = 7.
            const std::size_t at =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
            const VersionMatrixCell& cell = scaled.cells[at];
            // Column 0 holds the shot names, hence c + 1. A skipped cell gets no hook call and
            // leaves its rectangle zero.
            if (!cell.present || !ImGui::TableSetColumnIndex(c + 1)) continue;
            // Built from names and not indexes, so a card keeps its ImGui ID when its row or
            // column moves.
            const std::string id = "##btn_matrix_" + scaled.columns[static_cast<std::size_t>(c)] + "_" +
                                   scaled.rows[static_cast<std::size_t>(r)];
            const bool clicked = DrawCard(scaled, cell, id, out.cards[at]);
            // The card's button is still ImGui's last item here, so the hook can ask about
            // hovering or attach a popup to it.
            if (hook) hook(r, c, clicked);
        }
    }
    ImGui::EndTable();
    ImGui::PopStyleVar();
    return out;
}
