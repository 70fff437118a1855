/*
 * Draws the left header of a timeline track in immediate mode and reports what was clicked, picked
 * and shown in one result struct. DrawTrackHeader first asks LayoutTrackHeader which rows fit the
 * height, then places the title row, the controls row and the track B chips; whatever has no room
 * goes into an overflow list that the "More" popup offers instead. The helpers write their clicks
 * and item rectangles into the shared TrackHeaderOut, and later pieces are placed from rectangles
 * stored by earlier ones, so the drawing order matters. The model is only read: the caller applies
 * the results. VersionComboItems and ToggleWithModifier are separate helpers that draw nothing.
 */
#include "ui/timeline/track_header.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <imgui.h>

#include "ui/timeline/transport_geometry.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/icon_box_button.h"
#include "ui/vector_icons.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

// Track A is orange and track B the accent blue wherever the timeline names them.
constexpr int kTrackAColour = kThemeOrange;
constexpr int kTrackBColour = kThemeAccent;
constexpr int kTagInk = kThemeDeepestBackground;

// Turns design pixels into whole screen pixels: at s = 1.25, R(6) is round(7.5) = 8. Small sizes
// can round to 0 at low scales, which is why line widths are also held at 1 or more where they are
// used.
struct HeaderScale {
    float s = 1.0f;
    float R(float n) const { return std::round(n * s); }
};

// Reads the rectangle of the item submitted last, so it has to be called before the next item is
// submitted.
TrackHeaderRect TrackHeaderItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

// Belongs to the item submitted last, like TrackHeaderItemRect. The text goes through "%s", so a
// percent sign in it is printed and not read as a format.
void Tooltip(const char* text) {
    if (text != nullptr && text[0] != '\0' && ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", text);
}

// The drawer a header icon's button calls: the hooks' icon drawer for the
// captured icon kind, or nothing when the hooks have none.
std::function<void(ImDrawList*, float, float, float, float, uint32_t)> HeaderIconDrawHook(const TrackHeaderHooks& hooks,
                                                                                          TrackHeaderIcon icon) {
    // `hooks` is captured by reference and `icon` by value: the returned function must not outlive
    // the hooks it was made from.
    return [&hooks, icon](ImDrawList* draw, float x0, float y0, float x1, float y1, uint32_t colour) {
        if (hooks.draw_icon) hooks.draw_icon(icon, draw, x0, y0, x1, y1, colour);
    };
}

// A square icon button; a struck-through icon when `on` is false.
bool HeaderIcon(const char* id, TrackHeaderIcon icon, const TrackHeaderHooks& hooks, float size, bool on,
                const HeaderScale& scale) {
    // The corner is taken before the button is submitted, because submitting it moves the cursor;
    // the strike below is placed from it.
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1(p0.x + size, p0.y + size);
    const auto draw_icon = HeaderIconDrawHook(hooks, icon);
    const bool pressed = IconBoxButton(
        id,
        [&draw_icon](ImDrawList* draw, ImVec2 min, ImVec2 max, ImU32 ink) {
            draw_icon(draw, min.x, min.y, max.x, max.y, ink);
        },
        ImVec2(size, size), false, false, scale.s, true);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (!on) {
        // The strike is inset by 22% of the size: a 24-pixel button gives round(5.28) = 5, so the
        // line runs from (5, 5) to (19, 19). It is added after the button and so lies over the
        // icon.
        const float c = std::round(size * 0.22f);
        draw->AddLine(ImVec2(p0.x + c, p0.y + c), ImVec2(p1.x - c, p1.y - c), TrackStrikeColor(),
                      std::max(1.8f * scale.s, 1.0f));
    }
    return pressed;
}

// Draws the letter tag as an invisible button with the painting on top, and stores its click and
// rectangle. The track's title starts from `out.tag`, so this runs before the title is placed. Any
// track number other than 1 counts as A.
void DrawTag(const TrackHeaderModel& model, const HeaderScale& scale, float x, float ty, float row_height,
             TrackHeaderOut& out) {
    const char* letter = model.track == 1 ? "B" : "A";
    ImFont* font = ImGui::GetFont();
    const float size = scale.R(12.0f);
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0.0f, letter);
    const float w = std::round(scale.R(14.0f) + text.x);
    // The tag never grows taller than its row: with 12-pixel text it wants 18, but a 15-pixel row
    // gives 15. The button's height is held at 1 or more because ImGui asserts on an invisible
    // button of size zero.
    const float h = std::round(std::min(scale.R(6.0f) + text.y, row_height));
    const float y = std::round((row_height - h) / 2.0f + ty);
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    out.tag_clicked = ImGui::InvisibleButton(model.track == 1 ? "##sel_B" : "##sel_A", ImVec2(w, std::max(h, 1.0f)));
    out.tag = TrackHeaderItemRect();
    Tooltip("Click: grade this track in the Color panel");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h),
                        ThemeColorU32(model.track == 1 ? kTrackBColour : kTrackAColour), scale.R(4.0f));
    // The graded ring lies outside the tag by `g` on each side, so it changes neither the tag's
    // clickable rectangle nor the title's start.
    if (model.graded) {
        const float g = scale.R(2.0f);
        draw->AddRect(ImVec2(x - g, y - g), ImVec2(x + w + g, y + h + g), ThemeColorU32(kThemeText), scale.R(5.0f), 0,
                      std::max(scale.R(1.0f), 1.0f));
    }
    draw->AddText(font, size, ImVec2(x + (w - text.x) / 2.0f, y + (h - text.y) / 2.0f), ThemeColorU32(kTagInk), letter);
}

// The button covers the full row height while the triangle stays a fixed size at its centre:
// pointing down when expanded, right when collapsed. The 0.6 and 0.7 factors make it shorter along
// the direction it points than across it.
void DrawExpand(const TrackHeaderModel& model, const HeaderScale& scale, float x, float ty, float row_height,
                TrackHeaderOut& out) {
    ImGui::SetCursorScreenPos(ImVec2(x, ty));
    const float w = scale.R(20.0f);
    out.expand_clicked =
        ImGui::InvisibleButton(model.track == 1 ? "##expand_B" : "##expand_A", ImVec2(w, std::max(row_height, 1.0f)));
    out.expand = TrackHeaderItemRect();
    Tooltip(model.expanded ? "Collapse Track" : "Expand Track");
    const uint32_t ink = ThemeColorU32(ImGui::IsItemHovered() ? kThemeText : kThemeDimText);
    const float cx = x + w / 2.0f;
    const float cy = ty + row_height / 2.0f;
    const float o = scale.R(4.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (model.expanded)
        draw->AddTriangleFilled(ImVec2(cx - o, cy - 0.6f * o), ImVec2(cx + o, cy - 0.6f * o), ImVec2(cx, cy + 0.7f * o),
                                ink);
    else
        draw->AddTriangleFilled(ImVec2(cx - 0.6f * o, cy - o), ImVec2(cx - 0.6f * o, cy + o), ImVec2(cx + 0.7f * o, cy),
                                ink);
}

// The header's combos draw their own chevron, in the dim text colour, so
// that it matches the header's other glyphs instead of the frame's arrow box.
void DrawHeaderChevron(float corner_x, float corner_y, float offset, const HeaderScale& scale) {
    // `offset` is the combo's width, so the centre lies 10 scaled pixels inside the right edge.
    // The frame height follows the current FramePadding, so this must run while the combo's style
    // is still pushed.
    const ImVec2 centre(corner_x + offset - scale.R(10.0f), corner_y + ImGui::GetFrameHeight() / 2.0f);
    DrawDropdownChevron(ImGui::GetWindowDrawList(), centre, ThemeColorU32(kThemeDimText), scale.s);
}

// The label without the " ·" that marks a current version older than the
// newest (VersionComboItems): written out, the mark reads as the separator a
// cut left behind ("v001 ·"), so the header shows it as a dot of its own.
std::string WithoutOlderMark(const std::string& label, bool& marked) {
    // A space and the two UTF-8 bytes of the middle dot, three bytes in all. VersionComboItems
    // appends the same bytes; the two must stay equal or the mark is shown as text.
    constexpr std::string_view kOlderMark = " \xC2\xB7";
    // The strict comparison leaves a label that is nothing but the mark whole, so the result is
    // empty only for an empty label.
    marked = label.size() > kOlderMark.size() &&
             std::string_view(label).substr(label.size() - kOlderMark.size()) == kOlderMark;
    return marked ? label.substr(0, label.size() - kOlderMark.size()) : label;
}

// The accent dot after the combo's text that says a newer version is listed,
// where it clears the chevron.
void DrawOlderMark(ImVec2 corner, float width, const std::string& shown, const HeaderScale& scale) {
    const float radius = scale.R(2.5f);
    const float x =
        corner.x + ImGui::GetStyle().FramePadding.x + ImGui::CalcTextSize(shown.c_str()).x + scale.R(4.0f) + radius;
    // At scale 1 with a width of 78 the dot has to end by 60. With 8 pixels of padding its right
    // end is at text width + 18, so text up to 42 pixels gets the dot. Longer text goes without
    // it, and the tooltip still tells of the newer version.
    if (x + radius > corner.x + width - scale.R(18.0f)) return;
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(x, corner.y + ImGui::GetFrameHeight() / 2.0f), radius,
                                                ThemeColorU32(kThemeAccent), 12);
}

// What one frame of a combo gives back; `pick` is -1 in frames where no entry was chosen.
struct HeaderComboPick {
    int32_t pick = -1;  // the picked entry's index
    std::string shown;  // the text the closed combo shows
};

// A combo that lists `labels` (disabled, showing `text`, when it has fewer
// than `least` entries).
// The open list's entries go into `out.items` as "<tooltip>/<entry>", as the
// "More" menu's submenus do.
HeaderComboPick HeaderCombo(const char* id, const char* tooltip, const std::vector<std::string>& labels,
                            int32_t current, const std::string& text, size_t least, float width,
                            const HeaderScale& scale, std::optional<TrackHeaderRect>& rect, TrackHeaderOut& out) {
    // An index outside the list disables the combo as well, so `labels[current]` is read only when
    // it exists.
    const bool usable = labels.size() >= least && current >= 0 && static_cast<size_t>(current) < labels.size();
    int32_t pick = -1;
    // Set by WithoutOlderMark while the caption is built below, and only for a usable combo; it
    // then decides both the dot and the tooltip.
    bool older = false;
    // Cut to the room before the chevron: a narrowed chooser ("Bea…") never writes under it.
    const std::string shown = FitCaption(nullptr, ImGui::GetFontSize(),
                                         usable ? WithoutOlderMark(labels[static_cast<size_t>(current)], older) : text,
                                         width - scale.R(26.0f))
                                  .shown;
    ImGui::SetNextItemWidth(width);
    ImGui::BeginDisabled(!usable);
    // Kept before BeginCombo moves the cursor; the chevron and the dot are painted relative to it.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    if (ImGui::BeginCombo(id, shown.c_str(), ImGuiComboFlags_NoArrowButton)) {
        for (size_t i = 0; usable && i < labels.size(); ++i) {
            bool marked = false;
            const std::string entry = WithoutOlderMark(labels[i], marked);
            // The pick is a position in `labels`, not in any other numbering the caller may keep.
            // The mark is stripped from the entries too, so the recorded item names do not carry
            // it.
            if (ImGui::Selectable(entry.c_str(), static_cast<int32_t>(i) == current)) pick = static_cast<int32_t>(i);
            out.items.emplace_back(std::string(tooltip) + "/" + entry, TrackHeaderItemRect());
        }
        ImGui::EndCombo();
    }
    DrawHeaderChevron(corner.x, corner.y, width, scale);
    if (older) DrawOlderMark(corner, width, shown, scale);
    ImGui::EndDisabled();
    rect = TrackHeaderItemRect();
    // ImGui reports a disabled item as not hovered unless asked otherwise; the flag keeps the
    // tooltip on a combo that has nothing to choose.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("%s", older ? "Version: a newer one is listed" : tooltip);
    return {pick, shown};
}

std::vector<std::string> LayerLabels(const TrackHeaderModel& model) {
    return model.layers.empty() ? std::vector<std::string>{"Beauty"} : model.layers;
}

// What the controls row holds in its width: the layers chooser gives up
// room down to nothing before the version does, and the sound buttons fold
// into "More" when they do not fit beside the choosers and that button.
struct ControlsRowFit {
    // Filled by FitControlsRow before any of the row is drawn, because the "More" button is placed
    // ahead of the controls.
    float layers_width = 0.0f;
    bool sound_folded = false;
    bool more = false;  // the row ends in the "More" button
};

// At scale 1 the full row needs 78 + 6 + 96 + 2 x 30 = 240 pixels. At 200 the sound buttons fold,
// "More" takes 30, and the layers chooser gets 170 - 84 = 86. When "More" is already needed for
// other items, the same row needs 270. The version's width is not reduced at any size.
ControlsRowFit FitControlsRow(float width, const HeaderScale& scale, bool has_audio, bool more) {
    const float gap = scale.R(6.0f), version = scale.R(78.0f), layers = scale.R(96.0f), button = scale.R(24.0f);
    const auto room = [&](bool with_more) { return width - (with_more ? button + gap : 0.0f); };
    ControlsRowFit fit;
    fit.more = more;
    if (has_audio && version + gap + layers + 2.0f * (gap + button) > room(fit.more)) {
        // Folding sound forces the "More" button on, since it is then the only way to reach those
        // items. The layers width below must come after this, as it depends on the room that
        // button leaves.
        fit.sound_folded = true;
        fit.more = true;
    }
    fit.layers_width = std::clamp(room(fit.more) - version - gap, 0.0f, layers);
    return fit;
}

// Places each control from the right edge of the one before it, read from the rectangle just
// stored. HeaderCombo fills its rectangle on every path, so `out.version` and `out.layers` hold a
// value when they are dereferenced. Folded sound buttons leave `out.hear` and `out.equalizer`
// unset here.
void DrawControlsRow(const TrackHeaderModel& model, const TrackHeaderHooks& hooks, const HeaderScale& scale, float x,
                     float y, const ControlsRowFit& fit, TrackHeaderOut& out) {
    // Padding is chosen so that the combos come out about as tall as the 24-pixel icon buttons: a
    // 14-pixel font gives (24 - 14) / 2 = 5 above and below. A font larger than 24 gets 0, not a
    // negative padding.
    ImGui::PushStyleVar(
        ImGuiStyleVar_FramePadding,
        ImVec2(scale.R(8.0f), std::max(std::round((scale.R(24.0f) - ImGui::GetFontSize()) / 2.0f), 0.0f)));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, scale.R(6.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, std::max(scale.R(1.0f), 1.0f));
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // One version is enough to enable this combo, while the layers combo below asks for two. With
    // no versions it shows `version_text` under an ID of its own.
    const HeaderComboPick version =
        HeaderCombo(model.versions.empty() ? "##VersionComboDisabled" : "##VersionCombo", "Version", model.versions,
                    model.version_index, model.version_text, 1, scale.R(78.0f), scale, out.version, out);
    out.version_pick = version.pick;
    out.version_shown = version.shown;
    ImGui::SetCursorScreenPos(ImVec2(out.version->x1 + scale.R(6.0f), y));
    const std::vector<std::string> layers = LayerLabels(model);
    // An index outside the list falls back to the first layer, so an outdated selection does not
    // disable the chooser.
    const int32_t layer =
        model.layer_index >= 0 && static_cast<size_t>(model.layer_index) < layers.size() ? model.layer_index : 0;
    out.layer_pick = HeaderCombo("##LayerCombo", "Layers / AOV", layers, layer, layers[0], 2, fit.layers_width, scale,
                                 out.layers, out)
                         .pick;
    if (model.has_audio && !fit.sound_folded) {
        const char* letter = model.track == 1 ? "B" : "A";
        ImGui::SetCursorScreenPos(ImVec2(out.layers->x1 + scale.R(6.0f), y));
        out.hear_clicked = HeaderIcon((std::string("##vol_") + letter).c_str(), TrackHeaderIcon::Sound, hooks,
                                      scale.R(24.0f), model.hear_on, scale);
        // Ctrl is sampled in the frame of the click and stays false without one, so the caller can
        // pass it on as the modifier of that click.
        out.hear_ctrl = out.hear_clicked && ImGui::GetIO().KeyCtrl;
        out.hear = TrackHeaderItemRect();
        Tooltip("Solo this track (the other one is muted). Ctrl+Click to hear both.");
        ImGui::SetCursorScreenPos(ImVec2(out.hear->x1 + scale.R(6.0f), y));
        out.equalizer_clicked = HeaderIcon((std::string("##wave_") + letter).c_str(), TrackHeaderIcon::Wave, hooks,
                                           scale.R(24.0f), model.equalizer_on, scale);
        out.equalizer = TrackHeaderItemRect();
        Tooltip("Show/Hide equalizer");
    }
    // Must match the three pushes above; a new style variable or an early return in between has to
    // keep the count even.
    ImGui::PopStyleVar(3);
}

// The shared shape of the track B chips. An empty `icon` also sets the icon size to 0, and the
// rectangle is stored before the tooltip because the next chip is placed from it.
bool Chip(const char* id, const char* label, bool on, const HeaderScale& scale, const IconPainter& icon,
          float icon_size, std::optional<TrackHeaderRect>& rect, const char* tooltip) {
    const bool pressed =
        DrawOptionToggle(id, label, ImVec2(0.0f, scale.R(22.0f)), on, scale.s, icon, icon ? icon_size : 0.0f);
    rect = TrackHeaderItemRect();
    Tooltip(tooltip);
    return pressed;
}

// Drawn only when the layout grants the third row; otherwise the same three actions are in the
// "More" menu and set the same result flags.
void DrawChipsRow(const TrackHeaderModel& model, const TrackHeaderHooks& hooks, const HeaderScale& scale, float x,
                  float y, TrackHeaderOut& out) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // Stays empty when the hooks draw no icons, and Chip then gives the label no icon room.
    IconPainter pin_icon;
    if (hooks.draw_icon)
        pin_icon = [&hooks](ImDrawList* draw, const ImVec2& a, const ImVec2& b, uint32_t colour) {
            HeaderIconDrawHook(hooks, TrackHeaderIcon::Pin)(draw, a.x, a.y, b.x, b.y, colour);
        };
    out.pin_clicked = Chip("##PinTrackBChip", "Pin", model.pinned, scale, pin_icon, scale.R(12.0f), out.pin,
                           model.pin_tooltip.c_str());
    ImGui::SetCursorScreenPos(ImVec2(out.pin->x1 + scale.R(6.0f), y));
    out.replace_clicked = Chip("Replace...##TrackBChip", "Replace...", false, scale, {}, 0.0f, out.replace,
                               "Choose another clip for track B");
    ImGui::SetCursorScreenPos(ImVec2(out.replace->x1 + scale.R(6.0f), y));
    out.clear_clicked = Chip("Clear##TrackBChip", "Clear", false, scale, {}, 0.0f, out.clear,
                             "Take the clip off track B and turn A/B off");
}

// A submenu of checkable entries; the picked index, else -1. The title and
// the entries drawn go into `out.items`.
int32_t PickFromMenu(const char* title, const std::vector<std::string>& labels, int32_t current, bool enabled,
                     TrackHeaderOut& out) {
    int32_t pick = -1;
    // An open submenu's window is current after BeginMenu, so its title's
    // place is taken from the parent's cursor around it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float wide = ImGui::GetContentRegionAvail().x;
    // BeginMenu returned false, so the submenu is closed or disabled and EndMenu must not be
    // called. The last item is then the title itself, and its rectangle can be read directly.
    if (!ImGui::BeginMenu(title, enabled)) {
        out.items.emplace_back(title, TrackHeaderItemRect());
        return pick;
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        // Labels are shown as given, so a version's older mark stays visible here, unlike in the
        // combo.
        if (ImGui::MenuItem(labels[i].c_str(), nullptr, static_cast<int32_t>(i) == current))
            pick = static_cast<int32_t>(i);
        out.items.emplace_back(std::string(title) + "/" + labels[i], TrackHeaderItemRect());
    }
    ImGui::EndMenu();
    // After EndMenu the parent's cursor lies one item spacing below the title. A title at y = 100
    // that is 18 tall with a spacing of 4 leaves the cursor at 122, which gives a bottom of 118.
    const float bottom = ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y;
    out.items.emplace_back(title, TrackHeaderRect{at.x, at.y, at.x + wide, std::max(bottom, at.y + 1.0f)});
    return pick;
}

// Offers exactly the items in `out.overflow`, in that order, so the list must be complete before
// this runs. The popup's name is resolved against the ID stack: it has to be begun in the same ID
// scope in which DrawMoreButton opened it.
void DrawMoreMenu(const TrackHeaderModel& model, TrackHeaderOut& out) {
    if (!ImGui::BeginPopup("##TrackHeaderMore")) return;
    out.more_open = true;
    for (const TrackHeaderItem item : out.overflow) {
        switch (item) {
            case TrackHeaderItem::Version: {
                const int32_t pick =
                    PickFromMenu("Version", model.versions, model.version_index, !model.versions.empty(), out);
                // Frames without a choice return -1 and leave the result as it was.
                if (pick >= 0) out.version_pick = pick;
                break;
            }
            case TrackHeaderItem::Layers: {
                // The list may hold only the fallback name, so whether the submenu is enabled is
                // judged by the model's own layers, with the same threshold of two as the combo.
                const int32_t pick =
                    PickFromMenu("Layers", LayerLabels(model), model.layer_index, model.layers.size() >= 2, out);
                if (pick >= 0) out.layer_pick = pick;
                break;
            }
            case TrackHeaderItem::Hear:
                if (ImGui::MenuItem("Solo", nullptr, model.hear_on)) {
                    out.hear_clicked = true;
                    out.hear_ctrl = ImGui::GetIO().KeyCtrl;
                }
                out.items.emplace_back("Solo", TrackHeaderItemRect());
                break;
            case TrackHeaderItem::Equalizer:
                if (ImGui::MenuItem("Equalizer", nullptr, model.equalizer_on)) out.equalizer_clicked = true;
                out.items.emplace_back("Equalizer", TrackHeaderItemRect());
                break;
            case TrackHeaderItem::Pin:
                if (ImGui::MenuItem("Pin", nullptr, model.pinned)) out.pin_clicked = true;
                out.items.emplace_back("Pin", TrackHeaderItemRect());
                break;
            case TrackHeaderItem::Replace:
                if (ImGui::MenuItem("Replace...")) out.replace_clicked = true;
                out.items.emplace_back("Replace...", TrackHeaderItemRect());
                break;
            case TrackHeaderItem::Clear:
                if (ImGui::MenuItem("Clear")) out.clear_clicked = true;
                out.items.emplace_back("Clear", TrackHeaderItemRect());
                break;
        }
    }
    ImGui::EndPopup();
}

// Only requests the popup; DrawMoreMenu draws it later in the same frame. The popup name must be
// the same in both.
void DrawMoreButton(const char* letter, float x, float y, float height, const HeaderScale& scale, TrackHeaderOut& out) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    if (ImGui::InvisibleButton((std::string("##header_more_") + letter).c_str(),
                               ImVec2(scale.R(24.0f), std::max(height, 1.0f))))
        ImGui::OpenPopup("##TrackHeaderMore");
    out.more = TrackHeaderItemRect();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hovered)
        draw->AddRectFilled(ImVec2(out.more->x0, out.more->y0), ImVec2(out.more->x1, out.more->y1),
                            ThemeColorU32(kThemeHoveredBackground), scale.R(7.0f));
    // The glyph and the hover background are placed from the stored rectangle, so they follow the
    // button if its size changes.
    DrawEllipsisDots(draw, ImVec2(out.more->x0, out.more->y0), ImVec2(out.more->x1, out.more->y1),
                     ThemeColorU32(hovered ? kThemeText : kIdleGlyph), scale.s);
    Tooltip("More: Version, Layers, sound, track B");
}

// Returns the text as drawn after cutting, or an empty string when the pieces on either side leave
// no width. The font may come from the model; without one the current font is used.
std::string DrawTitle(const TrackHeaderModel& model, float left, float right, float ty, float row_height,
                      const HeaderScale& scale) {
    const float width = std::max(right - left, 0.0f);
    if (width <= 0.0f) return {};
    ImFont* font = model.font != nullptr ? model.font : ImGui::GetFont();
    const float size = scale.R(12.0f);
    // Cut by the name rule, keeping what tells this track from the other.
    const std::string shown = FitName(font, size, model.title, width, model.title_distinct_start).shown;
    const float text_height = font->CalcTextSizeA(size, FLT_MAX, 0.0f, "Ag").y;
    // Limits the text to the title's own box, in case a glyph reaches past the measured width or a
    // low row.
    const ImVec4 clip(left, ty, right, ty + row_height);
    ImGui::GetWindowDrawList()->AddText(font, size, ImVec2(left, ty + (row_height - text_height) / 2.0f),
                                        ThemeColorU32(kThemeText), shown.c_str(), nullptr, 0.0f, &clip);
    // The title is painted text and no ImGui item, so hovering is tested by hand. The right and
    // bottom edges are excluded, and the window test keeps the tooltip away when another window
    // covers the header.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (!model.title.empty() && ImGui::IsWindowHovered() && mouse.x >= left && mouse.x < right && mouse.y >= ty &&
        mouse.y < ty + row_height)
        SetTooltipInMainViewport("%s", model.title.c_str());
    return shown;
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// item; a value outside the enum gives an empty string.
const char* TrackHeaderItemName(TrackHeaderItem item) {
    switch (item) {
        case TrackHeaderItem::Version: return "version";
        case TrackHeaderItem::Layers: return "layers";
        case TrackHeaderItem::Hear: return "hear";
        case TrackHeaderItem::Equalizer: return "equalizer";
        case TrackHeaderItem::Pin: return "pin";
        case TrackHeaderItem::Replace: return "replace";
        case TrackHeaderItem::Clear: return "clear";
    }
    return "";
}

// The items that stand in for the controls row when it is not shown. Their order here is their
// order in the "More" menu.
std::vector<TrackHeaderItem> BaseOverflowItems(bool has_audio) {
    std::vector<TrackHeaderItem> items{TrackHeaderItem::Version, TrackHeaderItem::Layers};
    if (has_audio) items.insert(items.end(), {TrackHeaderItem::Hear, TrackHeaderItem::Equalizer});
    return items;
}

// The least height for the title and controls rows with padding at both ends. A scale of 0 or less
// counts as 1, as in LayoutTrackHeader.
float TrackHeaderControlsHeight(float scale, const TrackHeaderMetrics& metrics) {
    const float s = scale > 0.0f ? scale : 1.0f;
    return (metrics.padding + metrics.title_row + metrics.gap + metrics.controls_row + metrics.padding) * s;
}

// Pure arithmetic with no ImGui calls. For example, take padding 6, title 20, gap 4, controls 24,
// chips 22, scale 1 and height 80. The controls need 60 and fit, the chips need 86 and go to the
// overflow. The stack is 48, so the title starts at 16, row 2 at 40 and row 3 at 68.
TrackHeaderLayout LayoutTrackHeader(float height, float scale, bool expanded, bool chips, bool has_audio,
                                    const TrackHeaderMetrics& metrics) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float pad = metrics.padding * s, title = metrics.title_row * s, row2h = metrics.controls_row * s;
    const float row3h = metrics.chips_row * s, gap = metrics.gap * s;
    const std::vector<TrackHeaderItem> controls = BaseOverflowItems(has_audio);
    std::vector<TrackHeaderItem> chip_items;
    if (chips) chip_items = {TrackHeaderItem::Pin, TrackHeaderItem::Replace, TrackHeaderItem::Clear};
    TrackHeaderLayout layout;
    // Half a pixel of slack keeps a row from vanishing when a height meant to fit exactly comes
    // out slightly short. The chips additionally require the controls row, so row 3 never appears
    // without row 2.
    layout.row2 = expanded && height >= TrackHeaderControlsHeight(s, metrics) - 0.5f;
    layout.row3 = layout.row2 && !chip_items.empty() && height >= pad + title + gap + row2h + gap + row3h + pad - 0.5f;
    // The controls are assigned first and the chips appended, which keeps the track B actions at
    // the end of the menu.
    if (!layout.row2) layout.overflow = controls;
    if (!layout.row3) layout.overflow.insert(layout.overflow.end(), chip_items.begin(), chip_items.end());
    // A low header shrinks the title to leave a pixel at the top and bottom: height 20 with a
    // 24-pixel title gives 18. Heights of 3 or less give 1, never 0.
    layout.title_height = std::min(std::max(height - 2.0f, 1.0f), title);
    if (layout.row2) {
        const float stack = title + row2h + gap + (layout.row3 ? row3h + gap : 0.0f);
        layout.title_top = std::max(std::round((height - stack) / 2.0f), 0.0f);
    } else {
        layout.title_top = std::max(std::round((height - layout.title_height) / 2.0f), 0.0f);
    }
    // Both tops are computed even when the rows are not shown; check `row2` and `row3` before
    // using them.
    layout.row2_top = layout.title_top + title + gap;
    layout.row3_top = layout.row2_top + row2h + gap;
    return layout;
}

// Draws one header at the current cursor position and returns this frame's results. Later steps
// read what earlier ones stored: the title needs the tag's rectangle, the "More" button needs the
// finished fit, and the menu needs the finished overflow list.
TrackHeaderOut DrawTrackHeader(const TrackHeaderModel& model, const TrackHeaderHooks& hooks) {
    const HeaderScale scale{model.ui_scale > 0.0f ? model.ui_scale : 1.0f};
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float x0 = origin.x, y0 = origin.y, W = model.width, H = model.height;
    const TrackHeaderLayout layout =
        LayoutTrackHeader(H, scale.s, model.expanded, model.show_track_b_chips, model.has_audio, TrackHeaderMetrics{});
    TrackHeaderOut out;
    out.row2 = layout.row2;
    out.row3 = layout.row3;
    out.overflow = layout.overflow;
    out.title_top = layout.title_top;
    out.row2_top = layout.row2_top;
    out.row3_top = layout.row3_top;
    out.title_height = layout.title_height;
    out.box = TrackHeaderRect{x0, y0, x0 + W, y0 + H};
    const float A = layout.title_height;
    const char* letter = model.track == 1 ? "B" : "A";
    // Separates the IDs of the two tracks, so that shared names such as the combos and the "More"
    // popup do not collide. Everything up to PopID relies on it.
    ImGui::PushID(model.track);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + scale.R(3.0f), y0 + H),
                        ThemeColorU32(model.track == 1 ? kTrackBColour : kTrackAColour));

    // Without the controls row the title is centred in the taller of its own height and the
    // model's title band: a height of 18 in a band of 30 moves it down by 6.
    const float ty = layout.row2 ? y0 + layout.title_top
                                 : y0 + std::max(std::round((std::max(A, model.title_band_height) - A) / 2.0f), 0.0f);
    // The eye stays square and no taller than the title row, so it shrinks along with a low
    // header.
    const float e = std::min(A, scale.R(24.0f));
    ImGui::SetCursorScreenPos(ImVec2(x0 + scale.R(12.0f), ty));
    out.eye_clicked =
        HeaderIcon((std::string("##eye_") + letter).c_str(), TrackHeaderIcon::Eye, hooks, e, model.eye_on, scale);
    out.eye = TrackHeaderItemRect();
    Tooltip("Hide/Show video and audio");
    DrawTag(model, scale, x0 + scale.R(12.0f) + e + scale.R(8.0f), ty, A, out);

    // Left edge of the expand button, 30 scaled pixels in from the header's right edge. At scale 1
    // and width 260 that is x0 + 230, and the title may run to x0 + 226.
    const float R = x0 + W - scale.R(10.0f) - scale.R(20.0f);
    const float title_left = out.tag->x1 + scale.R(8.0f);
    float title_right = R - scale.R(4.0f);
    // With the controls row shown the "More" button ends that row, so that
    // both tracks' titles get the same room and are cut alike whichever of
    // them has controls folded.
    const float row_left = x0 + scale.R(12.0f), row_right = x0 + W - scale.R(4.0f);
    // "More" is requested up front when the chips are already folded, which can push the sound
    // buttons out as well. At width 260 and scale 1 the row has 244 pixels: the 240 needed fit
    // alone, but not in the 214 left beside "More".
    const ControlsRowFit fit =
        FitControlsRow(row_right - row_left, scale, model.has_audio, layout.row2 && !out.overflow.empty());
    // Only with the controls row shown: without it the layout has already listed the sound items,
    // and they would appear twice. They go to the front, ahead of the folded chips.
    if (layout.row2 && fit.sound_folded)
        out.overflow.insert(out.overflow.begin(), {TrackHeaderItem::Hear, TrackHeaderItem::Equalizer});
    if (!out.overflow.empty()) {
        const float more_x = layout.row2 ? row_right - scale.R(24.0f) : R - scale.R(2.0f) - scale.R(24.0f);
        const float more_y = layout.row2 ? y0 + layout.row2_top : ty + std::round((A - e) / 2.0f);
        DrawMoreButton(letter, more_x, more_y, layout.row2 ? scale.R(24.0f) : e, scale, out);
        // Without the controls row the button sits on the title's own line, so the title has to
        // end before it; at width 260 it then ends at x0 + 200.
        if (!layout.row2) title_right = more_x - scale.R(4.0f);
    }
    out.title_shown = DrawTitle(model, title_left, title_right, ty, A, scale);
    DrawExpand(model, scale, R, ty, A, out);
    if (layout.row2) DrawControlsRow(model, hooks, scale, row_left, y0 + layout.row2_top, fit, out);
    if (layout.row3) DrawChipsRow(model, hooks, scale, x0 + scale.R(12.0f), y0 + layout.row3_top, out);
    // The popup is tried every frame, not just in the one with the click, because ImGui keeps it
    // open only while it is submitted.
    DrawMoreMenu(model, out);
    ImGui::PopID();
    return out;
}

namespace {

// The digits after one optional "v"; -1 for anything else or above 1e9.
int64_t VersionNumberOf(const std::string& name) {
    // Skips a single leading "v" or "V". A lone "v" or an empty name has no digits left and gives
    // -1, while "v012" gives 12.
    size_t at = !name.empty() && (name[0] == 'v' || name[0] == 'V') ? 1 : 0;
    if (at >= name.size()) return -1;
    int64_t value = 0;
    for (; at < name.size(); ++at) {
        if (name[at] < '0' || name[at] > '9') return -1;
        value = value * 10 + (name[at] - '0');
        // Tested after each digit, so the value stays far below the int64_t limit however long the
        // name is.
        if (value > 1000000000) return -1;
    }
    return value;
}

}  // namespace

// Sorts numbered versions upwards with the others behind them. For {"v003", "final", "v001",
// "v002"} and current 2, the labels are "v001" with the older mark, "v002", "v003", "final"; the
// indices are 2, 3, 0, 1 and the current position is 0. `names` is taken by value because the mark
// is written into it.
VersionComboList VersionComboItems(std::vector<std::string> names, int32_t current) {
    std::vector<int32_t> order(names.size());
    std::vector<int64_t> numbers(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        order[i] = static_cast<int32_t>(i);
        numbers[i] = VersionNumberOf(names[i]);
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const int64_t na = numbers[static_cast<size_t>(a)], nb = numbers[static_cast<size_t>(b)];
        // Names without a number compare equal to each other, and the stable sort then keeps them,
        // as well as equal numbers, in the order given.
        if ((na < 0) != (nb < 0)) return na >= 0;
        return na >= 0 && na < nb;
    });
    int64_t highest = -1;
    // The order is ascending among the numbered names, so the last one seen is the highest; it
    // stays -1 when no name has a number.
    for (const int32_t index : order)
        if (numbers[static_cast<size_t>(index)] >= 0) highest = numbers[static_cast<size_t>(index)];
    const bool valid = current >= 0 && static_cast<size_t>(current) < names.size();
    // A current name without a number is never marked, and neither is one that ties with the
    // highest.
    if (valid && numbers[static_cast<size_t>(current)] >= 0 && numbers[static_cast<size_t>(current)] < highest)
        names[static_cast<size_t>(current)] += " \xC2\xB7";
    VersionComboList list;
    for (size_t position = 0; position < order.size(); ++position) {
        list.labels.push_back(names[static_cast<size_t>(order[position])]);
        // Runs parallel to `labels`: a position picked in the sorted list is turned back into the
        // caller's own index through it.
        list.indices.push_back(order[position]);
        if (valid && order[position] == current) list.current = static_cast<int32_t>(position);
    }
    return list;
}

// Switching `flag` on clears `other` unless the modifier is held; switching it off leaves `other`
// alone. With both on, a plain click therefore turns off only `flag`; with only `other` on, it
// moves the selection to `flag`.
void ToggleWithModifier(bool& flag, bool& other, bool modifier_held) {
    const bool was_on = flag;
    flag = !flag;
    if (!was_on && !modifier_held) other = false;
}
