/*
 * Draws a watermark settings window in immediate mode and edits a working copy held in the state,
 * which reaches the caller only through the apply callback. OpenExportWatermarkEditor fills that
 * copy and marks the window open; DrawExportWatermarkEditor then runs each frame and returns at
 * once while it is closed. The section helpers share one EditorFrame, through which they change
 * the working copy and record the controls' screen rectangles in the returned layout. Cancel,
 * Escape and Done close the window, but only Done calls apply. Positions 0 to 8 are the grid
 * cells, row by row, and 9 is tiled.
 */
#include "export/dialogs/watermark_editor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <imgui.h>

#include "export/burnin/watermark_layer.h"
#include "export/burnin/watermark_segments.h"
#include "export/dialogs/export_grid_rules.h"
#include "foundation/text.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

constexpr const char* kEditorPlatesText = "Watermarks are for review formats; plates stay clean";
constexpr const char* kCellNames[9] = {"Top Left",     "Top Center",  "Top Right",     "Middle Left", "Center",
                                       "Middle Right", "Bottom Left", "Bottom Center", "Bottom Right"};
constexpr float kPreviewHeight = 170.0f;

// Lives for one draw call. It holds references to the caller's state and view and to a local
// layout, so it must not be kept.
struct EditorFrame {
    ExportWatermarkEditorState& state;
    const ExportWatermarkEditorView& view;
    ExportWatermarkEditorLayout& layout;
    float s = 1.0f;
    // Rounds to whole pixels after scaling: 5 units at scale 1.5 are 7.5, which becomes 8.
    float Px(float units) const { return std::round(units * s); }
};

// Reads ImGui's last item, so it must be called right after the control it measures and before
// another item is submitted.
ControlRect EditorItemBox() {
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    return {{lo.x, lo.y, hi.x, hi.y}, true};
}

// Keeps the preview, the slider and the readout in agreement: a stored 5 is shown as 10
// everywhere, while the stored value itself stays 5 until the slider moves.
int32_t ShownOpacity(int32_t opacity) { return std::clamp(opacity, 10, 100); }

// The header's switch; true when clicked.
bool DrawEditorSwitch(EditorFrame& f, ImVec2 at) {
    ImGui::SetCursorScreenPos(at);
    ImGui::BeginDisabled(!f.state.allowed);
    const bool clicked = ImGui::InvisibleButton("##watermark_switch", ImVec2(f.Px(34), f.Px(20)));
    ImGui::EndDisabled();
    f.layout.toggle = EditorItemBox();
    // ImGui reports a disabled item as not hovered unless this flag is given, and the tooltip is
    // wanted exactly when the switch is disabled.
    if (!f.state.allowed && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", kEditorPlatesText);
    const bool on = f.state.watermark.enabled;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // A format that does not allow watermarks takes precedence over the on and off colours.
    const int track = !f.state.allowed ? 4 : on ? 11 : 6;
    const int knob = !f.state.allowed ? 10 : on ? 13 : 9;
    draw->AddRectFilled(at, ImVec2(at.x + f.Px(34), at.y + f.Px(20)), ThemeColorU32(track), f.Px(10));
    // The knob is inset 2 units in a 20-unit track, so its radius is 8 at scale 1. Its centre lies
    // 10 units from the left edge when off and 24 when on.
    const float r = f.Px(10) - f.Px(2);
    draw->AddCircleFilled(ImVec2(on ? at.x + f.Px(34) - f.Px(2) - r : at.x + f.Px(2) + r, at.y + f.Px(10)), r,
                          ThemeColorU32(knob));
    return clicked;
}

void DrawPreview(EditorFrame& f, float width) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = f.Px(kPreviewHeight);
    // The dummy item reserves the space and moves the cursor on; the frame and its text are then
    // painted over it through the draw list, which does not affect layout.
    ImGui::Dummy(ImVec2(width, height));
    f.layout.preview = EditorItemBox();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(3), f.Px(8));
    PushFontScaled(nullptr, 0.75f);
    const ImVec2 label = ImGui::CalcTextSize("frame preview");
    draw->AddText(ImVec2(at.x + (width - label.x) / 2, at.y + (height - label.y) / 2), ThemeColorU32(10),
                  "frame preview");
    PopFontScaled();
    const ExportWatermark& mark = f.state.watermark;
    // The text is resolved before the enabled check, so the layout reports it even when the
    // watermark is off and no marks are drawn.
    f.layout.preview_text = ExportWatermarkText(mark.text, f.view.preview);
    if (!mark.enabled || f.layout.preview_text.empty()) return;
    // Size is a percentage of the frame height, with a floor of 11 pixels to stay readable. At
    // scale 1 a size of 5 gives 8.5 pixels and is raised to 11; 10 gives 17.
    const float size = std::max(ClampExportWatermarkSize(mark.size) * height / 100.0f, 11.0f);
    ImFont* font = ImGui::GetFont();
    const ImVec2 text = font->CalcTextSizeA(size, 1e9f, 0.0f, f.layout.preview_text.c_str());
    const float op = static_cast<float>(ShownOpacity(mark.opacity)) / 100.0f;
    const ImVec4 clip(at.x, at.y, at.x + width, at.y + height);
    for (const WatermarkBox& box :
         WatermarkAnchors(static_cast<int32_t>(width), static_cast<int32_t>(height), text.x, size, mark.position)) {
        // The anchors are relative to the frame, so the preview's screen corner is added.
        const ImVec2 p(at.x + box.x, at.y + box.y);
        // The shadow goes first, one pixel down and right, so the text lies on top of it. Both are
        // clipped to the frame.
        draw->AddText(font, size, ImVec2(p.x + 1, p.y + 1), ThemeStyleColorU32(0, op * 0.6f),
                      f.layout.preview_text.c_str(), nullptr, 0.0f, &clip);
        draw->AddText(font, size, p, ThemeStyleColorU32(7, op), f.layout.preview_text.c_str(), nullptr, 0.0f, &clip);
        const float x0 = std::max(p.x, clip.x), y0 = std::max(p.y, clip.y);
        const float x1 = std::min(p.x + box.width, clip.z), y1 = std::min(p.y + box.height, clip.w);
        // Every box adds an entry, cut to the visible part. A box wholly outside the frame adds a
        // default rectangle, which keeps marks in step with the anchors.
        f.layout.marks.push_back(x1 > x0 && y1 > y0 ? ControlRect{{x0, y0, x1, y1}, true} : ControlRect{});
    }
}

void DrawTextAndTokens(EditorFrame& f, float width) {
    ExportWatermark& mark = f.state.watermark;
    // ImGui adds item spacing after the dummy, so the spacing is taken off its height to make the
    // two together 10 units.
    ImGui::Dummy(ImVec2(1, f.Px(10) - ImGui::GetStyle().ItemSpacing.y));
    DrawHintText("Text");
    // The buffer is refilled from the working copy each frame and holds 511 bytes plus the
    // terminator. Text is written back only when the field reports an edit, so merely showing a
    // longer text does not shorten it.
    std::array<char, 512> buffer{};
    CopyTextToBufferAtCharacter(mark.text, buffer.data(), buffer.size());
    PushFontScaled(nullptr, 0.85f);
    PushPillButtonStyle(f.Px(36), f.s);
    ImGui::SetNextItemWidth(width);
    if (ImGui::InputTextWithHint("##watermark_text", "{recipient} \xC2\xB7 {date} \xC2\xB7 CONFIDENTIAL", buffer.data(),
                                 buffer.size()))
        mark.text = buffer.data();
    PopPillButtonStyle();
    PopFontScaled();
    f.layout.text_field = EditorItemBox();
    ImGui::Dummy(ImVec2(1, f.Px(2) - ImGui::GetStyle().ItemSpacing.y));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float right = ImGui::GetCursorScreenPos().x + width;
    bool first = true;
    for (const std::string& name : ExportWatermarkTokenNames()) {
        const ImVec2 size = TagPillSize(name, f.s, -1);
        // A chip that would pass the text field's right edge starts a new line.
        if (!first) {
            // The cursor is first put beside the previous chip to test the fit, then sent to a new
            // line if the chip is too wide. The first chip skips this because it has nothing to
            // sit beside.
            ImGui::SameLine(0, f.Px(4));
            if (ImGui::GetCursorScreenPos().x + size.x > right) ImGui::NewLine();
        }
        first = false;
        const bool clicked = ImGui::InvisibleButton(("##watermark_token_" + name).c_str(), size);
        const ControlRect rect = EditorItemBox();
        // Painted after the button is submitted, because the fill depends on whether that same
        // item is hovered.
        DrawTagPill(draw, ImVec2(rect.box[0], rect.box[1]), name,
                    ThemeColorWithAlpha(11, ImGui::IsItemHovered() ? 0.28f : 0.16f), ThemeColorU32(11), f.s, -1);
        f.layout.tokens.push_back({name, rect});
        if (clicked) mark.text = AppendWatermarkToken(mark.text, name);
    }
    ImGui::Dummy(ImVec2(1, f.Px(8) - ImGui::GetStyle().ItemSpacing.y));
    PushFontScaled(nullptr, 0.78f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The wrap position is in window coordinates, hence GetCursorPosX and not the screen position
    // used for the chips.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextUnformatted(
        "Tokens: recipient, date, time, clip, version, session, studio. The recipient is asked when the export "
        "starts.");
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    PopFontScaled();
}

void DrawPositionColumn(EditorFrame& f, float column) {
    ExportWatermark& mark = f.state.watermark;
    DrawHintText("Position");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 grid = ImGui::GetCursorScreenPos();
    // Three cells and two gaps share 132 units: at scale 1, (132 - 8) / 3 is floored to 41 pixels,
    // so the grid never exceeds its width.
    const float cell_w = std::floor((f.Px(132) - 2 * f.Px(4)) / 3), cell_h = f.Px(30), gap = f.Px(4);
    for (int i = 0; i < 9; ++i) {
        // The remainder gives the column and the quotient the row: cell 5 is column 2, row 1,
        // "Middle Right". kCellNames must keep this order.
        const ImVec2 at(grid.x + (i % 3) * (cell_w + gap), grid.y + (i / 3) * (cell_h + gap));
        ImGui::SetCursorScreenPos(at);
        ImGui::PushID(i);
        // The pushed index gives the nine equal labels separate IDs. Choosing a cell also leaves
        // tiled, since both use the one position field.
        if (ImGui::InvisibleButton("##watermark_cell", ImVec2(cell_w, cell_h))) mark.position = i;
        ImGui::PopID();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kCellNames[i]);
        f.layout.cells.push_back(EditorItemBox());
        const bool chosen = mark.position == i;
        const ImVec2 end(at.x + cell_w, at.y + cell_h);
        draw->AddRectFilled(at, end, chosen ? ThemeColorWithAlpha(11, 0.3f) : ThemeColorU32(3), f.Px(5));
        draw->AddRect(at, end, ThemeColorU32(chosen ? 11 : 6), f.Px(5), 0, std::max(f.s, 1.0f));
    }
    // Moves below the whole grid: 3 rows of 30, 2 gaps of 4 and 6 more units, 104 pixels at scale
    // 1.
    ImGui::SetCursorScreenPos(ImVec2(grid.x, grid.y + 3 * cell_h + 2 * gap + f.Px(6)));
    PushFontScaled(nullptr, 0.8f);
    const char* tiled_text = "or Tiled, across the whole frame";
    const ImVec2 text = ImGui::CalcTextSize(tiled_text);
    // The button is capped at the column width; the clip rectangle below cuts the text to match.
    const ImVec2 size(std::min(text.x + f.Px(16), column), text.y + f.Px(10));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##watermark_tiled", size)) mark.position = ToggledTiledPosition(mark.position);
    f.layout.tiled = EditorItemBox();
    // Read after the click is handled, so the highlight changes in the same frame.
    const bool tiled = mark.position == 9;
    if (tiled) {
        draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ThemeColorWithAlpha(11, 0.3f), f.Px(5));
        draw->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), ThemeColorU32(11), f.Px(5));
    }
    const ImVec4 clip(at.x, at.y, at.x + size.x, at.y + size.y);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(at.x + f.Px(8), at.y + f.Px(5)),
                  ThemeColorU32(tiled ? 7 : 9), tiled_text, nullptr, 0.0f, &clip);
    PopFontScaled();
}

// A hint-text label with its value right-aligned to the column, smaller.
void LabelWithValueRight(const char* label, const std::string& value, float column) {
    // The left edge is taken before the label moves the cursor. The value is measured after the
    // smaller font is pushed, or its right edge would miss the column.
    const float x = ImGui::GetCursorPosX();
    DrawHintText(label);
    ImGui::SameLine();
    PushFontScaled(nullptr, 0.8f);
    ImGui::SetCursorPosX(x + column - ImGui::CalcTextSize(value.c_str()).x);
    ImGui::TextUnformatted(value.c_str());
    PopFontScaled();
}

void DrawSlidersColumn(EditorFrame& f, float column) {
    ExportWatermark& mark = f.state.watermark;
    // The readout is made before the slider runs, so a drag appears in it on the next frame.
    f.layout.opacity_text = WatermarkOpacityText(mark.opacity);
    LabelWithValueRight("Opacity", f.layout.opacity_text, column);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, ThemeColorU32(11));
    ImGui::SetNextItemWidth(column);
    int opacity = ShownOpacity(mark.opacity);
    // Clamped again because ImGui sliders accept typed values outside their limits unless told to
    // clamp.
    if (ImGui::SliderInt("##watermark_opacity", &opacity, 10, 100, "")) mark.opacity = std::clamp(opacity, 10, 100);
    f.layout.opacity = EditorItemBox();
    ImGui::Dummy(ImVec2(1, f.Px(6) - ImGui::GetStyle().ItemSpacing.y));
    f.layout.size_text = WatermarkSizeText(mark.size);
    LabelWithValueRight("Size", f.layout.size_text, column);
    ImGui::SetNextItemWidth(column);
    float size = ClampExportWatermarkSize(mark.size);
    // The slider works on a clamped copy; the stored size changes only on an edit, and then to a
    // half-percent step.
    if (ImGui::SliderFloat("##watermark_size", &size, 1.0f, 20.0f, "")) mark.size = SnapWatermarkSize(size);
    f.layout.size = EditorItemBox();
    ImGui::PopStyleColor();
}

void DrawForensicCard(EditorFrame& f, float width) {
    ImGui::Dummy(ImVec2(1, f.Px(12) - ImGui::GetStyle().ItemSpacing.y));
    const float line85 = ImGui::GetFontSize() * 0.85f, line80 = ImGui::GetFontSize() * 0.8f;
    // The taller of the two text lines and the 20-unit switch sets the height, plus 10 units above
    // and below.
    const float height = std::max(f.Px(2) + line85 + line80, f.Px(20)) + f.Px(20);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The card is one disabled item, there for its rectangle and tooltip. Its switch is only
    // painted and changes nothing in the working copy.
    ImGui::BeginDisabled(true);
    ImGui::InvisibleButton("##watermark_forensic", ImVec2(width, height));
    ImGui::EndDisabled();
    f.layout.forensic = EditorItemBox();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Coming soon: it has no effect on the export yet.");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(3), f.Px(8));
    draw->AddRect(at, ImVec2(at.x + width, at.y + height), ThemeColorU32(4), f.Px(8));
    const ImVec2 sw(at.x + f.Px(12), at.y + f.Px(11));
    draw->AddRectFilled(sw, ImVec2(sw.x + f.Px(34), sw.y + f.Px(20)), ThemeColorU32(6), f.Px(10));
    draw->AddCircleFilled(ImVec2(sw.x + f.Px(10), sw.y + f.Px(10)), f.Px(8), ThemeColorU32(10));
    ImFont* font = ImGui::GetFont();
    const float title_x = sw.x + f.Px(34) + f.Px(10);
    draw->AddText(font, line85, ImVec2(title_x, at.y + f.Px(10)), ThemeColorU32(9), "Forensic watermark");
    const float title_w = font->CalcTextSizeA(line85, 1e9f, 0.0f, "Forensic watermark").x;
    const float badge = ImGui::GetFontSize() * 0.72f;
    const ImVec2 badge_text = font->CalcTextSizeA(badge, 1e9f, 0.0f, "coming soon");
    const ImVec2 b0(title_x + title_w + f.Px(8), at.y + f.Px(10));
    draw->AddRectFilled(b0, ImVec2(b0.x + badge_text.x + f.Px(12), b0.y + badge_text.y + f.Px(2)), ThemeColorU32(6),
                        badge_text.y);
    draw->AddText(font, badge, ImVec2(b0.x + f.Px(6), b0.y + f.Px(1)), ThemeColorU32(8), "coming soon");
    draw->AddText(font, line80, ImVec2(title_x, at.y + f.Px(12) + line85), ThemeColorU32(10),
                  "An invisible mark that identifies this file if it leaks.");
}

void DrawBody(EditorFrame& f, float height) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(f.Px(18), f.Px(16)));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
    // ImGui reads a child height of zero or less as relative to the remaining space, so it is kept
    // at 1 or more. The padding flag is needed because a borderless child otherwise ignores the
    // window padding.
    if (ImGui::BeginChild("##watermark_body", ImVec2(0, std::max(height, 1.0f)), false,
                          ImGuiWindowFlags_AlwaysUseWindowPadding)) {
        ImGui::BeginDisabled(!f.state.allowed);
        const float width = ImGui::GetContentRegionAvail().x;
        DrawPreview(f, width);
        DrawTextAndTokens(f, width);
        ImGui::Dummy(ImVec2(1, f.Px(10) - ImGui::GetStyle().ItemSpacing.y));
        const float column = std::floor((width - f.Px(18)) / 2);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        // Grouping makes the column a single item, so the rectangle read after EndGroup gives the
        // bottom of all its controls.
        ImGui::BeginGroup();
        DrawPositionColumn(f, column);
        ImGui::EndGroup();
        const float left_bottom = ImGui::GetItemRectMax().y;
        ImGui::SetCursorScreenPos(ImVec2(top.x + column + f.Px(18), top.y));
        ImGui::BeginGroup();
        DrawSlidersColumn(f, column);
        ImGui::EndGroup();
        // The next row starts below the taller of the two columns.
        ImGui::SetCursorScreenPos(ImVec2(top.x, std::max(left_bottom, ImGui::GetItemRectMax().y)));
        DrawForensicCard(f, width);
        ImGui::EndDisabled();
    }
    // EndChild must run even when BeginChild returns false.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
}

}  // namespace

// Replaces any earlier working copy, so edits left by a cancelled session do not come back. The
// job itself is not changed.
void OpenExportWatermarkEditor(ExportWatermarkEditorState& state, const ExportJob& job, const std::string& title,
                               int32_t output_index) {
    state.watermark = job.watermark;
    state.title = title;
    state.allowed = WatermarkAllowedFor(job.format);
    state.placed = false;
    state.output_index = output_index;
    state.open = true;
}

WatermarkEditorGeometry WatermarkEditorGeometryFor(const std::array<float, 4>& viewport, float scale) {
    const float s = scale > 0 ? scale : 1.0f;
    const auto px = [s](float units) { return std::round(units * s); };
    WatermarkEditorGeometry g;
    const float margin = px(16);
    // At scale 1 a work area 1920 wide gives 540, and one 400 wide gives 368 after the two
    // margins. Below 272 the width stays at 240.
    g.width = std::min(std::max(viewport[2] - 2 * margin, px(240)), px(540));
    // The minimum of 168 units leaves room for the header, the footer and a strip of body.
    g.height = std::floor(std::max(std::min(viewport[3] - 2 * margin, px(730)), px(60) + px(58) + px(50)));
    g.x = std::round((viewport[2] - g.width) / 2 + viewport[0]);
    // Centred, but never higher than one margin below the top of the work area, so the header
    // stays within reach.
    g.y = std::round(std::max((viewport[3] - g.height) / 2, margin) + viewport[1]);
    return g;
}

// The name comes without braces: "Draft" and "date" give "Draft {date}".
std::string AppendWatermarkToken(const std::string& text, const std::string& name) {
    const bool blank = !text.empty() && text.back() != ' ';
    return text + (blank ? " " : "") + "{" + name + "}";
}

// The earlier cell is not remembered: going from 3 to tiled and back ends at 8.
int32_t ToggledTiledPosition(int32_t position) { return position == 9 ? 8 : 9; }

// Doubling, rounding and halving gives half steps: 4.3 becomes 8.6, then 9, then 4.5.
float SnapWatermarkSize(float value) { return std::round(2.0f * ClampExportWatermarkSize(value)) / 2.0f; }

std::string WatermarkOpacityText(int32_t opacity) { return std::to_string(ShownOpacity(opacity)) + " %"; }

ExportWatermarkEditorLayout DrawExportWatermarkEditor(ExportWatermarkEditorState& state,
                                                      const ExportWatermarkEditorView& view,
                                                      const std::function<void(const ExportWatermark&)>& apply) {
    ExportWatermarkEditorLayout layout;
    if (!state.open) return layout;
    EditorFrame f{state, view, layout, view.scale > 0 ? view.scale : 1.0f};
    const WatermarkEditorGeometry g = WatermarkEditorGeometryFor(view.viewport, view.scale);
    // The position is set only on the first frame after opening, so the user can move the window.
    // The size is set each frame and follows changes in scale or work area.
    if (!state.placed) {
        ImGui::SetNextWindowPos(ImVec2(g.x, g.y));
        ImGui::SetNextWindowFocus();
        state.placed = true;
    }
    ImGui::SetNextWindowSize(ImVec2(g.width, g.height));
    // This changes the working copy, so Done on such a format hands back a watermark that is off.
    if (!state.allowed) state.watermark.enabled = false;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, f.Px(12));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, std::max(f.s, 1.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    bool close = false;
    if (ImGui::Begin("Watermark##export_watermark_editor", nullptr, flags)) {
        // Begin has already used these three values. They are popped in both branches before any
        // content, so child windows and tooltips do not inherit them.
        ImGui::PopStyleVar(3);
        layout.drawn = true;
        const ImVec2 at = ImGui::GetWindowPos();
        const float width = ImGui::GetWindowWidth(), height = ImGui::GetWindowHeight();
        layout.window = {{at.x, at.y, at.x + width, at.y + height}, true};
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const float header = f.Px(50), footer = f.Px(58);
        PushFontScaled(nullptr, 0.9f);
        const std::string title = "Watermark \xC2\xB7 " + state.title;
        // The clip ends short of the switch, so a long title is cut off there.
        const ImVec4 clip(at.x + f.Px(18), at.y, at.x + width - f.Px(36) - f.Px(50), at.y + header);
        draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                      ImVec2(at.x + f.Px(18), at.y + (header - ImGui::GetFontSize()) / 2), ThemeColorU32(7),
                      title.c_str(), nullptr, 0.0f, &clip);
        PopFontScaled();
        // Handled before the body is drawn, so the preview shows the new state in the same frame.
        if (DrawEditorSwitch(f, ImVec2(at.x + width - f.Px(18) - f.Px(34), at.y + (header - f.Px(20)) / 2)))
            state.watermark.enabled = !state.watermark.enabled;
        draw->AddLine(ImVec2(at.x, at.y + header), ImVec2(at.x + width, at.y + header), ThemeColorU32(5));
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + header + 1));
        // The body takes what the header, its one-pixel line and the footer leave: 730 - 50 - 58 -
        // 1 is 621 pixels at scale 1.
        DrawBody(f, height - header - footer - 1);
        const float foot = at.y + height - footer;
        draw->AddLine(ImVec2(at.x, foot), ImVec2(at.x + width, foot), ThemeColorU32(5));
        PushFontScaled(nullptr, 0.85f);
        // Both widths are needed before either button is drawn, because the pair is laid out from
        // the right edge.
        const float done_w = f.Px(32) + ImGui::CalcTextSize("Done").x;
        PopFontScaled();
        const float cancel_w = f.Px(28) + ImGui::CalcTextSize("Cancel").x;
        const float button_y = foot + (footer - f.Px(34)) / 2;
        ImGui::SetCursorScreenPos(ImVec2(at.x + width - f.Px(18) - done_w - f.Px(10) - cancel_w, button_y));
        if (OutlineToggleButton("Cancel##watermark_cancel", ImVec2(cancel_w, f.Px(34)), false)) close = true;
        layout.cancel = EditorItemBox();
        ImGui::SetCursorScreenPos(ImVec2(at.x + width - f.Px(18) - done_w, button_y));
        if (PrimaryButton("Done##watermark_done", ImVec2(done_w, f.Px(34)))) {
            // Calling an empty std::function throws, so a caller may pass none; the window still
            // closes.
            if (apply) apply(state.watermark);
            close = true;
        }
        layout.done = EditorItemBox();
        if (EscapeClosesFocusedWindow()) close = true;
    } else {
        ImGui::PopStyleVar(3);
    }
    // End must be called whatever Begin returned.
    ImGui::End();
    // Closing waits until the frame is finished, so the layout returned for that frame is still
    // complete.
    if (close) state.open = false;
    return layout;
}
