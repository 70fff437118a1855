/*
 * Draws the Essential inspector from a model and returns what the user did in an output struct.
 * DrawEssentialInspector splits the panel's height between a scroll area, the session card and the
 * footer, then draws the header, notes, earlier notes, link pill and colour card inside the scroll
 * area. Text typed in the notes and slider moves change the caller's data at once; other actions
 * are only reported for the caller to carry out. The ends of the scrolled blocks are kept from one
 * frame to the next, because the area's height must be chosen before its content is laid out.
 */
#include "ui/essential/essential_inspector_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/main_thread.h"
#include "ui/essential/flat_button.h"
#include "ui/essential/picture_fitted.h"
#include "ui/layout/title_bar_button.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/toolkit/essential_headings.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"
#include "ui/toolkit/wrapped_field_text.h"
#include "ui/toolkit/visual_field_text.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

// The least height left to the scroll area (the header, the notes box and a
// fold) for the session card to stand below it.
constexpr float kLeastScrollRoom = 180.0f;
// A block no taller than this (a fold's head and its spacing) is kept whole
// below the scroll area's edge rather than shown cut.
constexpr float kShortBlock = 48.0f;

constexpr int kPlaceholderTextSlot = 55;
constexpr int kDeleteHoverSlot = 142;
// The position in this list is what export_choice reports: 0 for HTML, 1 for CSV, 2 for PDF.
constexpr const char* kExportNames[3] = {"HTML", "CSV", "PDF"};

float Px(float pixels, float s) { return ScaledPixels(pixels, s); }

// The toolkit calls this when the typed text needs more room than the buffer it was given.
// Resizing may move the string's storage, so Buf has to be pointed at the new data; a stale
// pointer would have the toolkit write into freed memory.
int GrowNoteString(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

void DrawExportMenu(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    // EndPopup may only be called when BeginPopup returned true, hence the early return.
    if (!ImGui::BeginPopup("##essential_export")) return;
    out.export_popup_open = true;
    for (int32_t i = 0; i < 3; ++i) {
        if (ImGui::MenuItem(kExportNames[i], nullptr, false, !model.playlist_empty)) out.export_choice = i;
        // A disabled entry does not count as hovered by default; the flag lets the tooltip say why
        // it is grey.
        if (model.playlist_empty && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            SetTooltipInMainViewport("The playlist is empty");
    }
    (void)s;
    ImGui::EndPopup();
}

// The header row's right end: short of the panel window's own pin and copy
// buttons where they lie beside the row.
float HeaderRight(const ImVec2& start, float right, float row_height, float s) {
    const ImGuiWindow* root = ImGui::GetCurrentWindow()->RootWindow;
    if (root == nullptr) return right;
    const ImRect buttons = TitleButtonRect(*root, ImGui::GetStyle(), ImGui::GetFrameHeight(), 2);
    // The two overlap in height when each starts above the other's end. A row from 100 to 120 and
    // buttons from 90 to 110 do; the buttons must also begin left of the row's right end to
    // shorten it.
    const bool beside = buttons.Min.y < start.y + row_height && start.y < buttons.Max.y && buttons.Min.x < right;
    return beside ? buttons.Min.x - Px(4, s) : right;
}

void DrawHeader(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    PushFontScaled(nullptr, 0.9f);
    // Measured at the 0.9 scale the button is later drawn with, and before the title, because the
    // title gets only the width the button leaves.
    const float export_w = std::round(Px(28, s) + ImGui::CalcTextSize("Export").x);
    const float export_h = ImGui::GetFrameHeight();
    PopFontScaled();
    PushFontScaled(nullptr, 1.2f);
    const float title_size = ImGui::GetFontSize();
    // The row is as high as the taller of the title and the button, so
    // neither starts above the panel's top, where it would be cut.
    const float row_h = std::max(title_size, export_h);
    const float right = HeaderRight(start, start.x + ImGui::GetContentRegionAvail().x, row_h, s);
    const std::string title = model.title.empty() ? "No shot" : model.title;
    const float room = std::max(right - export_w - Px(8, s) - start.x, 1.0f);
    const float title_y = start.y + std::round((row_h - title_size) / 2.0f);
    DrawTextFitWidth(ImGui::GetWindowDrawList(), ImVec2(start.x, title_y), ThemeColorU32(kThemeText), title.c_str(),
                     room);
    PopFontScaled();
    // The reported rectangle covers the whole room given to the title, not the width of its text.
    out.title = {start.x, title_y, start.x + room, title_y + title_size, true};

    ImGui::SetCursorScreenPos(ImVec2(right - export_w, start.y + std::round((row_h - export_h) / 2.0f)));
    PushFontScaled(nullptr, 0.9f);
    if (DrawFlatButton("##export", "Export", ImVec2(export_w, export_h), ThemeColorU32(kThemeFieldBackground),
                       ThemeColorU32(kThemeText), ThemeColorU32(kThemeBorder), Px(6, s), true, &out.export_button)) {
        ImGui::SetNextWindowPos(ImVec2(out.export_button.min_x, out.export_button.max_y + Px(4, s)));
        ImGui::OpenPopup("##essential_export");
    }
    PopFontScaled();
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Export the notes and drawings");
    DrawExportMenu(model, out, s);

    // The title was painted straight into the draw list and the button placed by hand, so the
    // cursor is set below the row here, and the small item makes the layout count it.
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + row_h + Px(2, s)));
    ImGui::Dummy(ImVec2(1.0f, 1.0f));
    if (!model.context_line.empty()) {
        PushFontScaled(nullptr, 0.9f);
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeDimText));
        ImGui::TextUnformatted(model.context_line.c_str());
        ImGui::PopStyleColor();
        PopFontScaled();
    }
    if (!model.tracker_status.empty()) {
        PushFontScaled(nullptr, 0.85f);
        ImGui::TextDisabled("%s", model.tracker_status.c_str());
        PopFontScaled();
    }
}

void DrawNotesBox(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    const ImVec2 padding(Px(10, s), Px(8, s));
    std::string& note = *model.note;
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    // The scrollbar's width is taken off whether or not it shows, so the line breaks do not change
    // when it appears.
    const float wrap = std::max(width - 2.0f * padding.x - ImGui::GetStyle().ScrollbarSize, 1.0f);
    const float font = ImGui::GetFontSize();
    // Broken between words, and inside a long name only between its parts, as the notes cards break it.
    const std::string wrapped = WrapTextForField(note, wrap);
    const float text_h = ImGui::CalcTextSize(wrapped.c_str()).y;
    // The small subtraction absorbs float error. Text 45 high in a font of 15 gives 3; a quotient
    // of 3.001 would otherwise round up to a fourth line.
    out.notes_lines = std::max(1, static_cast<int32_t>(std::ceil(text_h / std::max(font, 1.0f) - 0.01f)));
    const float room = ImGui::GetContentRegionAvail().y;
    const float height = EssentialNotesBoxHeight(out.notes_lines, font, padding.y, room);
    // The field's id depends on the note's own id, so changing to another note gives a new field
    // and the edit in progress is not carried over.
    ImGui::PushID(model.note_editor_id.c_str());
    // Must come before the field, which handles Escape itself by restoring the text it had when
    // editing began.
    LeaveFieldKeepingTextOnEscape("##essential_notes");
    // Asked before the field runs, so this is the state left by the previous frame; IsItemActive
    // below gives the state after it. The two differ on the frame in which editing starts or ends.
    const bool editing = ImGui::GetActiveID() == ImGui::GetID("##essential_notes");
    // Taken before the text colour is replaced below, because the wrapped copy painted over the
    // field needs the normal ink.
    const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, Px(10, s));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ThemeColorU32(kThemeFieldBackground));
    ImGui::PushStyleColor(ImGuiCol_Text, FieldTextInk(editing, ink));
    constexpr ImGuiInputTextFlags kFlags = ImGuiInputTextFlags_AllowTabInput | ImGuiInputTextFlags_CallbackResize;
    const VisualField look = editing ? BeginVisualField("##essential_notes", note.c_str()) : VisualField{};
    // The size passed is capacity plus one: the string's storage also holds the closing zero. When
    // the text outgrows it, GrowNoteString enlarges the string.
    ImGui::InputTextMultiline("##essential_notes", note.data(), note.capacity() + 1, ImVec2(width, height), kFlags,
                              GrowNoteString, &note);
    EndVisualField(look, "##essential_notes", note.c_str());
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    if (ImGui::IsItemActivated()) out.notes_activated = true;
    // Key repeat is off, so holding Ctrl+V reports a single paste.
    if (ImGui::IsItemActive() && ImGui::GetIO().KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false))
        out.paste_into_notes = true;
    // The second test also reports an edit on the frame the field is left.
    if (ImGui::IsItemEdited() || ImGui::IsItemDeactivatedAfterEdit()) out.notes_edited = true;
    out.notes = LastItemRect();
    // Works out whether the text overflows the box; the half pixel keeps rounding from reporting a
    // scrollbar for text that just fits.
    out.notes_scrollbar = text_h + 2.0f * padding.y > height + 0.5f;
    if (note.empty() && !ImGui::IsItemActive()) {
        const ImVec2 inside(out.notes.min_x + padding.x, out.notes.min_y + padding.y);
        const float line = ImGui::GetFontSize();
        DrawFittedCaption(ImGui::GetWindowDrawList(), nullptr, line,
                          {inside, ImVec2(out.notes.max_x - padding.x, inside.y + line)},
                          ThemeColorU32(kPlaceholderTextSlot), "Write notes here...");
    } else if (!editing && !ImGui::IsItemActive()) {
        DrawWrappedOverLastField(note, wrapped, wrap, padding.x, padding.y, ink);
    }
    ImGui::PopID();
}

// Only paints; the clickable square is the invisible button submitted by DrawPaintOverCell. For a
// button side of 20 the disc has a radius of 8.4.
void DrawDeleteCross(const ImVec2& centre, float s, bool hot) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float button = Px(20, s);
    list->AddCircleFilled(centre, 0.42f * button, ThemeColor(kThemeDeepestBackground, 0xCC), 16);
    const float half = Px(3.5f, s);
    const float thickness = std::max(Px(1.4f, s), 1.0f);
    const uint32_t ink = ThemeColorU32(hot ? kDeleteHoverSlot : kThemeText);
    list->AddLine(ImVec2(centre.x - half, centre.y - half), ImVec2(centre.x + half, centre.y + half), ink, thickness);
    list->AddLine(ImVec2(centre.x - half, centre.y + half), ImVec2(centre.x + half, centre.y - half), ink, thickness);
}

// Submits the two invisible buttons first and paints afterwards, so the picture, the strokes and
// the cross stack in that order whatever the order of the buttons. The index must be below
// model.paint_overs.size().
void DrawPaintOverCell(const EssentialInspectorModel& model, size_t i, ImVec2 cell, float s,
                       EssentialInspectorOutput& out) {
    const EssentialPaintOver& over = model.paint_overs[i];
    const float w = Px(150, s), h = Px(84, s);
    const float label_h = std::round(ImGui::GetFontSize() * 0.78f);
    ImGui::PushID(static_cast<int>(i));
    const float button = Px(20, s);
    // The cross first: over it, the cell's own button is not hovered.
    ImGui::SetCursorScreenPos(ImVec2(cell.x + w - button, cell.y));
    if (ImGui::InvisibleButton("##del_paint_over", ImVec2(button, button))) out.delete_paint_over = over.frame;
    const bool cross_hovered = ImGui::IsItemHovered();
    const ItemRect cross_rect = LastItemRect();
    ImGui::SetCursorScreenPos(cell);
    if (ImGui::InvisibleButton("##paint_over", ImVec2(w, Px(2, s) + h + label_h))) out.seek_frame = over.frame;
    const bool cell_hovered = ImGui::IsItemHovered();
    out.paint_overs.push_back(LastItemRect());
    // Pushed together with the cell's rectangle, so the same index in both lists means the same
    // paint-over.
    out.paint_over_crosses.push_back(cross_rect);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 box_max(cell.x + w, cell.y + h);
    const FittedPicture fitted =
        DrawPictureFitted(list, cell, box_max, GlTextureId(over.picture), over.aspect, nullptr, Px(6, s));
    if (fitted.placed && model.paint_over_painter) {
        // Strokes that run past the picture are cut at the box, and intersecting with the current
        // clip keeps them inside the scroll area too.
        list->PushClipRect(cell, box_max, true);
        model.paint_over_painter(static_cast<int32_t>(i), fitted.min, fitted.max);
        list->PopClipRect();
    }
    if (cell_hovered) {
        list->AddRect(cell, box_max, ThemeColorU32(kThemeAccent), Px(6, s), 0, std::max(s, 1.0f));
        // Frames count from 0 in the model and from 1 on screen: frame 0 reads "Go to frame 1".
        SetTooltipInMainViewport("Go to frame %d", over.frame + 1);
    }
    PushFontScaled(nullptr, 0.78f);
    DrawTextFitWidth(list, ImVec2(cell.x, cell.y + h + Px(2, s)), ThemeColorU32(kThemeSecondaryText),
                     over.label.c_str(), w);
    PopFontScaled();

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool in_box = mouse.x >= cell.x && mouse.x < box_max.x && mouse.y >= cell.y && mouse.y < box_max.y;
    if (cell_hovered || cross_hovered || (ImGui::IsWindowHovered() && in_box)) {
        DrawDeleteCross(ImVec2(box_max.x - button / 2.0f, cell.y + button / 2.0f), s, cross_hovered);
        ++out.paint_over_crosses_shown;
    }
    if (cross_hovered) SetTooltipInMainViewport("Delete This Paint-Over");
    ImGui::PopID();
}

void DrawPaintOvers(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    const size_t count = model.paint_overs.size();
    ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeSecondaryText));
    if (count == 0) ImGui::TextUnformatted("No paint-overs on this shot");
    else
        ImGui::Text("%zu %s", count, count == 1 ? "paint-over on this shot" : "paint-overs on this shot");
    ImGui::PopStyleColor();
    if (count == 0) return;
    const float w = Px(150, s), h = Px(84, s), g = Px(8, s);
    // Same formula as in DrawPaintOverCell. The two must change together, or the rows no longer
    // match the height of the cells.
    const float label_h = std::round(ImGui::GetFontSize() * 0.78f);
    const float avail = ImGui::GetContentRegionAvail().x;
    // The last column needs no gap after it, so one gap is added to the width before dividing.
    // With cells of 150, gaps of 8 and 320 available, 328 / 158 gives 2 columns; a panel narrower
    // than one cell still gets 1.
    const int32_t columns = std::max(1, static_cast<int32_t>(std::floor((avail + g) / (w + g))));
    const float pitch = Px(4, s) + label_h + h + g;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    for (size_t i = 0; i < count; ++i) {
        const int32_t column = static_cast<int32_t>(i) % columns;
        const int32_t line = static_cast<int32_t>(i) / columns;
        DrawPaintOverCell(model, i, ImVec2(origin.x + column * (w + g), origin.y + line * pitch), s, out);
    }
    // Division rounded up: 5 paint-overs in 2 columns make (5 + 1) / 2 = 3 rows.
    const int32_t lines = (static_cast<int32_t>(count) + columns - 1) / columns;
    // The cells were placed by hand, so the cursor is moved to the end of the grid, less the gap
    // after the last row, and an item there lets the scroll area count the whole grid.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + lines * pitch - g));
    ImGui::Dummy(ImVec2(std::max(avail, 1.0f), 1.0f));
}

void DrawNotesCard(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    EssentialHeading("Notes");
    // DrawNotesBox dereferences the note, so nothing past this point runs without one.
    if (!model.has_shot || model.note == nullptr) {
        ImGui::TextDisabled("No shot on screen.");
        return;
    }
    if (!model.passage_text.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ThemeColorU32(kThemeAccent));
        ImGui::TextUnformatted(model.passage_text.c_str());
        ImGui::PopStyleColor();
        out.passage = LastItemRect();
        if (ImGui::IsItemHovered()) {
            SetTooltipInMainViewport("Play this passage in a loop");
            // Plain text is no button and has no press of its own, so the click is read from the
            // mouse while the text is hovered.
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) out.passage_clicked = true;
        }
    }
    DrawNotesBox(model, out, s);
    if (model.dictation_painter) model.dictation_painter(ImGui::GetContentRegionAvail().x);
    if (model.attachments_painter) {
        model.attachments_painter(ImGui::GetContentRegionAvail().x);
        ImGui::Dummy(ImVec2(1.0f, Px(4, s)));
    }
    DrawPaintOvers(model, out, s);
}

void DrawEarlierFold(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    out.earlier_label =
        (model.earlier_label.empty() ? std::string("Earlier notes") : model.earlier_label).substr(0, 39);
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    if (EssentialSectionHeader("##earlier_head", out.earlier_label.c_str(), model.earlier_open, out.earlier_head, s))
        out.earlier_toggled = true;
    // Follows the open state the model came with; a click on the head in this frame shows once the
    // caller has changed it.
    if (model.earlier_open && model.earlier_painter) model.earlier_painter(width);
}

// Draws the pill and, when the tracker is connected, the publish button beside it. Pressing the
// pill needs a connection and the right to publish; the button also needs something to send, so
// with a count of 0 the pill still answers while the button is disabled.
void DrawLinkPill(const EssentialInspectorModel& model, EssentialInspectorOutput& out, float s) {
    PushFontScaled(nullptr, 0.85f);
    const float font = ImGui::GetFontSize();
    const float height = std::round(Px(6, s) + font);
    const float dot = Px(4, s);
    const float text_w = ImGui::CalcTextSize(model.link_text.c_str()).x;
    // From left to right: 8 of margin, the dot's diameter, a gap of 6, the text and 8 of margin,
    // all scaled. The dot and text below are placed by the same figures, so change them together.
    const float width = std::round(Px(6, s) + Px(8, s) + 2.0f * dot + text_w + Px(8, s));
    const bool may_publish = model.tracker_connected && model.can_publish;
    if (ImGui::InvisibleButton("##link_pill", ImVec2(width, height)) && may_publish) out.link_pill_pressed = true;
    const bool hovered = ImGui::IsItemHovered();
    out.link_pill = LastItemRect();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 min(out.link_pill.min_x, out.link_pill.min_y);
    list->AddRectFilled(min, ImVec2(out.link_pill.max_x, out.link_pill.max_y),
                        ThemeColorU32(hovered && model.tracker_connected ? kThemeFieldHovered : kThemeFieldBackground),
                        height / 2.0f);
    list->AddCircleFilled(ImVec2(min.x + Px(8, s) + dot, min.y + height / 2.0f), dot, ThemeColorU32(kThemeGreen), 12);
    list->AddText(ImVec2(min.x + Px(8, s) + 2.0f * dot + Px(6, s), std::round(min.y + (height - font) / 2.0f)),
                  ThemeColorU32(kThemeSecondaryText), model.link_text.c_str());
    const std::string why = model.publish_hint.empty() ? "Nothing to publish" : model.publish_hint;
    if (hovered && model.tracker_connected)
        SetTooltipInMainViewport("%s", may_publish ? PublishTooltipText(model.publish_count).c_str() : why.c_str());
    if (model.tracker_connected) {
        out.publish_label = model.publish_label;
        const float button_w = std::round(2.0f * Px(10, s) + ImGui::CalcTextSize(out.publish_label.c_str()).x);
        ImGui::SameLine(0.0f, Px(8, s));
        const bool enabled = may_publish && model.publish_count > 0;
        if (DrawFlatButton("##publish_n", out.publish_label.c_str(), ImVec2(button_w, height),
                           ThemeColorU32(kThemeAccentFill), ThemeColorU32(kThemeTextOnAccent),
                           ThemeColorU32(kThemeTransparent), height / 2.0f, enabled, &out.publish))
            out.publish_pressed = true;
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            SetTooltipInMainViewport("%s",
                                     enabled ? "Send the notes, drawings and statuses not sent yet" : why.c_str());
    }
    PopFontScaled();
}

// Where each block of the scroll area ends in its content (scrolling aside),
// as last drawn: the area with the session card below it ends at a block's
// end, so no block shows cut at its bottom edge until the user scrolls.
struct ScrollBlockEnds {
    // Room for six ends; DrawEssentialInspector marks at most four in a frame, and Mark ignores
    // any past the sixth.
    std::array<float, 6> ends{};
    size_t count = 0;

    void Mark() {
        if (count < ends.size())
            ends[count++] = ImGui::GetItemRectMax().y - ImGui::GetWindowPos().y + ImGui::GetScrollY();
    }
};

ScrollBlockEnds& LastScrollBlockEnds() {
    // One set of ends kept between frames: the height chosen in this frame relies on what the
    // previous one marked.
    static ScrollBlockEnds ends;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(ends);
    return ends;
}

// `room`, unless the first block that passes it is a short one (a fold's
// head, a line): the area then ends above it, so it shows whole once
// scrolled to, never cut in two. A taller block is a list to scroll through:
// its start shows. Never below `least`.
float WholeBlocksHeight(const ScrollBlockEnds& blocks, float room, float least, float short_block) {
    float start = 0.0f;
    for (size_t i = 0; i < blocks.count; ++i) {
        const float end = blocks.ends[i];
        // With ends at 300 and 340, a room of 320 and a short block of 48, the second block is 40
        // tall and the area ends at 300. Were its end at 400, it would be 100 tall and the area
        // would keep the full 320.
        if (end > room) return end - start <= short_block && start >= least ? start : room;
        start = end;
    }
    // Reached when all blocks fit, or when none are marked yet, as on the first frame.
    return room;
}

}  // namespace

std::string LinkPillText(bool pipeline_linked, bool tracker_connected, const std::string& site_label) {
    std::string linked = pipeline_linked ? "Dovrane Engine" : "";
    // The bytes \xC2\xB7 are a middle dot in UTF-8, put in only when both names are present. A
    // connected tracker with an empty site label adds nothing.
    if (tracker_connected && !site_label.empty()) linked += (linked.empty() ? "" : " \xC2\xB7 ") + site_label;
    return linked.empty() ? std::string() : "Connected to " + linked;
}

std::string PublishTooltipText(int32_t count) {
    return count <= 0 ? "Publish..." : "Publish (" + std::to_string(count) + ")";
}

// The box grows with the text from 3 to 12 lines, is held to the room left, and keeps 3 lines even
// when the room is less. With a font of 15 and padding of 8, 1 line gives 61 and 20 lines give
// 196; a room of 120 cuts that to 120, a room of 30 gives 61.
float EssentialNotesBoxHeight(int32_t lines, float font_size, float padding_y, float room) {
    const float least = 3.0f * font_size + 2.0f * padding_y;
    const float grown = static_cast<float>(std::clamp(lines, 3, 12)) * font_size + 2.0f * padding_y;
    return std::max(std::min(grown, room), least);
}

EssentialInspectorOutput DrawEssentialInspector(const EssentialInspectorModel& model) {
    EssentialInspectorOutput out;
    const float s = ScaleOrOne(model.scale);
    ImGui::PushID("##essential_inspector");
    const float footer = EssentialFooterHeight(model.session.in_session, s);
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    // What is left for the scroll area and the session card once the footer and one spacing are
    // taken off.
    const float room = ImGui::GetContentRegionAvail().y - footer - spacing;
    // The session card stands whole above the footer, its buttons beside it,
    // while that leaves the scroll area room for the header and the notes
    // (at the scroll area's bottom it was cut at 1280x720); the blocks past
    // the area's edge are the user's to scroll to. A card too tall for that
    // goes back to the end of the scroll area, scrolled to with the rest.
    ScrollBlockEnds& ends = LastScrollBlockEnds();
    const float card = EssentialSessionCardHeight(model.session);
    // Taking the scaled minimum as 180 and a spacing of 4, a room of 500 and a card of 200 leave
    // 296, so the card is pinned. A room of 350 leaves 146; the card then scrolls and the area
    // takes all 350.
    const bool pinned = room - card - spacing >= Px(kLeastScrollRoom, s);
    const float height = std::max(
        pinned ? WholeBlocksHeight(ends, room - card - spacing, Px(60, s), Px(kShortBlock, s)) : room, Px(60, s));
    out.session_card_pinned = pinned;
    // Cleared only after the height above was worked out from last frame's ends, and before the
    // blocks below mark their new ones.
    ends = {};
    if (ImGui::BeginChild("##essential_scroll", ImVec2(0.0f, height), false)) {
        DrawHeader(model, out, s);
        ImGui::Spacing();
        DrawNotesCard(model, out, s);
        ends.Mark();
        ImGui::Spacing();
        // A block that is not drawn marks no end, so the list holds only what is on screen or can
        // be scrolled to.
        if (model.has_shot && model.earlier_available) {
            DrawEarlierFold(model, out, s);
            ends.Mark();
            ImGui::Spacing();
        }
        out.link_text = model.link_text;
        if (!model.link_text.empty()) {
            DrawLinkPill(model, out, s);
            ends.Mark();
            ImGui::Spacing();
        }
        DrawEssentialColourCard(model.colour, out.colour);
        ends.Mark();
        // The card is drawn once per frame: here as the last thing in the scroll area, or below it
        // when pinned.
        if (!pinned) DrawEssentialSessionCard(model.session, out.session);
    }
    // EndChild has to be called even when BeginChild returned false. It also makes the child the
    // last item, so the next line reads the scroll area's own rectangle.
    ImGui::EndChild();
    out.scroll = LastItemRect();
    if (pinned) {
        DrawEssentialSessionCard(model.session, out.session, true);
        // A card taller than last measured (its first frame) never pushes the
        // footer down: the footer's buttons hold still under the pointer.
        const float footer_top = ImGui::GetWindowPos().y + ImGui::GetWindowContentRegionMax().y - footer;
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        if (cursor.y > footer_top) ImGui::SetCursorScreenPos(ImVec2(cursor.x, footer_top));
    }
    DrawEssentialSessionFooter(model.session, out.session);
    ImGui::PopID();
    return out;
}
