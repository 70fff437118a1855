// The grid's switches: burn-in, paint-overs, GPU decode and decode at the
// output size as framed toggle cards, and the watermark, as a recipe output's
// switch with its editor or as the Export window's own controls.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <imgui.h>

#include "export/burnin/watermark_record.h"
#include "export/burnin/watermark_segments.h"
#include "export/dialogs/export_grid_parts.h"
#include "ui/toolkit/switch_drawing.h"
#include "ui/toolkit/themed_buttons.h"

using namespace export_grid;

namespace {

// A theme slot, not a colour. The card is filled with it and DrawSwitch is given the same slot's
// colour, so a change here reaches both.
constexpr int kCardFill = 3;

// A framed switch with a title and a one-line subtitle; the whole card toggles.
bool ToggleCard(const char* id, const char* title, const std::string& subtitle, bool& value, float width, float s,
                bool enabled = true) {
    // Read before the button is submitted, since an item moves the cursor on: the frame, the texts
    // and the switch are placed from this corner.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float line = ImGui::GetTextLineHeight();
    const ImVec2 size(width, line * 2 + 20 * s);
    // A disabled button reports no click, so a card drawn with enabled false cannot change value.
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::InvisibleButton(id, size);
    ImGui::EndDisabled();
    // Flipped before the drawing below, so the switch shows its new state in the frame of the
    // click.
    if (clicked) value = !value;
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, ThemeColorU32(kCardFill), 8 * s);
    draw->AddRect(at, end, ThemeColorU32(hovered && enabled ? 9 : 4), 8 * s);
    const uint32_t text = ThemeColorU32(enabled ? 7 : 10);
    draw->AddText(ImVec2(at.x + 12 * s, at.y + 8 * s), text, title);
    // The wrap width leaves 70 scaled pixels of the card for the switch and the margins.
    draw->AddText(nullptr, ImGui::GetFontSize() * 0.8f, ImVec2(at.x + 12 * s, at.y + 10 * s + line),
                  ThemeColorU32(enabled ? 8 : 10), subtitle.c_str(), nullptr, width - 70 * s);
    // The switch itself at the right end.
    const ImVec2 switch_size = SwitchSize(s);
    const ImVec2 switch_at(std::round(end.x - 12 * s - switch_size.x), std::round(at.y + (size.y - switch_size.y) / 2));
    DrawSwitch(draw, switch_at, s, value, hovered, enabled, ThemeColorU32(kCardFill));
    return clicked;
}

}  // namespace

// Two rows of two cards. At scale 1 and a width of 701, half is floor((701 - 24) / 2) = 338, so a
// pair with its gap takes 700 and stays inside the grid.
void export_grid::DrawToggles(Grid& g) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    const float gap = 24 * g.s, half = std::floor((g.width - gap) / 2);
    const auto toggle = [&](const char* id, const char* title, const char* subtitle, bool& value, const char* key,
                            const char* tooltip) {
        ToggleCard(id, title, subtitle, value, half, g.s);
        if (tooltip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
        // LastItem has to follow the card: another item submitted to the row in between would be
        // recorded under this key instead.
        out.toggles.push_back({key, LastItem(), title});
    };
    toggle("##export_burn_in", "Burn-in", "The Info Bar: clip, version, frame, timecode, status", job.burn_in,
           "burn_in", "Preferences > Info Bar & Burn-in sets the six slots and their {tokens}.");
    ImGui::SameLine(0, gap);
    toggle("##export_paint_overs", "Paint-overs", "Flatten the review annotations into the frames", job.annotations,
           "annotations", nullptr);
    ImGui::Dummy(ImVec2(0, 4 * g.s));
    toggle("##export_gpu_decode", "GPU decode", "RED debayer and video decode on the graphics card", job.hardware,
           "hardware", nullptr);
    ImGui::SameLine(0, gap);
    toggle("##export_smart_tier", "Decode at the output size",
           "RAW and video sources decode at the tier the size needs", job.smart_tier, "smart_tier",
           "When the export is smaller than the clip, decode at 1/2, 1/4 or 1/8 instead of full size, then resize.\n"
           "An 8K RAW to 1920-wide JPGs debayers at 2048 wide: several times faster, same output.");
    ImGui::Dummy(ImVec2(0, 6 * g.s));
}

void export_grid::DrawRecipeWatermarkRow(Grid& g) {
    ExportJob& job = g.form.job;
    ExportGridLayout& out = g.layout.grid;
    out.watermark_row = true;
    out.watermark_allowed = WatermarkAllowedFor(job.format);
    // Written to the job, not just shown: a format that may not carry a watermark turns it off,
    // and going back to a movie leaves it off until it is clicked again. This comes before
    // WatermarkRowLine and the card so that both read the changed job.
    if (!out.watermark_allowed) job.watermark.enabled = false;
    out.watermark_line = WatermarkRowLine(job);
    FontShare small(0.85f);
    // Measured after the small font is set, as the button's label is drawn in it. The card gets
    // the rest of the width, but at least 80 scaled pixels.
    const float edit_w = ImGui::CalcTextSize("Edit...").x + 24 * g.s;
    const float card_w = std::max(g.width - edit_w - 12 * g.s, 80 * g.s);
    const float top = ImGui::GetCursorPosY();
    ToggleCard("##export_watermark", "Watermark", out.watermark_line, job.watermark.enabled, card_w, g.s,
               out.watermark_allowed);
    // The plain hover test is false for a disabled item, and the disabled card is the one that
    // needs this explanation.
    if (!out.watermark_allowed && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kPlatesStayClean);
    out.watermark_toggle = LastItem();
    const float card_h = out.watermark_toggle.box[3] - out.watermark_toggle.box[1];
    ImGui::SameLine(0, 12 * g.s);
    // Centres the button on the taller card: with a card 48 high at scale 1, it starts (48 - 28) /
    // 2 = 10 below the top.
    ImGui::SetCursorPosY(top + (card_h - 28 * g.s) / 2);
    ImGui::BeginDisabled(!out.watermark_allowed);
    if (OutlineToggleButton("Edit...##export_watermark_edit", ImVec2(edit_w, 28 * g.s), false) &&
        g.hooks.edit_watermark)
        g.hooks.edit_watermark(g.form);
    ImGui::EndDisabled();
    out.watermark_edit = LastItem();
    // Read after the card, so a click in this frame is already counted.
    out.watermark_on = job.watermark.enabled;
    // The button was moved down from the row's top, so the next row is placed from the card's
    // height. The empty Dummy submits an item there, which ImGui needs to count a moved cursor in
    // the content size.
    ImGui::SetCursorPosY(top + card_h + 6 * g.s);
    ImGui::Dummy(ImVec2(0, 0));
}

void export_grid::DrawExportWatermark(Grid& g) {
    ExportJob& job = g.form.job;
    ImGui::PushItemWidth(std::min(320 * g.s, g.width));
    ImGui::Checkbox("Watermark##export_watermark", &job.watermark.enabled);
    g.layout.watermark = LastItem();
    if (job.watermark.enabled) {
        // InputText edits the form's buffer; the job's text is replaced only in a frame that
        // changes that buffer.
        if (ImGui::InputText("Watermark text##export_watermark_text", g.form.watermark_text.data(),
                             g.form.watermark_text.size()))
            job.watermark.text = g.form.watermark_text.data();
        g.layout.watermark_text = LastItem();
        std::vector<const char*> places;
        std::vector<std::string> labels;
        // All labels are stored before a pointer is taken: a push_back that moves the strings
        // could leave earlier c_str pointers dangling. The combo writes the chosen index, so label
        // i must stand at index i.
        for (int32_t i = 0; i <= 9; ++i) labels.push_back(WatermarkPositionLabel(i));
        for (const std::string& label : labels) places.push_back(label.c_str());
        ImGui::Combo("Place##export_watermark_place", &job.watermark.position, places.data(),
                     static_cast<int>(places.size()));
        ImGui::SliderInt("Opacity %##export_watermark_opacity", &job.watermark.opacity, 10, 100);
        // The slider works on a clamped copy and the job is written only when it moves, so drawing
        // alone leaves a stored size as it is. The empty format leaves the number to the text
        // beside the slider.
        float size = ClampExportWatermarkSize(job.watermark.size);
        if (ImGui::SliderFloat("##export_watermark_size", &size, 1.0f, 20.0f, "", ImGuiSliderFlags_AlwaysClamp))
            job.watermark.size = ClampExportWatermarkSize(size);
        ImGui::SameLine();
        ImGui::TextUnformatted(WatermarkSizeText(job.watermark.size).c_str());
    }
    // Built after the controls so that the line includes this frame's edits; it is drawn with the
    // watermark off too.
    g.layout.watermark_row = WatermarkRowText(job.watermark);
    ImGui::TextDisabled("Watermark: %s", g.layout.watermark_row.c_str());
    ImGui::PopItemWidth();
}
