/*
 * Draws two overlays above the viewer with ImGui: a title strip that names the shot, and a
 * floating toolbar. Each frame the caller passes a model in and gets back an output holding the
 * item rectangles and what was pressed, chosen or moved; the caller feeds changes back through the
 * next model. Apart from the start point of a grip drag and ImGui's own popup state, nothing is
 * kept here between frames. The strip should be begun before the toolbar in a frame, because the
 * toolbar stacks itself on a strip that is already active. When there are several versions, a
 * third small window over the strip takes the clicks for the version menu.
 */
#include "ui/essential/essential_viewer_toolbar.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "ui/essential/flat_button.h"
#include "ui/layout/window_order.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/essential_strip_pieces.h"
#include "ui/toolkit/icon_button.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/packed_colour_math.h"
#include "ui/toolkit/style_scale.h"
#include "ui/vector_icons.h"

namespace {

constexpr int kToolbarBackgroundSlot = 324;

// The title strip and the toolbar are laid opaque over the viewer's
// background, so their words and glyphs stand on one known colour whatever
// the picture shows; each word's ink is then its theme colour brought to a
// body-text contrast on that colour (4.5, aimed a little over: a small
// glyph's strokes never take the ink in full).
constexpr float kContextTextContrast = 5.0f;

// Both the strip and the toolbar use this as their window background, and ContextLineInk measures
// contrast against it. Changing the fill therefore changes the text inks with it.
uint32_t ContextLineFill() {
    return PackedColourOver(ThemeColorU32(kToolbarBackgroundSlot), ThemeColorU32(kThemeViewerBackground));
}

uint32_t ContextLineInk(int slot) {
    return InkWithContrastOn(ContextLineFill(), ThemeColorU32(slot), kContextTextContrast);
}
// The strip, the version chooser and the toolbar share these flags. Their places come from the
// model each frame, so ImGui must neither save them nor let the user move or resize them.
// Auto-resize is left out because only the toolbar sizes itself to its contents.
constexpr ImGuiWindowFlags kOverlayFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

float VPx(float pixels, float s) { return ScaledPixels(pixels, s); }

// Begin and FindWindowByName both use this name, so the strip can be found only while the two stay
// the same.
constexpr const char* kContextLineWindow = "##EssentialContextLine";

// The version chooser and the toolbar stand on the title strip when it is
// drawn this frame, so the strip never covers them; all three stay under
// every window that lies over the viewer.
void KeepOverTitleStrip(ImGuiWindow* window) {
    // The lookup gives null until the strip has been begun once. Active is reset at each new frame
    // and set by Begin, so a strip that was drawn last frame but not yet in this one counts as
    // absent, and the window is then placed just above the viewer.
    const ImGuiWindow* line = ImGui::FindWindowByName(kContextLineWindow);
    if (line != nullptr && line->Active) KeepJustAbove(window, line);
    else
        KeepJustAboveViewer(window);
}

// The last value sets the rectangle's drawn flag. DrawEssentialContextLine tests that flag to tell
// a placed version from a default, empty rectangle.
ItemRect RectAt(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y1, true}; }

// Reads the current window, so it must be called between that window's Begin and End.
ItemRect WindowRect() {
    const ImVec2 p = ImGui::GetWindowPos(), z = ImGui::GetWindowSize();
    return RectAt(p.x, p.y, p.x + z.x, p.y + z.y);
}

// Lays a borderless window exactly over the version's place in the strip and draws the version
// text there, with its chevron and menu. The caller must have pushed the same font scale that
// `place` was measured with, or the text will not fit its room.
void DrawVersionChooser(const EssentialContextLineModel& model, const ItemRect& place, float s,
                        EssentialContextLineOutput& out) {
    ImGui::SetNextWindowPos(ImVec2(place.min_x, place.min_y));
    ImGui::SetNextWindowSize(ImVec2(place.max_x - place.min_x, place.max_y - place.min_y));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // ImGui enlarges a window to the style's minimum size, which could make this one bigger than
    // the short line of text it covers.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    if (ImGui::Begin("##EssentialContextVersion", nullptr,
                     kOverlayFlags | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        // Over its line, or it takes no click.
        KeepOverTitleStrip(ImGui::GetCurrentWindow());
        const float w = place.max_x - place.min_x, h = place.max_y - place.min_y;
        // ImGui asserts on an invisible button with a zero side, hence the floor of one pixel.
        if (ImGui::InvisibleButton("##context_version", ImVec2(std::max(w, 1.0f), std::max(h, 1.0f)))) {
            ImGui::SetNextWindowPos(ImVec2(place.min_x, model.y + VPx(26, s) + VPx(2, s)));
            ImGui::OpenPopup("##essential_context_version");
        }
        // Read before the tooltip and the popup submit items of their own, since this takes the
        // rectangle of the last item.
        out.version = LastItemRect();
        const bool hovered = ImGui::IsItemHovered();
        if (hovered) SetTooltipInMainViewport("Change the version");
        const uint32_t ink = ContextLineInk(hovered ? kThemeAccent : kThemeText);
        ImDrawList* list = ImGui::GetWindowDrawList();
        // The 14 kept back here is the 14 that DrawEssentialContextLine added for the chevron. At
        // scale 1 a 40-pixel version gets a place 54 wide, its text gets the 40 back, and the
        // chevron is centred 6 from the right edge.
        DrawTextFitWidth(list, ImVec2(place.min_x, place.min_y), ink, model.context.version.c_str(), w - VPx(14, s));
        DrawChevronDown(list, ImVec2(place.max_x - VPx(6, s), (place.min_y + place.max_y) / 2.0f), s, ink);
        if (ImGui::BeginPopup("##essential_context_version")) {
            out.version_menu_open = true;
            for (size_t i = 0; i < model.versions.size(); ++i) {
                // The index serves as the ID, so two versions with the same name remain separate
                // entries.
                ImGui::PushID(static_cast<int>(i));
                // A current_version of -1 matches no row, so any pick is then reported. Picking
                // the row that is already current leaves chosen_version at -1.
                const bool current = static_cast<int32_t>(i) == model.current_version;
                if (ImGui::Selectable(model.versions[i].c_str(), current) && !current)
                    out.chosen_version = static_cast<int32_t>(i);
                // One rectangle is added per row, in order, so version_items[i] belongs to
                // versions[i].
                out.version_items.push_back(LastItemRect());
                ImGui::PopID();
            }
            ImGui::EndPopup();
        }
    }
    // ImGui requires End even when Begin returned false, so it stands outside the block, and the
    // three style values are popped on both paths.
    ImGui::End();
    ImGui::PopStyleVar(3);
}

// Kinds -1 and 4, Select and the laser, do not count as drawing. With a picture but may_draw
// false, those two stay enabled while 0, 1, 2, 3 and 5 are disabled; without a picture all seven
// are disabled.
bool ToolEnabled(int32_t kind, const EssentialToolbarModel& model) {
    const bool draws = kind != -1 && kind != 4;
    return model.picture_available && (!draws || model.may_draw);
}

// Kind 4 has no case of its own and reaches the default. A new kind added to kToolbarToolKinds
// would show the laser glyph until it gets a case here.
int ToolGlyph(int32_t kind) {
    switch (kind) {
        case -1: return kIconGlyphSelect;
        case 0: return kIconGlyphBrush;
        case 1: return kIconGlyphText;
        case 2: return kIconGlyphArrow;
        case 3: return kIconGlyphRectangles;
        case 5: return kIconGlyphEraserBlock;
        default: return kIconGlyphLaser;
    }
}

void DrawTools(const EssentialToolbarModel& model, float s, EssentialToolbarOutput& out) {
    const float b = VPx(32, s);
    // The index runs through kToolbarToolKinds, tool_tooltips and out.tools together, so these
    // follow the toolbar's order and not the kind numbers: the laser is kind 4 but sits at index
    // 6.
    for (size_t i = 0; i < kToolbarToolKinds.size(); ++i) {
        const int32_t kind = kToolbarToolKinds[i];
        const bool enabled = ToolEnabled(kind, model);
        ImGui::PushID(static_cast<int>(i));
        if (i > 0) ImGui::SameLine();
        ImGui::BeginDisabled(!enabled);
        const bool current = model.current_tool == kind;
        if (DrawIconButton("##tool", ToolGlyph(kind), ImVec2(b, b), current, false, 0, IconTextures{}) && enabled)
            out.tool_chosen = kind;
        ImGui::EndDisabled();
        out.tools[i] = LastItemRect();
        // ImGui reports no hover on a disabled item unless asked to, and a disabled tool still has
        // to show its tooltip. The line about the pilot is added only when may_draw is what blocks
        // a drawing tool, not when just the picture is absent.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            const bool draws = kind != -1 && kind != 4;
            const std::string tip =
                model.tool_tooltips[i] + (draws && !model.may_draw ? "\nOnly the pilot of the session draws" : "");
            // The text goes through "%s" so that a percent sign in a tooltip is not read as a
            // format.
            SetTooltipInMainViewport("%s", tip.c_str());
        }
        ImGui::PopID();
    }
}

// A line put on the draw list takes no room in the layout, so the Dummy reserves its pixel, and
// the SameLine on either side keeps the row going. At scale 1 the line runs from 4 to 28 within
// the 32-pixel row.
void Separator(float s) {
    ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float b = VPx(32, s);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(p.x, p.y + VPx(4, s)), ImVec2(p.x, p.y + b - VPx(4, s)),
                                        ThemeColorU32(kThemeBorder), std::max(s, 1.0f));
    ImGui::Dummy(ImVec2(1.0f, b));
    ImGui::SameLine();
}

// `extra` is the padding of both sides together, added to the label's measured width. The button
// does not flip `on`: it returns the press, and the new state arrives with a later model.
bool ToggleButton(const char* id, const char* label, bool on, bool enabled, float extra, float s, ItemRect& rect) {
    const float w = std::round(VPx(extra, s) + ImGui::CalcTextSize(label).x);
    return DrawFlatButton(
        id, label, ImVec2(w, VPx(32, s)), ThemeColorU32(on ? kThemeAccentFill : kThemeFieldBackground),
        ThemeColorU32(on ? kThemeTextOnAccent : kThemeText), ThemeColorU32(kThemeBorder), VPx(8, s), enabled, &rect);
}

void PopupBelow(const char* popup, const ItemRect& button, float s) {
    ImGui::SetNextWindowPos(ImVec2(button.min_x, button.max_y + VPx(4, s)));
    ImGui::OpenPopup(popup);
}

// A dropdown's list opens under its button, left edges in line.
void PlaceBelowWhenAppearing(const ItemRect& button, float s) {
    // The position goes to the next window begun, so this is called after the button's tooltip and
    // directly before BeginPopup. The Appearing condition applies it only as the popup opens. When
    // the popup is closed, BeginPopup discards the pending position.
    ImGui::SetNextWindowPos(ImVec2(button.min_x, button.max_y + VPx(4, s)), ImGuiCond_Appearing);
}

ToolbarPieceContext ToolbarContext(float s) { return {s, VPx(32, s), VPx(8, s), nullptr}; }

// The layer chooser: the layer's name cut to its room, a chevron, and the
// layers and channels under it.
void DrawLayerChooser(const EssentialToolbarModel& model, float s, EssentialToolbarOutput& out) {
    const bool pic = model.picture_available;
    const float b = VPx(32, s);
    const std::string label = model.layer_name.empty() ? std::string("Layer") : model.layer_name;
    // The smaller font is pushed before the name is measured, so the width suits the text as
    // drawn. It is popped again before the tooltip and the popup, which keep the normal size.
    PushFontScaled(nullptr, 0.9f);
    // The name counts for at most 90 pixels, plus 28 for padding and chevron. At scale 1 a
    // 120-pixel name gives a button 118 wide with 92 for the text, so it is cut; a 40-pixel name
    // gives 68 with 42 for the text, so it fits with 2 to spare.
    const float width = std::round(VPx(28, s) + std::min(ImGui::CalcTextSize(label.c_str()).x, VPx(90, s)));
    ImGui::SameLine(0.0f, VPx(4, s));
    const uint32_t ink =
        DrawToolbarDropdownButton(ToolbarContext(s), "##layer", "##essential_layer", width, false, pic, out.layer);
    // Kept in a variable because the tooltip has to wait until the font is popped.
    const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    DrawTextFitWidth(
        ImGui::GetWindowDrawList(),
        ImVec2(out.layer.min_x + VPx(8, s), std::round(out.layer.min_y + (b - ImGui::GetFontSize()) / 2.0f)), ink,
        label.c_str(), width - VPx(26, s));
    PopFontScaled();
    if (hovered) SetTooltipInMainViewport("The file's layers and the channels");
    PlaceBelowWhenAppearing(out.layer, s);
    if (ImGui::BeginPopup("##essential_layer")) {
        out.layer_menu_open = true;
        // Calling an empty std::function throws, so a model without this callback just gets an
        // empty popup. The compare and View popups do the same.
        if (model.layer_menu) model.layer_menu();
        ImGui::EndPopup();
    }
}

void DrawCompareAndViews(const EssentialToolbarModel& model, float s, EssentialToolbarOutput& out) {
    const bool pic = model.picture_available;
    const float b = VPx(32, s);
    ImGui::BeginDisabled(!pic);
    if (DrawIconButton("##compare", kIconGlyphCompare, ImVec2(b, b), model.compare_on, false, 0, IconTextures{}) && pic)
        out.compare_pressed = true;
    out.compare = LastItemRect();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("Compare: A/B Mode, the wipe");
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, VPx(1, s));
    DrawToolbarDropdownButton(ToolbarContext(s), "##compare_menu", "##essential_compare", VPx(18, s), false, pic,
                              out.compare_menu);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("What A and B show -- A alone, the wipe, B alone, Difference");
    // Aligned to the compare button and not to the narrow arrow beside it, so the list starts at
    // the left edge of the pair.
    PlaceBelowWhenAppearing(out.compare, s);
    if (ImGui::BeginPopup("##essential_compare")) {
        out.compare_menu_open = true;
        if (model.compare_menu) model.compare_menu();
        ImGui::EndPopup();
    }
    // With one layer or none there is nothing to choose, and out.layer keeps its default value.
    if (model.layers.size() > 1) DrawLayerChooser(model, s, out);
    ImGui::SameLine();
    if (ToggleButton("##before_after", "Before / After", model.before_after_on, pic, 20, s, out.before_after))
        out.before_after_pressed = true;
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport(
            "Before / after: the picture without its grade.\nThe grade is kept: click again to see it.");
    ImGui::SameLine();
    if (ToggleButton("##view", "View", model.view_lit, pic, 20, s, out.view))
        PopupBelow("##essential_view", out.view, s);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("Guides, Flip & Rotate, zoom, fullscreen");
    if (ImGui::BeginPopup("##essential_view")) {
        out.view_menu_open = true;
        if (model.view_menu) model.view_menu();
        ImGui::EndPopup();
    }
}

// The grip: dragging moves the toolbar, a double-click puts it back home.
void DrawGrip(const EssentialToolbarModel& model, float s, EssentialToolbarOutput& out) {
    // The offset and mouse position at the press outlive the frame, and the drag is worked out
    // from them instead of adding up frame-by-frame movement. When the pointer runs past the
    // viewer's edge and comes back, the toolbar therefore stays in step with it. There is one pair
    // for the whole program, which suits a single toolbar dragged at a time.
    static ImVec2 press_offset;
    DOVRANE_MAIN_THREAD_STATIC(press_offset);
    static ImVec2 press_mouse;
    DOVRANE_MAIN_THREAD_STATIC(press_mouse);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(VPx(14, s), VPx(32, s));
    ImGui::InvisibleButton("##toolbar_grip", size);
    out.grip = LastItemRect();
    const bool hot = ImGui::IsItemHovered() || ImGui::IsItemActive();
    const ImGuiIO& io = ImGui::GetIO();
    // True only on the frame of the press, when IsItemActive is true as well, so the start point
    // must be stored before the block below uses it.
    if (ImGui::IsItemActivated()) {
        press_offset = ImVec2(out.offset_x, out.offset_y);
        press_mouse = io.MousePos;
    }
    if (ImGui::IsItemActive()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
        // The whole toolbar is kept inside the viewer; its place this frame is its home plus the old offset.
        const ImVec2 window = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        // Inside this block `size` is the whole window's size and hides the grip's. The home
        // position is the window's position less the model's offset: a window at x 420 with offset
        // 20 has its home at 400. If the press began at offset 20 and the mouse has since moved 30
        // to the right, the clamp is asked for 50.
        const PlacedBox kept = ClampToolbarOffset(
            window.x - model.offset_x, window.y - model.offset_y, press_offset.x + io.MousePos.x - press_mouse.x,
            press_offset.y + io.MousePos.y - press_mouse.y, size.x, size.y,
            ToolbarBounds{model.viewer_x, model.viewer_y, model.viewer_w, model.viewer_h}, s);
        // The window has already been placed for this frame, so the new offset shows only once the
        // caller passes it back in the next model.
        out.offset_x = kept.x;
        out.offset_y = kept.y;
    }
    // A drag is reported once, on release, and not on each frame of it. By then the button is no
    // longer active, so out still holds the offset the model brought, and a press that moved
    // nothing reports nothing.
    if (ImGui::IsItemDeactivated() && (out.offset_x != press_offset.x || out.offset_y != press_offset.y))
        out.placement_changed = true;
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        out.offset_x = out.offset_y = 0.0f;
        out.placement_changed = true;
    }
    if (ImGui::IsItemHovered())
        SetTooltipInMainViewport("Drag to move the toolbar; double-click: back to the top centre");
    const uint32_t ink = ThemeColorU32(hot ? kThemeText : kThemeSecondaryText);
    const ImVec2 centre(at.x + size.x / 2.0f, at.y + size.y / 2.0f);
    // Two columns of three dots around the centre. At scale 1 they stand 5 pixels apart both ways,
    // at 2.5 either side and at -5, 0 and 5.
    for (int column = 0; column < 2; ++column)
        for (int row = -1; row <= 1; ++row)
            ImGui::GetWindowDrawList()->AddCircleFilled(
                ImVec2(centre.x + (column == 0 ? -1.0f : 1.0f) * VPx(2.5f, s), centre.y + row * VPx(5, s)),
                std::max(VPx(1, s), 1.0f), ink, 8);
    ImGui::SameLine(0.0f, VPx(2, s));
}

// out.folded was seeded from the model, goes in through a local ToolbarFold and is read back after
// the button has run. The view itself branches on model.folded, so a press changes the toolbar's
// contents from the next model on.
void DrawFoldButton(float s, EssentialToolbarOutput& out) {
    const ToolbarPieceContext context = ToolbarContext(s);
    ToolbarFold fold;
    fold.folded = out.folded;
    const std::string tooltip = out.folded ? "Show the toolbar" : "Fold the toolbar";
    DrawToolbarFoldButton(context, fold, out.placement_changed, out.fold, tooltip);
    out.folded = fold.folded;
}

}  // namespace

std::string JoinContextPath(const ShotContext& context) {
    std::string path;
    // The separator is added only once the path holds something, so an empty part leaves no stray
    // slash: project "show", no sequence and shot "sh020" give "show / sh020".
    for (const std::string* part : {&context.project, &context.sequence, &context.shot}) {
        if (part->empty()) continue;
        if (!path.empty()) path += " / ";
        path += *part;
    }
    return path;
}

// The bytes C2 B7 are the middle dot in UTF-8. With both parts empty the result is empty, which
// the title strip takes as nothing to draw.
std::string JoinDepartmentArtist(const ShotContext& context) {
    if (!context.department.empty() && !context.artist.empty())
        return context.department + " \xC2\xB7 " + context.artist;
    return context.department.empty() ? context.artist : context.department;
}

std::string ShotTitleText(const std::string& shot, const std::string& version) {
    if (version.empty()) return shot;
    if (shot.empty()) return version;
    return shot + " \xC2\xB7 " + version;
}

CompareChipTexts CompareChipTextsOf(const ShotContext& a, const ShotContext& b) {
    // The choice is made once for both tracks. With equal departments a chip reads "sh020 · v001";
    // with different ones the inner call first makes "sh020 · comp" and the outer call adds the
    // version. A track whose department is empty simply goes without that part.
    const bool by_department = a.department != b.department;
    const auto text = [&](const ShotContext& track) {
        return ShotTitleText(by_department ? ShotTitleText(track.shot, track.department) : track.shot, track.version);
    };
    return {text(a), text(b)};
}

// A track's chip, its right edge at `right`: the letter and the track's
// text, with a chevron when the track has versions to choose from.
// The two tracks' names are cut by the name rule, each keeping what tells it
// from the other (`distinct_start`, from DistinctNameStarts of both).
static ItemRect DrawContextChip(ImDrawList* list, const std::string& letter, const std::string& name,
                                std::size_t distinct_start, bool has_versions, float right, float ym, float font,
                                float s, std::string& shown) {
    const float chevron = has_versions ? VPx(12, s) : 0.0f;
    const std::string prefix = letter + "  ";
    // The letter and its two spaces come out of the same 180 pixels as the name. At scale 1 a chip
    // is thus at most about 204 wide: 180 of text, 12 of padding and 12 for a chevron.
    const float prefix_width = ImGui::CalcTextSize(prefix.c_str()).x;
    const std::string text =
        prefix + FitName(nullptr, ImGui::GetFontSize(), name, VPx(180, s) - prefix_width, distinct_start).shown;
    shown = text;
    const float width = VPx(12, s) + ImGui::CalcTextSize(text.c_str()).x + chevron;
    const ItemRect chip = RectAt(right - width, ym - font / 2.0f - VPx(2, s), right, ym + font / 2.0f + VPx(2, s));
    list->AddRectFilled(ImVec2(chip.min_x, chip.min_y), ImVec2(chip.max_x, chip.max_y),
                        ThemeColorU32(kThemeFieldBackground), VPx(4, s));
    DrawTextFitWidth(list, ImVec2(chip.min_x + VPx(6, s), ym - font / 2.0f), ThemeColorU32(kThemeText), text.c_str(),
                     std::max(width - VPx(12, s) - chevron, 0.0f));
    if (has_versions)
        DrawChevronDown(list, ImVec2(right - VPx(6, s) - VPx(12, s) / 2.0f, ym), s, ThemeColorU32(kThemeSecondaryText));
    return chip;
}

EssentialContextLineOutput DrawEssentialContextLine(const EssentialContextLineModel& model) {
    EssentialContextLineOutput out;
    const float s = ScaleOrOne(model.scale);
    const float height = VPx(26, s);
    ImGui::SetNextWindowPos(ImVec2(std::round(model.x), std::round(model.y)));
    ImGui::SetNextWindowSize(ImVec2(std::max(std::round(model.width), 1.0f), height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(VPx(10, s), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ContextLineFill());
    ItemRect version_place;
    // A single version has no menu. It is drawn as plain text in the strip, and no chooser window
    // is opened.
    const bool several = model.versions.size() >= 2;
    if (ImGui::Begin(kContextLineWindow, nullptr, kOverlayFlags | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        // It never comes forward by a click, and the viewer can: kept over it each frame.
        KeepJustAboveViewer(ImGui::GetCurrentWindow());
        out.line = WindowRect();
        PushFontScaled(nullptr, 0.92f);
        const float font = ImGui::GetFontSize();
        const float ym = model.y + height / 2.0f;
        // xl and xr close in on each other as pieces are placed. The chips take the right end
        // first, then the path and the version fill from the left, and department and artist get
        // what remains, so they are the first to be cut or dropped on a narrow strip.
        float xl = model.x + VPx(10, s);
        float xr = model.x + model.width - VPx(10, s);
        ImDrawList* list = ImGui::GetWindowDrawList();
        if (model.compare) {
            const std::vector<std::size_t> starts = DistinctNameStarts({model.a_text, model.b_text});
            // B goes first because it is anchored to the right edge, and A's right edge is
            // measured from B's left.
            out.label_b = DrawContextChip(list, "B", model.b_text, starts[1], model.b_has_versions, xr, ym, font, s,
                                          out.label_b_shown);
            out.label_a = DrawContextChip(list, "A", model.a_text, starts[0], model.a_has_versions,
                                          out.label_b.min_x - VPx(6, s), ym, font, s, out.label_a_shown);
            xr = out.label_a.min_x - VPx(6, s);
        }
        std::string path = JoinContextPath(model.context);
        // The version is drawn separately, so the path carries the slash between them. Without a
        // path the version stands alone, with no slash in front.
        if (!path.empty() && !model.context.version.empty()) path += " / ";
        if (!path.empty()) {
            // On a strip too narrow even for the chips, xr falls left of xl; the floor of zero
            // keeps the width from going negative.
            const float w = std::min(ImGui::CalcTextSize(path.c_str()).x, std::max(xr - xl, 0.0f));
            DrawTextFitWidth(list, ImVec2(xl, ym - font / 2.0f), ContextLineInk(kThemeSecondaryText), path.c_str(), w);
            out.path = RectAt(xl, ym - font / 2.0f, xl + w, ym + font / 2.0f);
            xl += w;
        }
        // When the path has used up all the room the version is left out, version_place stays
        // undrawn and no chooser opens.
        if (!model.context.version.empty() && xl < xr) {
            const float w =
                std::min(xr - xl, (several ? VPx(14, s) : 0.0f) + ImGui::CalcTextSize(model.context.version.c_str()).x);
            version_place =
                RectAt(xl, ym - font / 2.0f, xl + std::max(w, 1.0f), ym - font / 2.0f + std::max(font, 1.0f));
            out.version = version_place;
            // With several versions the chooser window draws the text, so that it can change
            // colour on hover. Drawing it here too would put it on screen twice.
            if (!several)
                DrawTextFitWidth(list, ImVec2(xl, ym - font / 2.0f), ContextLineInk(kThemeText),
                                 model.context.version.c_str(), w);
            xl += w;
        }
        const std::string who = JoinDepartmentArtist(model.context);
        // The 16-pixel gap must fit before anything is drawn. With xl at 300 and xr at 310 the
        // text is dropped; with xr at 400 it gets up to 84.
        if (!who.empty() && xl + VPx(16, s) < xr) {
            const float w = std::min(ImGui::CalcTextSize(who.c_str()).x, xr - xl - VPx(16, s));
            DrawTextFitWidth(list, ImVec2(xl + VPx(16, s), ym - font / 2.0f), ContextLineInk(kThemeDimText),
                             who.c_str(), w);
            out.who = RectAt(xl + VPx(16, s), ym - font / 2.0f, xl + VPx(16, s) + w, ym + font / 2.0f);
        }
        PopFontScaled();
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    // The chooser starts after the strip has ended, when the strip is active and can be found to
    // stack on. The font scale was popped with the strip and is pushed again at the same 0.92 that
    // version_place was measured with.
    if (version_place.drawn && several) {
        PushFontScaled(nullptr, 0.92f);
        DrawVersionChooser(model, version_place, s, out);
        PopFontScaled();
    }
    return out;
}

// OnionFramesLabel(-1, 2) gives "0·2".
std::string OnionFramesLabel(int32_t before, int32_t after) {
    return std::to_string(std::max(before, 0)) + "\xC2\xB7" + std::to_string(std::max(after, 0));
}

EssentialToolbarOutput DrawEssentialToolbarView(const EssentialToolbarModel& model) {
    EssentialToolbarOutput out;
    // Seeded from the model, so a frame without any action returns the placement it was given.
    // DrawGrip and DrawFoldButton then overwrite these values.
    out.folded = model.folded;
    out.offset_x = model.offset_x;
    out.offset_y = model.offset_y;
    const float s = ScaleOrOne(model.scale);
    // Open, the bar is centred on centre_x by its pivot; folded, it is placed by its left edge.
    // With centre_x 500, open_width 400 and no offset, both start at 300. While open_width is
    // still 0 a folded bar is centred like an open one.
    const float y = std::round(model.top_y + VPx(12, s) + model.offset_y);
    // Folded, the toolbar keeps the left edge the open one had.
    if (model.folded && model.open_width > 0.0f)
        ImGui::SetNextWindowPos(ImVec2(std::round(model.centre_x - model.open_width / 2.0f + model.offset_x), y));
    else
        ImGui::SetNextWindowPos(ImVec2(std::round(model.centre_x + model.offset_x), y), ImGuiCond_Always,
                                ImVec2(0.5f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(VPx(5, s), VPx(5, s)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, VPx(12, s));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(VPx(4, s), VPx(4, s)));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ContextLineFill());
    if (ImGui::Begin("##EssentialViewerToolbar", nullptr,
                     kOverlayFlags | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        // A click never lifts it over a window that lies over the viewer.
        KeepOverTitleStrip(ImGui::GetCurrentWindow());
        DrawGrip(model, s, out);
        if (!model.folded) {
            DrawTools(model, s, out);
            Separator(s);
            const std::string onion = OnionFramesLabel(model.onion_before, model.onion_after);
            if (ToggleButton("##onion", onion.c_str(), model.onion_on, model.picture_available, 16, s, out.onion))
                out.onion_pressed = true;
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                SetTooltipInMainViewport("Onion skin: the drawings of the frames before and after");
            Separator(s);
            DrawCompareAndViews(model, s, out);
            ImGui::SameLine(0.0f, VPx(2, s));
        }
        DrawFoldButton(s, out);
        // An auto-resized window takes its size from contents measured earlier, so a change in
        // what is drawn reaches this rectangle a frame later.
        out.bar = WindowRect();
        // While folded this is the short bar's width, so only the value from an unfolded frame is
        // fit to come back as open_width.
        out.width = out.bar.max_x - out.bar.min_x;
        out.on_screen = !ImGui::GetCurrentWindow()->Hidden;
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);
    return out;
}
