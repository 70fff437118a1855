// The Recipe tab's OUTPUTS column: one card per output, the add tile and
// the preset menu it opens.
#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "export/burnin/watermark_segments.h"
#include "export/dialogs/export_grid_rules.h"
#include "export/dialogs/recipe_tab.h"
#include "export/export_preset_groups.h"
#include "ui/interface_helpers.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/text_width_fit.h"

namespace {

// DrawAddTile opens the popup under this id and DrawAddMenu begins it, so both must run in the
// same window at the same ID stack level or the menu doesn't appear.
constexpr const char* kAddOutputPopup = "##tab_add_output";
constexpr const char* kCardPlatesText = "Watermarks are for review formats; plates stay clean";

// What one pass over the column shares between its drawing functions. It holds references to the
// caller's objects, so it must not outlive the DrawRecipeOutputs call that builds it.
struct CardFrame {
    RecipeEditor& editor;
    const RecipeTabActions& actions;
    RecipeTabLayout& layout;
    float s = 1.0f;
    // Index of the output whose close button was clicked in this pass, or -1. DrawCard only notes
    // it, because erasing inside the card loop would shift the outputs still to be drawn.
    int32_t remove = -1;
    // Scales a design unit and rounds it to a whole pixel: at scale 1.25, Px(14) is 17.5 and gives
    // 18.
    float Px(float units) const { return std::round(units * s); }
};

// Reads the rectangle of the last submitted ImGui item, so call it straight after the item it
// should record, before another one is submitted.
ControlRect CardItemBox() {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    return {{lo.x, lo.y, hi.x, hi.y}, true};
}

// A text cut with "..." so that it ends before `width`.
std::string CutToWidth(const std::string& text, float width) { return FitTextWithEllipsis(text, width, "..."); }

// The label sits at the left in a smaller font and the value ends at x1. The label is measured
// while its font is still pushed, and the value is cut to what remains less a gap: at scale 1, a
// 222 wide row with a 40 wide label leaves 174.
void DrawValueRow(ImDrawList* draw, float x0, float x1, float y, const char* label, const std::string& value, float s) {
    PushFontScaled(nullptr, 0.8f);
    draw->AddText(ImVec2(x0, y), ThemeColorU32(9), label);
    const float label_w = ImGui::CalcTextSize(label).x;
    PopFontScaled();
    const std::string shown = CutToWidth(value, x1 - x0 - label_w - std::round(8 * s));
    const float w = ImGui::CalcTextSize(shown.c_str()).x;
    draw->AddText(ImVec2(x1 - w, y - std::round(1 * s)), ThemeColorU32(7), shown.c_str());
}

// The remove button: an X on a square, rounded fill while hovered.
bool DrawCardCloseButton(float size, float s) {
    const bool clicked = ImGui::InvisibleButton("##export_close", ImVec2(size, size));
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) {
        draw->AddRectFilled(lo, hi, ThemeColorU32(3), std::round(8 * s));
        ImGui::SetTooltip("Remove Output");
    }
    const ImVec2 c((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    // Half the extent of the X. It shrinks with buttons smaller than 28 units: at scale 1 a size
    // of 22 gives 6 * 22 / 28, about 4.7, while 28 or more gives 6.
    const float d = std::round(6 * s) * std::min(size / std::round(28 * s), 1.0f);
    const float t = std::max(1.5f * s, 1.0f);
    draw->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), ThemeColorU32(9), t);
    draw->AddLine(ImVec2(c.x - d, c.y + d), ImVec2(c.x + d, c.y - d), ThemeColorU32(9), t);
    return clicked;
}

// Draws the switch, the Edit button and the summary line, and records their state in `card`. `job`
// refers into the outputs vector and is read again after the edit action, so outputs must not be
// added or removed before this returns.
void DrawWatermarkBox(CardFrame& f, int32_t index, RecipeCardLayout& card, ImVec2 at, float width) {
    ExportJob& job = f.editor.recipe.outputs[static_cast<std::size_t>(index)].job;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // DrawRecipeOutputs counts the same 58 units in its card height; change both together.
    const float height = f.Px(58);
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(3), f.Px(8));
    draw->AddRect(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(4), f.Px(8));
    card.allowed = WatermarkAllowedFor(job.format);
    card.on = job.watermark.enabled;
    const ImVec2 sw(at.x + f.Px(10), at.y + f.Px(10));
    ImGui::SetCursorScreenPos(sw);
    // A format without watermarks blocks the click but leaves the stored flag alone, so the choice
    // is still there if the format later allows one.
    ImGui::BeginDisabled(!card.allowed);
    if (ImGui::InvisibleButton("##tab_watermark_switch", ImVec2(f.Px(30), f.Px(18)))) {
        job.watermark.enabled = !job.watermark.enabled;
        card.on = job.watermark.enabled;
        f.editor.dirty = true;
    }
    ImGui::EndDisabled();
    card.toggle = CardItemBox();
    // A disabled item doesn't count as hovered by default, so the flag is needed for the tooltip
    // that explains the greyed switch.
    if (!card.allowed && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kCardPlatesText);
    // The switch looks on only when the format also allows a watermark, while card.on reports the
    // stored flag by itself.
    const bool on = card.on && card.allowed;
    const int track = !card.allowed ? 4 : on ? 11 : 6;
    const int knob = !card.allowed ? 10 : on ? 13 : 9;
    draw->AddRectFilled(sw, ImVec2(sw.x + f.Px(30), sw.y + f.Px(18)), ThemeColorU32(track), f.Px(9));
    // The knob's centre is 9 units from either end of the 30 unit track, so 9 when off and 21 when
    // on; its radius of 7 leaves a rim of 2.
    draw->AddCircleFilled(ImVec2(on ? sw.x + f.Px(21) : sw.x + f.Px(9), sw.y + f.Px(9)), f.Px(7), ThemeColorU32(knob));
    const float text_y = sw.y + (f.Px(18) - ImGui::GetFontSize()) / 2;
    draw->AddText(ImVec2(sw.x + f.Px(40), text_y), ThemeColorU32(card.allowed ? 7 : 10), "Watermark");
    // The extra 8 units put 4 of clickable padding on each side of the word, which is why the text
    // is later drawn 4 units in from the recorded box.
    const float edit_w = ImGui::CalcTextSize("Edit").x + f.Px(8);
    ImGui::SetCursorScreenPos(ImVec2(at.x + width - f.Px(10) - edit_w, text_y - f.Px(2)));
    ImGui::BeginDisabled(!card.allowed);
    // The button comes first in the condition so that it is submitted even when no action is set;
    // CardItemBox below relies on it being the last item.
    if (ImGui::InvisibleButton("##tab_watermark_edit", ImVec2(edit_w, ImGui::GetFontSize() + f.Px(4))) &&
        f.actions.edit_watermark)
        f.actions.edit_watermark(index);
    ImGui::EndDisabled();
    card.edit = CardItemBox();
    draw->AddText(ImVec2(card.edit.box[0] + f.Px(4), text_y), ThemeColorU32(card.allowed ? 11 : 10), "Edit");
    // Read after the switch has been handled, so a click shows in the text in the same frame.
    card.line = card.allowed ? WatermarkRowText(job.watermark) : "Plates stay clean";
    PushFontScaled(nullptr, 0.72f);
    draw->AddText(ImVec2(at.x + f.Px(10), at.y + f.Px(36)), ThemeColorU32(9),
                  CutToWidth(card.line, width - f.Px(20)).c_str());
    PopFontScaled();
}

// Draws one card at the cursor, adds its texts and rectangles to the layout, and leaves the cursor
// where the next card or the add tile starts. The whole card is one button, with the smaller
// controls submitted on top of it.
void DrawCard(CardFrame& f, int32_t index, float height) {
    const RecipeOutput& output = f.editor.recipe.outputs[static_cast<std::size_t>(index)];
    RecipeCardLayout card;
    card.title = RecipeOutputTitle(output);
    card.format = RecipeFormatLabel(output.job);
    card.out_space = RecipeOutSpaceText(output.job, f.editor.recipe.start_from);
    card.size = RecipeSizeLabel(output.job);
    card.burn_in = RecipeBurnInText(output.job);
    card.path = output.job.output.empty() ? "No path yet: click to set it" : output.job.output;
    card.problem = CheckRecipeOutput(output);
    card.accent = index % 3 == 0 ? 11 : index % 3 == 1 ? 45 : 44;
    const float width = f.Px(250);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Every card uses the same widget names, so the index keeps their ids apart.
    ImGui::PushID(index);
    const bool clicked = ImGui::InvisibleButton("##tab_card", ImVec2(width, height));
    // Lets the close button, switch and Edit button, submitted later inside this rectangle, take
    // the mouse from the card.
    ImGui::SetItemAllowOverlap();
    const bool hovered = ImGui::IsItemHovered();
    card.rect = CardItemBox();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(2), f.Px(10));
    draw->AddRect(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(hovered ? 9 : 6), f.Px(10));
    const float pad = f.Px(14);
    draw->AddCircleFilled(ImVec2(at.x + pad + f.Px(4), at.y + f.Px(20)), f.Px(4), ThemeColorU32(card.accent));
    PushFontScaled(nullptr, 0.85f);
    // The width left out covers the padding, the dot and the close button. At scale 1 the title
    // starts at 28 and may run to 210, and the close button starts at 218.
    draw->AddText(ImVec2(at.x + pad + f.Px(14), at.y + (f.Px(40) - ImGui::GetFontSize()) / 2), ThemeColorU32(7),
                  CutToWidth(card.title, width - pad * 2 - f.Px(14) - f.Px(26)).c_str());
    PopFontScaled();
    ImGui::SetCursorScreenPos(ImVec2(at.x + width - f.Px(10) - f.Px(22), at.y + f.Px(9)));
    if (DrawCardCloseButton(f.Px(22), f.s)) f.remove = index;
    card.remove = CardItemBox();
    draw->AddLine(ImVec2(at.x + 1, at.y + f.Px(40)), ImVec2(at.x + width - 1, at.y + f.Px(40)), ThemeColorU32(5));
    float y = at.y + f.Px(50);
    // The rows start at 50 units and each takes a line of text plus 8. The card height in
    // DrawRecipeOutputs repeats these numbers for four rows, so a row added here must be counted
    // there.
    const float row = ImGui::GetFontSize() + f.Px(8);
    for (const auto& [label, value] : {std::pair<const char*, const std::string*>{"Format", &card.format},
                                       {"Out space", &card.out_space},
                                       {"Size", &card.size},
                                       {"Burn-in", &card.burn_in}}) {
        DrawValueRow(draw, at.x + pad, at.x + width - pad, y, label, *value, f.s);
        y += row;
    }
    DrawWatermarkBox(f, index, card, ImVec2(at.x + pad, y + f.Px(4)), width - pad * 2);
    PushFontScaled(nullptr, 0.72f);
    // Placed from the bottom edge, so the path stays at the foot of a card that is taller than its
    // content. Colour 45 marks an output with a problem.
    draw->AddText(ImVec2(at.x + pad, at.y + height - pad - ImGui::GetFontSize()),
                  ThemeColorU32(card.problem.empty() ? 9 : 45), CutToWidth(card.path, width - pad * 2).c_str());
    PopFontScaled();
    ImGui::PopID();
    if (hovered && !ImGui::IsAnyItemHovered() && !card.problem.empty()) ImGui::SetTooltip("%s", card.problem.c_str());
    if (clicked && f.actions.open_output) f.actions.open_output(index);
    f.layout.cards.push_back(std::move(card));
    ImGui::SetCursorScreenPos(ImVec2(at.x + width + f.Px(12), at.y));
}

void DrawAddMenu(CardFrame& f, const RecipeTabModel& model) {
    if (!ImGui::BeginPopup(kAddOutputPopup)) return;
    // Filled in the order of model.presets, so that the group indices can be used on that list
    // below.
    std::vector<ExportPresetEntry> entries;
    for (const RecipePresetEntry& preset : model.presets)
        entries.push_back({ExportPreset{preset.name, preset.job}, preset.user});
    for (const ExportPresetGroup& group : GroupExportPresets(entries)) {
        ImGui::TextDisabled("%s", group.name.c_str());
        for (const int32_t index : group.indices) {
            const RecipePresetEntry& preset = model.presets[static_cast<std::size_t>(index)];
            // The part after ## is not shown but goes into the id, so presets with different names
            // stay distinct even if their labels match.
            const bool chosen = ImGui::Selectable((ExportPresetLabel(preset.name) + "##" + preset.name).c_str());
            f.layout.add_menu.push_back({preset.name, CardItemBox()});
            if (chosen) {
                // The menu runs after the card loop, so growing the vector can't invalidate a
                // reference a card is using. The new output gets its card on the next frame.
                f.editor.recipe.outputs.push_back(RecipeOutputFromPreset(preset.name, preset.job));
                f.editor.dirty = true;
            }
        }
    }
    ImGui::EndPopup();
}

void DrawAddTile(CardFrame& f, float height) {
    const float width = f.Px(170);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("Add Output##tab_add", ImVec2(width, height))) ImGui::OpenPopup(kAddOutputPopup);
    const bool hovered = ImGui::IsItemHovered();
    f.layout.add_card = CardItemBox();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t line = ThemeColorU32(hovered ? 9 : 6);
    const float dash = f.Px(6), t = std::max(f.s, 1.0f);
    const ImVec2 a = at, b(at.x + width, at.y), c(at.x + width, at.y + height), d(at.x, at.y + height);
    DrawDashedLine(draw, dash, line, t, a, b);
    DrawDashedLine(draw, dash, line, t, b, c);
    DrawDashedLine(draw, dash, line, t, c, d);
    DrawDashedLine(draw, dash, line, t, d, a);
    const uint32_t ink = ThemeColorU32(hovered ? 7 : 9);
    // The plus sign is centred 18 units above the middle of the tile to leave room for the two
    // lines of text under it.
    const ImVec2 mid(at.x + width / 2, at.y + height / 2 - f.Px(18));
    draw->AddLine(ImVec2(mid.x - f.Px(8), mid.y), ImVec2(mid.x + f.Px(8), mid.y), ink, f.Px(2));
    draw->AddLine(ImVec2(mid.x, mid.y - f.Px(8)), ImVec2(mid.x, mid.y + f.Px(8)), ink, f.Px(2));
    PushFontScaled(nullptr, 0.85f);
    const float add_w = ImGui::CalcTextSize("Add Output").x;
    draw->AddText(ImVec2(mid.x - add_w / 2, mid.y + f.Px(16)), ink, "Add Output");
    // Taken while the larger font is pushed, because the second line is placed below this one
    // after that font is gone.
    const float line_h = ImGui::GetFontSize();
    PopFontScaled();
    PushFontScaled(nullptr, 0.72f);
    const float from_w = ImGui::CalcTextSize("from a preset").x;
    draw->AddText(ImVec2(mid.x - from_w / 2, mid.y + f.Px(20) + line_h), ThemeColorU32(9), "from a preset");
    PopFontScaled();
}

}  // namespace

void DrawRecipeOutputs(const RecipeTabModel& model, RecipeEditor& editor, const RecipeTabActions& actions,
                       RecipeTabLayout& layout, float scale) {
    CardFrame f{editor, actions, layout, scale};
    PushFontScaled(nullptr, 0.8f);
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(9));
    ImGui::TextUnformatted("OUTPUTS");
    ImGui::PopStyleColor();
    PopFontScaled();
    // The least height that holds a card: header and top gap, four value rows, the watermark box
    // with its gap, then the path line and its margins. With a 16 pixel font at scale 1 this is 50
    // + 96 + 4 + 58 + 14 + 16 + 14 = 252.
    const float content = f.Px(50) + 4 * (ImGui::GetFontSize() + f.Px(8)) + f.Px(4) + f.Px(58) + f.Px(14) +
                          ImGui::GetFontSize() + f.Px(14);
    // Room for the horizontal scrollbar is always set aside, so its appearance doesn't cover the
    // foot of the cards.
    const float visible = ImGui::GetContentRegionAvail().y - ImGui::GetStyle().ScrollbarSize;
    // Cards fill a tall panel and keep their content height in a short one: with content 252, a
    // visible height of 400 gives 400 and one of 200 gives 252.
    const float height = std::max(content, visible);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    for (int32_t i = 0; i < static_cast<int32_t>(editor.recipe.outputs.size()); ++i) DrawCard(f, i, height);
    // The tile holds only a sign and two lines: it fits the column's visible
    // height, so a short panel shows it whole while the cards scroll.
    const float tile = std::max(visible, f.Px(96));
    DrawAddTile(f, tile);
    DrawAddMenu(f, model);
    // Reserve the row so the column scrolls sideways when the cards overflow.
    ImGui::SetCursorScreenPos(start);
    // The width runs to the right edge of the add tile, the last thing in the row: two cards at
    // scale 1 give 2 * 262 + 170 = 694. With no outputs the tile alone sets the height.
    ImGui::Dummy(ImVec2(layout.add_card.box[2] - start.x, editor.recipe.outputs.empty() ? tile : height));
    // An output added from the menu goes to the end, so the noted index still names the clicked
    // card. The upper bound guards the erase in case the list has become shorter since the click.
    if (f.remove >= 0 && f.remove < static_cast<int32_t>(editor.recipe.outputs.size())) {
        editor.recipe.outputs.erase(editor.recipe.outputs.begin() + f.remove);
        editor.dirty = true;
    }
}
