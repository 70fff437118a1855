/*
 * Draws the toolbar and reports what the user did through one TimelineToolbarOut record, without
 * changing the model. DrawTimelineToolbar measures the model's texts, asks the layout code for
 * slots, and packs model, hooks, band and record into a ControlFrame that the drawing functions
 * share. DrawControl then sends each placed slot to its own painter or to the caller's draw hook
 * and records the rectangles used. Controls that did not fit are offered by the More button and
 * its popup. The layout has to be in the record before anything is drawn, because the painters
 * read it from there. Choices from buttons and from the menu land in the same fields, so the
 * caller handles both alike.
 */
#include "ui/timeline/timeline_toolbar.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "playback/transport/loop_modes.h"

#include "playback/toolbar/counter_text_layout.h"
#include "playback/toolbar/status_icon_shape.h"
#include "playback/toolbar/toolbar_controls.h"
#include "playback/toolbar/toolbar_geometry.h"
#include "playback/toolbar/toolbar_measures.h"
#include "ui/toolkit/fitted_caption.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/theme_colour_alpha.h"
#include "ui/vector_icons.h"

namespace timeline_view_detail {

// The counter's text, its digits kept in place by LayoutCounterRuns, each
// line centred in the counter's rectangle; returns the lines as drawn.
std::string DrawCounterText(ImDrawList* draw_list, ImFont* font, const ToolbarRect& rect,
                            const TimelineToolbarModel& model, bool two_line);

}  // namespace timeline_view_detail

namespace {

// These are theme colour indices, resolved through ThemeColorU32 at draw time, not packed colours.
// The counter text and the hovered dots both use index 7, so a change to that theme entry shows in
// both.
constexpr int kGroupFill = 3;
constexpr int kGroupOutline = 6;
constexpr int kCounterText = 7;
constexpr int kCounterSecondText = 9;
constexpr int kMoreHovered = 91;
constexpr int kDotsHovered = 7;
constexpr int kDotsIdle = 17;

ImFont* FontOf(const TimelineToolbarModel& model) { return model.font != nullptr ? model.font : ImGui::GetFont(); }

// The returned function keeps the font pointer, so it must not outlive the font. FLT_MAX and a
// wrap width of 0 measure the text as unwrapped lines, however long.
RulerTextMeasure MeasureIn(ImFont* font) {
    return [font](const std::string& text, float size) {
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
        return RulerTextSize{extent.x, extent.y};
    };
}

// Reads ImGui's last submitted item, so it has to be called straight after the control it
// describes; any item submitted in between would be reported instead.
ToolbarRect ToolbarItemRect() {
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    return ToolbarRect{a.x, a.y, b.x, b.y, true};
}

// What every control's drawing needs.
struct ControlFrame {
    // The references tie a frame to the single DrawTimelineToolbar call that builds it. Painters
    // take the frame as const yet still write results, because constness does not reach through
    // the `out` reference.
    const TimelineToolbarModel& model;
    const TimelineToolbarHooks& hooks;
    TimelineToolbarOut& out;
    ToolbarBand band;
    float left = 0.0f;
    float s = 1.0f;
    bool one_line = false;
};

// The button is centred on the band's centre line, and its top is rounded to a whole pixel. With a
// centre of 20 and a diameter of 25, the top is round(7.5) = 8.
void DrawPlay(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    const float d = PlayButtonDiameter(f.one_line, slot.width, f.model.scale);
    const ImVec2 p0(f.left + slot.x, std::round(f.band.centre - d / 2.0f));
    ImGui::SetCursorScreenPos(p0);
    // ImGui asserts on an invisible button of zero size, so both sides are kept to at least 1
    // pixel even when the slot leaves no room. The other invisible buttons here are floored for
    // the same reason.
    const bool clicked = ImGui::InvisibleButton("##Play", ImVec2(std::max(d, 1.0f), std::max(d, 1.0f)));
    // Reverse playback does not count as playing here, so the icon keeps its not-playing state
    // while the media runs backwards.
    const bool playing = f.model.playing && !f.model.playing_reverse;
    DrawVectorIcon(ImGui::GetWindowDrawList(), kVectorIconPlayPause, p0, ImVec2(p0.x + d, p0.y + d), playing,
                   ImGui::IsItemHovered(), ImGui::IsItemActive(), f.s);
    if (clicked && f.hooks.activated) f.hooks.activated(kTlPlayPause, true);
}

void DrawLoop(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    const float h = LoopToggleHeight(f.one_line, f.model.scale);
    ImGui::SetCursorScreenPos(ImVec2(f.left + slot.x, std::round(f.band.centre - h / 2.0f)));
    // When the layout has dropped the name to save room, the tooltip below supplies it. The click
    // is only passed on; the mode in the model stays as it is until the caller changes it.
    const bool named = !f.out.layout.loop_icon_only;
    if (LoopButton("##Loop", f.model.loop_mode, ImVec2(slot.width, h), f.model.scale, true, named) && f.hooks.activated)
        f.hooks.activated(kTlLoopMode, true);
    if (!named && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", LoopModeShortName(f.model.loop_mode));
}

void DrawAbSegments(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    // The order is the mode numbering: a label's index is the ab_mode it stands for, in the
    // highlighted segment, the reported choice and the tooltips. The More menu's list of the same
    // names must keep the same order.
    static const std::array<const char*, 4> kLabels = {"A", "A/B", "B", "Diff"};
    const float h = SegmentedControlHeight(f.model.scale);
    ImGui::SetCursorScreenPos(ImVec2(f.left + slot.x, std::round(f.band.centre - h / 2.0f)));
    std::array<ScreenRect, 4> segments{};
    const int clicked = DrawSegmentedControlWithId("##AbModeSegments", kLabels.data(), 4, f.model.ab_mode,
                                                   ImVec2(slot.width, h), f.s, segments.data());
    // A negative result means no segment was clicked, so the field is left alone and keeps
    // whatever it held.
    if (clicked >= 0) f.out.ab_mode_chosen = clicked;
    for (size_t k = 0; k < segments.size(); ++k) {
        const ScreenRect& r = segments[k];
        f.out.ab_segments[k] = {r.x0, r.y0, r.x1, r.y1, !r.IsEmpty()};
    }
    // The tooltip test below compares raw mouse coordinates and knows nothing of windows on top.
    // Without this check, a popup covering the toolbar would still let segment tooltips through.
    if (!ImGui::IsWindowHovered()) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (size_t k = 0; k < segments.size(); ++k) {
        const ScreenRect& r = segments[k];
        // The left and top edges count as inside, the right and bottom do not, so neighbours never
        // both claim a shared edge. With segments at 100 to 140 and 140 to 180, a mouse at 140
        // belongs to the second.
        const bool inside = mouse.x >= r.x0 && mouse.x < r.x1 && mouse.y >= r.y0 && mouse.y < r.y1;
        if (inside && !f.model.ab_mode_tooltips[k].empty())
            ImGui::SetTooltip("%s", f.model.ab_mode_tooltips[k].c_str());
    }
}

// An invisible button takes the mouse and fixes the rectangle, then the text is painted over it.
// The rectangle must be stored first, since DrawCounterText centres and clips against it.
void DrawCounter(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    const bool two_line = f.out.layout.two_line_counter;
    const float h = CounterButtonHeight(two_line, f.model.scale);
    ImGui::SetCursorScreenPos(ImVec2(f.left + slot.x, std::round(f.band.centre - h / 2.0f)));
    ImGui::InvisibleButton("##TimelineCounter", ImVec2(std::max(slot.width, 1.0f), std::max(h, 1.0f)));
    f.out.counter = ToolbarItemRect();
    if (ImGui::IsItemHovered() && !f.model.counter_tooltip.empty()) {
        ImGui::SetTooltip("%s", f.model.counter_tooltip.c_str());
    }
    // This reacts to the mouse press rather than the release, and only with Ctrl held. A plain
    // click has no effect here; the flag leaves the response to the caller.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && ImGui::GetIO().KeyCtrl) f.out.counter_ctrl_clicked = true;
    // Keeps the text as it was really drawn, which may be shorter than the model's when the
    // counter had to be cut.
    f.out.counter_shown = timeline_view_detail::DrawCounterText(ImGui::GetWindowDrawList(), FontOf(f.model),
                                                                f.out.counter, f.model, two_line);
}

// Scales the icon's polylines into a centred square of 62% of the button's shorter side. A 30 by
// 20 button gives round(12.4) = 12, set 9 pixels in from the left and 4 from the top; a point at
// 0.5 then lies 6 pixels into the square. Lines are never thinner than 1 pixel, and an icon
// without lines leaves the button bare.
void DrawStatusIcon(ImDrawList* draw_list, const StatusIcon& icon, const ImVec2& a, const ImVec2& b, uint32_t colour) {
    const float side = std::round(0.62f * std::min(b.x - a.x, b.y - a.y));
    if (side <= 0.0f || icon.lines.empty()) return;
    const ImVec2 origin(std::round((a.x + b.x - side) / 2.0f), std::round((a.y + b.y - side) / 2.0f));
    const float thickness = std::max(side * icon.thickness_factor, 1.0f);
    for (const IconPolyline& line : icon.lines) {
        std::vector<ImVec2> points;
        for (const IconPoint& p : line.points) points.emplace_back(origin.x + p.x * side, origin.y + p.y * side);
        draw_list->AddPolyline(points.data(), static_cast<int>(points.size()), colour,
                               line.closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
    }
}

// Splits one slot into three buttons laid out by width plus gap: with a width of 24 and a gap of 4
// they start at 0, 28 and 56. Fill, outline and icon all derive from the decision value at that
// position, not from the position itself.
void DrawDecisionButtons(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    const ToolbarOneLineModel& extras = f.model.one_line;
    const float width = DecisionButtonWidth(slot.width, f.model.scale);
    const float gap = DecisionButtonGap(f.model.scale);
    const float h = f.band.control_height;
    const bool disabled = !extras.decision_control_enabled;
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t value = extras.decision_values[static_cast<size_t>(i)];
        const ImVec2 a(f.left + slot.x + static_cast<float>(i) * (width + gap), std::round(f.band.centre - h / 2.0f));
        const ImVec2 b(a.x + std::max(width, 1.0f), a.y + std::max(h, 1.0f));
        ImGui::SetCursorScreenPos(a);
        // The three buttons share one label, so the index pushed here is what gives them separate
        // ImGui identifiers.
        ImGui::PushID(i);
        ImGui::BeginDisabled(disabled);
        const bool clicked = ImGui::InvisibleButton("##OneLineStatus", ImVec2(b.x - a.x, b.y - a.y));
        ImGui::EndDisabled();
        // ImGui reports a disabled item as not hovered unless asked otherwise. The flag lets
        // DecisionFillAlpha know about the hover in the disabled state too, while the tooltip
        // below still requires an enabled button.
        const bool hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
        ImGui::PopID();
        const bool current = value == extras.current_decision;
        const DecisionColours colours = DecisionColoursOf(value);
        draw_list->AddRectFilled(
            a, b, ThemePackedColourScaledAlpha(colours.fill, DecisionFillAlpha(current, hovered, disabled)),
            std::round(4.0f * f.s));
        if (current) {
            draw_list->AddRect(a, b, ThemeColorU32(colours.outline), std::round(4.0f * f.s), 0,
                               std::max(1.5f * f.model.scale, 1.0f));
        }
        const StatusIcon icon = StatusIconShape(value);
        // The current decision is drawn in its outline colour, matching its border, and the others
        // in their fill colour. Disabled icons drop to half alpha.
        const int ink = current ? colours.outline : colours.fill;
        DrawStatusIcon(draw_list, icon, a, b, ThemePackedColourScaledAlpha(ink, disabled ? 0.5f : 1.0f));
        f.out.decision_buttons[static_cast<size_t>(i)] = ToolbarRect{a.x, a.y, b.x, b.y, true};
        f.out.decision_icons[static_cast<size_t>(i)] = icon.name;
        // Reports the position 0 to 2 in decision_values, not the decision value stored there.
        // DrawDecisionItems reports the same way.
        if (clicked && !disabled) f.out.decision_chosen = i;
        if (hovered && !disabled && extras.decision_tooltip) {
            const std::string tip = extras.decision_tooltip(i);
            if (!tip.empty()) ImGui::SetTooltip("%s", tip.c_str());
        }
    }
}

// Handles the controls the toolbar does not paint itself: it sets the cursor, identifier scope and
// disabled state, and the caller's hook submits the widget. The control number in the identifier
// stack keeps equal labels in different hooks from clashing.
void DrawHookedControl(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    const float h = f.band.control_height;
    ImGui::SetCursorScreenPos(ImVec2(f.left + slot.x, std::round(f.band.centre - h / 2.0f)));
    ImGui::PushID(slot.control);
    const bool disabled = IsPaintToolControl(slot.control) && !f.model.paint_tools_enabled;
    ImGui::BeginDisabled(disabled);
    if (f.hooks.draw) {
        f.hooks.draw(slot.control, slot.width, h);
    } else {
        // Without a hook, the placeholder still submits an item of the slot's size, so DrawControl
        // records this slot's rectangle and not that of the control before it.
        ImGui::Dummy(ImVec2(std::max(slot.width, 1.0f), std::max(h, 1.0f)));
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void DrawControl(const ControlFrame& f, const ToolbarPlacedControl& slot) {
    switch (slot.control) {
        case kTlPlayPause: DrawPlay(f, slot); break;
        case kTlLoopMode: DrawLoop(f, slot); break;
        case kTlAbSegmented: DrawAbSegments(f, slot); break;
        case kTlCounter: DrawCounter(f, slot); break;
        case kTlStatus: DrawDecisionButtons(f, slot); break;
        default: DrawHookedControl(f, slot); break;
    }
    // Two rectangles are kept per control: `slots` has the full band height at the layout's width,
    // while `items` has what ImGui last submitted. Nothing may be submitted between the painter
    // and this point, or `items` would describe the wrong thing.
    const float x = f.left + slot.x;
    const ToolbarRect slot_rect{x, f.band.band_top, x + slot.width, f.band.band_top + f.band.band_height, true};
    f.out.slots.push_back(ToolbarControlRect{slot.control, slot_rect});
    f.out.items.push_back(ToolbarControlRect{slot.control, ToolbarItemRect()});
}

// Must run before the controls, since later draw calls land on top and the filled frames would
// otherwise cover them.
void DrawGroups(const ControlFrame& f) {
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const TimelineToolbarLayout& layout = f.out.layout;
    for (int32_t group = 0; group < kTlGroupCount; ++group) {
        const size_t g = static_cast<size_t>(group);
        if (!layout.group_present[g]) continue;
        const float x0 = f.left + layout.group_x[g];
        const float x1 = x0 + layout.group_width[g];
        f.out.groups[g] = ToolbarRect{x0, f.band.band_top, x1, f.band.band_top + f.band.band_height, true};
        // The rectangle of each present group is recorded above, but only the annotate and view
        // groups get a visible frame.
        if (group != kTlGroupAnnotate && group != kTlGroupView) continue;
        const ToolbarRect frame = GroupFrameRect(x0, x1, f.band, f.model.scale);
        const float rounding = GroupFrameRounding(f.model.scale);
        draw_list->AddRectFilled(ImVec2(frame.x0, frame.y0), ImVec2(frame.x1, frame.y1), ThemeColorU32(kGroupFill),
                                 rounding);
        draw_list->AddRect(ImVec2(frame.x0, frame.y0), ImVec2(frame.x1, frame.y1), ThemeColorU32(kGroupOutline),
                           rounding, 0, GroupFrameThickness(f.model.scale));
    }
}

// Shown only when something was folded. Its `more_x` comes from the layout, like the slots, but it
// is drawn after the toolbar's clip is lifted, so that clip cannot cut it.
void DrawMoreButton(const ControlFrame& f) {
    const TimelineToolbarLayout& layout = f.out.layout;
    const float h = f.band.control_height;
    const ImVec2 a(f.left + layout.more_x, f.band.centre - h / 2.0f);
    const ImVec2 b(a.x + std::max(layout.more_width, 1.0f), a.y + std::max(h, 1.0f));
    ImGui::SetCursorScreenPos(a);
    const bool clicked = ImGui::InvisibleButton("##TimelineMore", ImVec2(b.x - a.x, b.y - a.y));
    const bool hovered = ImGui::IsItemHovered();
    f.out.more = ToolbarRect{a.x, a.y, b.x, b.y, true};
    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    if (hovered) draw_list->AddRectFilled(a, b, ThemeColorU32(kMoreHovered), std::round(7.0f * f.s));
    // The dots sit in a box inset by 24% of the shorter side. A 30 by 25 button gives an inset of
    // 6, leaving 18 by 13 for the dots.
    const float inset = std::round(0.24f * std::min(b.x - a.x, b.y - a.y));
    DrawEllipsisDots(draw_list, ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset),
                     ThemeColorU32(hovered ? kDotsHovered : kDotsIdle), f.s);
    if (hovered) ImGui::SetTooltip("More controls");
    // ImGui derives the popup's identifier from the current identifier stack. This call and the
    // BeginPopup in DrawMoreMenu must therefore stay under the same pushed identifier, or the menu
    // would not open.
    if (clicked) ImGui::OpenPopup("##TimelineMoreMenu");
}

// ImGui takes a null shortcut as none. Otherwise the pointer reaches into `text`, so the string
// has to live until the menu item is drawn.
const char* ShortcutOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void DrawDecisionItems(const ControlFrame& f) {
    const ToolbarOneLineModel& extras = f.model.one_line;
    // The caller may supply its own decision menu; returning true means it has taken over, and the
    // built-in three items are skipped.
    if (extras.decision_menu && extras.decision_menu()) return;
    const bool enabled = extras.decision_control_enabled;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t value = extras.decision_values[static_cast<size_t>(i)];
        // With the control disabled no item is ticked, unlike the buttons, which still mark the
        // current decision.
        const bool checked = enabled && value == extras.current_decision;
        ImGui::PushID(i);
        if (ImGui::MenuItem(DecisionName(value), nullptr, checked, enabled)) f.out.decision_chosen = i;
        ImGui::PopID();
    }
}

// Called on every draw, not just after a click, because an ImGui popup has to be submitted each
// frame to stay open. Entries are rebuilt from the folded controls each time, so the menu follows
// the toolbar as its width changes.
void DrawMoreMenu(const ControlFrame& f) {
    if (!ImGui::BeginPopup("##TimelineMoreMenu")) return;
    f.out.more_menu_open = true;
    static const std::array<const char*, 4> kAbItems = {"A", "A/B", "B", "Diff"};
    for (const MoreMenuEntry& entry : MoreMenuEntries(f.out.layout.folded, f.model)) {
        if (entry.separator_before) ImGui::Separator();
        // Scopes each entry by its control number, so that items with equal labels in different
        // entries remain distinct.
        ImGui::PushID(entry.control);
        switch (entry.kind) {
            case MoreMenuKind::AbModes:
                for (int32_t mode = 0; mode < 4; ++mode) {
                    if (ImGui::MenuItem(kAbItems[static_cast<size_t>(mode)], nullptr, f.model.ab_mode == mode)) {
                        f.out.ab_mode_chosen = mode;
                    }
                }
                break;
            case MoreMenuKind::Decisions: DrawDecisionItems(f); break;
            case MoreMenuKind::PaintBar:
                if (ImGui::MenuItem("Paint Bar", nullptr, entry.checked) && f.hooks.activate)
                    f.hooks.activate(kTlPaintBar);
                break;
            case MoreMenuKind::Submenu:
                if (ImGui::BeginMenu(entry.label.c_str(), entry.enabled)) {
                    // A heading repeats the entry's label as a disabled line. Otherwise a
                    // checkable entry gets a first item that switches the control itself, since
                    // the submenu's own row only opens it.
                    if (entry.heading) {
                        ImGui::MenuItem(entry.label.c_str(), ShortcutOrNull(entry.shortcut), false, false);
                    } else if (entry.checkable_inside &&
                               ImGui::MenuItem(entry.label.c_str(), ShortcutOrNull(entry.shortcut), entry.checked) &&
                               f.hooks.activate) {
                        f.hooks.activate(entry.control);
                    }
                    ImGui::Separator();
                    // The hook returns true when it has already called EndMenu. BeginMenu needs
                    // exactly one EndMenu after it succeeds, so a hook that reports this wrongly
                    // would unbalance ImGui's window stack. Without a hook the menu is ended here.
                    const bool ended = f.hooks.submenu && f.hooks.submenu(entry.control);
                    if (!ended) ImGui::EndMenu();
                }
                break;
            case MoreMenuKind::Item:
                if (ImGui::MenuItem(entry.label.c_str(), ShortcutOrNull(entry.shortcut), entry.checked,
                                    entry.enabled) &&
                    f.hooks.activate) {
                    f.hooks.activate(entry.control);
                }
                break;
        }
        ImGui::PopID();
    }
    ImGui::EndPopup();
}

}  // namespace

// Each line goes through the same steps: find the visible room, shorten the text to fit, lay out
// its runs and centre them. In two-line form the lines are fitted independently, so one may be cut
// while the other stays whole, and the result joins them with a newline.
std::string timeline_view_detail::DrawCounterText(ImDrawList* draw_list, ImFont* font, const ToolbarRect& rect,
                                                  const TimelineToolbarModel& model, bool two_line) {
    const auto draw_line = [&](const std::string& text, float size, float top, int colour) {
        const CounterTextWidth width = [font, size](const std::string& piece) {
            return font->CalcTextSizeA(size, FLT_MAX, 0.0f, piece.c_str()).x;
        };
        // A counter wider than the part of its slot the window shows gives way
        // by whole parts ("1001 · 12 / 48" to "1001…"): a number cut by the
        // window's edge would read as another frame.
        const float x0 = std::max(rect.x0, draw_list->GetClipRectMin().x);
        // Only the visible part of the slot counts. A slot from 100 to 220 under a clip ending at
        // 180 leaves 80 pixels of room; one wholly outside the clip leaves 0, not a negative
        // width.
        const float x1 = std::min(rect.x1, draw_list->GetClipRectMax().x);
        const float room = std::max(x1 - x0, 0.0f);
        // The slot is its text's width rounded: within a pixel the text is whole.
        constexpr float kRoundingSlack = 1.0f;
        // Candidates are measured with the same run layout the full text is drawn with, not with
        // plain text width. Space held for steady digits is thus counted, and text judged to fit
        // does not spill over when drawn.
        const std::string fitted =
            FitPartsWith(text, " \xC2\xB7 ", room + kRoundingSlack, [&](std::string_view piece) {
                return LayoutCounterRuns(std::string(piece), width, true, kCounterMinDigits).width;
            }).shown;
        // A cut counter stands still anyway: its numbers take their own width,
        // so the mark follows them instead of the far end of a wide slot.
        const CounterLayout layout = LayoutCounterRuns(fitted, width, true, fitted == text ? kCounterMinDigits : 1);
        // Centres in the visible room rather than the whole slot: with 80 pixels of room and a 60
        // pixel text, drawing starts 10 pixels after x0.
        const float left = std::round(x0 + (room - layout.width) / 2.0f);
        for (const CounterRun& run : layout.runs) {
            draw_list->AddText(font, size, ImVec2(left + run.x, top), ThemeColorU32(colour), run.text.c_str());
        }
        return fitted;
    };
    if (!two_line)
        return draw_line(model.counter_single_line, CounterSingleLineSize(model.scale), rect.y0, kCounterText);
    const std::string first =
        draw_line(model.counter_first_line, CounterFirstLineSize(model.scale), rect.y0, kCounterText);
    return first + "\n" +
           draw_line(model.counter_second_line, CounterSecondLineSize(model.scale),
                     rect.y0 + CounterSecondLineOffset(model.scale), kCounterSecondText);
}

// Draws the toggle and reports the click; whether it looks lit comes from LoopToggleOn, not from
// state kept here. A scale of zero or less is treated as 1, and the stroke stays at least 1 pixel
// wide: scale 2 gives 3 pixels, scale 0.5 gives 1 instead of 0.75.
bool LoopButton(const char* id, int32_t mode, ImVec2 size, float scale, bool enabled, bool named) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float thickness = std::max(1.5f * s, 1.0f);
    // The loop shape fills only the middle of its box; the toggle's icon box
    // is the size the glyph itself should take.
    const IconPainter icon = [thickness](ImDrawList* list, const ImVec2& a, const ImVec2& b, uint32_t colour) {
        const ImVec2 centre((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
        // Enlarges the box about its centre by 1 / 0.55 to cancel the glyph's own margin. An 11
        // pixel box becomes 20, and 55% of 20 is the 11 pixels asked for.
        const ImVec2 half((b.x - a.x) / (2.0f * 0.55f), (b.y - a.y) / (2.0f * 0.55f));
        DrawLoopGlyph(list, ImVec2(centre.x - half.x, centre.y - half.y), ImVec2(centre.x + half.x, centre.y + half.y),
                      colour, thickness);
    };
    return DrawOptionToggle(id, named ? LoopModeShortName(mode) : "", size, LoopToggleOn(mode), s, icon,
                            LoopIconSize(s), ImGui::GetFont(), ImGui::GetFontSize(), enabled);
}

// Measures with the current font and size, because LoopButton draws the name with those and not
// with the model's font. Measuring in another font could make the slot too narrow for the name.
float LoopModeSelectorWidth(float scale) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    return LoopModeSelectorWidthWith(scale, [font, size](const std::string& text) {
        return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
    });
}

ToolbarMeasures TimelineToolbarMeasures(const TimelineToolbarModel& model, float available_width) {
    return TimelineToolbarMeasuresWith(model, available_width, LoopModeSelectorWidth(model.scale),
                                       MeasureIn(FontOf(model)));
}

TimelineToolbarOut DrawTimelineToolbar(const TimelineToolbarModel& model, const TimelineToolbarHooks& hooks,
                                       float available_width) {
    TimelineToolbarOut out;
    const ToolbarOneLineModel& extras = model.one_line;
    out.paint_tools_enabled = model.paint_tools_enabled;
    out.one_line_paint = extras.present && extras.paint_control_shown && extras.paint_bar_active;
    out.current_decision_index = CurrentDecisionIndex(extras);

    const bool one_line = extras.present;
    const ToolbarMeasures measures = TimelineToolbarMeasures(model, available_width);
    // The one-line form has its own layout function. The result goes into `out` before the frame
    // is built, as the painters, the clip and the More button all read it.
    out.layout = one_line ? LayoutTimelineToolbarSkinned(measures, ToolbarLayoutMetrics{})
                          : LayoutTimelineToolbar(measures, ToolbarLayoutMetrics{});

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ControlFrame frame{
        model,   hooks, out, ToolbarBandFor(one_line, origin.y, model.scale), origin.x, ToolbarScale(model.scale),
        one_line};
    out.toolbar = ToolbarRect{origin.x, origin.y, origin.x + available_width, origin.y + frame.band.total_height, true};

    const float clip_right = ToolbarClipRight(origin.x, available_width, out.layout, model.scale);
    // Intersects with the window's existing clip, so the toolbar cannot draw beyond its window.
    // DrawCounterText reads this same clip to learn how much of the counter is visible, so it must
    // be in force while the controls are drawn.
    ImGui::PushClipRect(origin, ImVec2(clip_right, out.toolbar.y1), true);
    ImGui::PushID("##TimelineToolbar");
    DrawGroups(frame);
    for (const ToolbarPlacedControl& slot : out.layout.placed) DrawControl(frame, slot);
    ImGui::PopClipRect();
    if (!out.layout.folded.empty()) DrawMoreButton(frame);
    DrawMoreMenu(frame);
    ImGui::PopID();

    // The painters leave the cursor wherever their last control put it. Going back to the origin
    // and submitting one item of the toolbar's full size makes the window account for the whole
    // band, so whatever the caller draws next starts below it.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(std::max(available_width, 1.0f), frame.band.total_height));
    return out;
}
