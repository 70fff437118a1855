/*
 * Draws the colour scopes as an ImGui window and supplies the parts from which a panel block
 * showing the same scopes is controlled. The scopes window's frame function takes results from the
 * engine, passes them through the shared body drawing, writes a newly chosen kind back to the
 * interface state and then tells the engine whether to measure and what. The block reports its
 * size and frame number through a file-level record, which that frame function and the JSON report
 * read back. Block actions are worked out without touching stored state: the function returns the
 * new state and a count of saves. Sizes are multiplied by the interface scale, and a scale of zero
 * or less counts as 1.
 */
#include "app/loop/scopes_window.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/loop/scopes_probe.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"
#include "ui/fonts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/draw_primitives.h"
#include "viewer/scopes_engine.h"

using json = nlohmann::json;

namespace {

// Indexed by the kind number, in the same order as the texts in ScopeKindDescription, so both
// tables have to be changed together.
constexpr const char* kKindLabels[4] = {"Histogram", "RGB Parade", "Waveform", "Vectorscope"};

// Result of the last frame in which the window's contents were drawn. It is left alone while the
// window is closed or collapsed, so its frame number tells a reader how old it is.
ScopesBlockView g_window_view;
// Last report from the panel block. It isn't cleared when the block stops being drawn; readers
// compare its frame number with the current one instead.
ScopesBlockMetrics g_block_metrics;
float g_scale = 1.0f;  // the interface scale of the last frame

ImVec2 ScopesVec(float x, float y) { return ImVec2(x, y); }

// Reads ImGui's last item, so it has to be called right after the item and before another one is
// submitted.
ScopeRect RectOfItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

// Share of clipped samples in percent, for example 5 of 200 gives 2.5. Missing results or a total
// of zero give 0, which also avoids the division by zero.
double ClipShare(const ScopeResults* results, bool white) {
    if (results == nullptr || results->clip.total == 0) return 0.0;
    const uint64_t count = white ? results->clip.white : results->clip.black;
    return 100.0 * static_cast<double>(count) / static_cast<double>(results->clip.total);
}

// The raw count matters beside the percentage: 1 clipped sample in 1,000,000 prints as 0.0%, yet
// the count is above zero and still turns the footer label orange.
uint64_t ClipCount(const ScopeResults* results, bool white) {
    if (results == nullptr) return 0;
    return white ? results->clip.white : results->clip.black;
}

// Draws the row of kind names as invisible buttons with text painted over them, and records their
// rectangles in the view. A click changes the view alone; storing the choice is left to the
// caller, which sees it through the changed flag.
void DrawChooser(ScopesBlockView& view, float s) {
    const float height = std::round(28.0f * s), spacing = std::round(18.0f * s);
    for (int32_t kind = 0; kind < 4; ++kind) {
        if (kind > 0) ImGui::SameLine(0.0f, spacing);
        const ImVec2 text = ImGui::CalcTextSize(kKindLabels[kind]);
        // The four buttons share one label, so the kind number is pushed to give them distinct
        // ImGui IDs.
        ImGui::PushID(kind);
        const bool clicked = ImGui::InvisibleButton("##scope_choice", ScopesVec(text.x, height));
        ImGui::PopID();
        const ScopeRect r = RectOfItem();
        view.tabs[kind] = r;
        view.tab_present[kind] = true;
        // Taken before a click is applied, so in the frame of the click the underline stays on the
        // old name while the plot, drawn later from view.kind, already shows the new kind.
        const bool current = kind == view.kind;
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList* list = ImGui::GetWindowDrawList();
        const uint32_t colour =
            ThemeStyleColorU32(current || hovered ? kThemeText : kThemeSecondaryText, 1.0f);
        list->AddText(ScopesVec(r.x0, std::round(r.y0 + (height - text.y) / 2.0f)), colour, kKindLabels[kind]);
        if (current)
            list->AddRectFilled(ScopesVec(r.x0, r.y1 - std::round(2.0f * s)), ScopesVec(r.x1, r.y1),
                                ThemeStyleColorU32(kThemeAccent, 1.0f));
        if (clicked && !current) {
            view.changed = true;
            view.kind = kind;
        }
    }
    // ImGui adds its own item spacing around the spacer, so one spacing is taken off its height.
    // At scale 1 with a spacing of 4 it is 6 high; with a spacing of 12 the result would be
    // negative and is held at 0.
    ImGui::Dummy(ScopesVec(0.0f, std::max(std::round(10.0f * s) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
}

// Paints black clip on the left, the description in the middle and white clip on the right. The
// label texts come from the view, so DrawScopesBody has to fill them in first.
void DrawFooter(const ScopesBlockView& view, const ScopeResults* results, float width, const ScopesViewParams& p) {
    const float s = p.scale;
    ImGui::Dummy(ScopesVec(0.0f, std::max(std::round(10.0f * s) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
    ImFont* font = p.footer_font != nullptr ? p.footer_font : ImGui::GetFont();
    const float size = ImGui::GetFontSize() * 0.6875f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const uint32_t muted = ThemeStyleColorU32(kThemeSecondaryText, 1.0f);
    const uint32_t warn = ThemeStyleColorU32(kThemeOrange, 1.0f);
    const char* description = ScopeKindDescription(view.kind);
    // Measured with the same font and size as the drawing below, because centring and right
    // alignment depend on these widths.
    const ImVec2 d = font->CalcTextSizeA(size, 1e9f, 0.0f, description);
    const ImVec2 w = font->CalcTextSizeA(size, 1e9f, 0.0f, view.white_label.c_str());
    list->AddText(font, size, ScopesVec(std::round(at.x), at.y), ClipCount(results, false) > 0 ? warn : muted,
                  view.black_label.c_str());
    list->AddText(font, size, ScopesVec(std::round(at.x + (width - d.x) / 2.0f), at.y), muted, description);
    list->AddText(font, size, ScopesVec(std::round(at.x + width - w.x), at.y), ClipCount(results, true) > 0 ? warn : muted,
                  view.white_label.c_str());
    // Text added straight to the draw list takes up no layout space, so this item reserves the
    // line for whatever follows.
    ImGui::Dummy(ScopesVec(width, d.y));
}

// The results pointer refers to data held by the engine, not a copy. It is therefore taken after
// the engine has been updated for the frame, and is null when nothing is held.
ScopesViewParams WindowParams(const ScopesWindowFacts& facts, const ScopesEngine& engine) {
    ScopesViewParams p;
    p.scale = facts.scale > 0.0f ? facts.scale : 1.0f;
    p.label_font = UiFontPlain();
    p.footer_font = UiFontPlain();
    p.kind = InterfaceState().scopes.kind;
    p.results = engine.held_present() ? &engine.held() : nullptr;
    return p;
}

}  // namespace

// Returns static text the caller needn't free, and an empty string for a kind outside 0 to 3. The
// space after each escaped dot is needed: a hex escape swallows following hex digits, so a B
// directly behind it would become part of the escape.
const char* ScopeKindDescription(int32_t kind) {
    static const char* const kDescriptions[4] = {"RGB + luma", "R \xC2\xB7 G \xC2\xB7 B side by side",
                                                 "Luma, left to right", "Hue and saturation"};
    return kind >= 0 && kind < 4 ? kDescriptions[kind] : "";
}

// Missing results read as 0.0% here, unlike ScopesBlockPercent, which shows a dash when there are
// no samples.
std::string ScopesClipLabel(const ScopeResults* results, bool white) {
    char text[48];
    std::snprintf(text, sizeof text, white ? "White clip %.1f%%" : "Black clip %.1f%%", ClipShare(results, white));
    return text;
}

std::string ScopesBlockPercent(const ScopeResults* results, bool white) {
    if (results == nullptr || results->samples == 0) return "\xE2\x80\x94";
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %%", ClipShare(results, white));
    return text;
}

int32_t ScopesInterfaceFrame() { return ImGui::GetFrameCount(); }

// Does nothing when the state already matches, so repeated calls don't write the session again.
void SetScopesOpen(bool open, int32_t playhead) {
    ScopesPanelState& scopes = InterfaceState().scopes;
    if (scopes.open == open) return;
    scopes.open = open;
    SaveSessionConfig(playhead);
}

const ScopesBlockView& ScopesWindowView() { return g_window_view; }

// Lays out chooser, plot and footer from top to bottom. The chooser comes first because a click in
// it changes view.kind, which the plot and the footer then use in the same frame. Stored state
// isn't changed here.
ScopesBlockView DrawScopesBody(const ScopesViewParams& params) {
    const float s = params.scale > 0.0f ? params.scale : 1.0f;
    ScopesBlockView view;
    view.kind = params.kind;
    // A width or height of zero or less means automatic: the available width, at least 1 because
    // ImGui rejects an empty invisible button, and a height of 168 times the scale.
    const float width = params.width > 0.0f ? params.width : std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const float height = params.height > 0.0f ? params.height : std::round(168.0f * s);
    ImGui::PushID("scopes");
    if (params.show_chooser) DrawChooser(view, s);
    // Reserves the plot's area and gives it hover state; the plot itself is painted into that
    // rectangle through the draw list.
    ImGui::InvisibleButton("##scope_plot", ScopesVec(width, height));
    view.plot = RectOfItem();
    view.plot_present = true;
    view.hovered = ImGui::IsItemHovered();
    const ScopePlotDrawn drawn = DrawScopePlot(ImGui::GetWindowDrawList(), view.plot, params.results, view.kind,
                                               params, params.classic ? 0.0f : std::round(8.0f * s));
    view.placeholder = drawn.placeholder;
    view.black_label = ScopesClipLabel(params.results, false);
    view.white_label = ScopesClipLabel(params.results, true);
    if (params.show_footer) DrawFooter(view, params.results, width, params);
    ImGui::PopID();
    return view;
}

// Meant to run in every interface frame, even with the window closed, since the last step is also
// what switches measuring off.
void DrawScopesWindow(const ScopesWindowFacts& facts) {
    g_scale = facts.scale > 0.0f ? facts.scale : 1.0f;
    ScopesEngine& engine = TheScopesEngine();
    ScopesPanelState& scopes = InterfaceState().scopes;
    ColorPanelScopesState block = LoadColorPanelScopes();
    // A block marked as moved to the window makes no sense once the window is closed, so the mark
    // is dropped. When the user closes the window further down, this happens on the next call. The
    // block is a local copy and has to be stored before the session is saved.
    if (block.in_window && !scopes.open) {
        block.in_window = false;
        StoreColorPanelScopes(block);
        SaveSessionConfig(facts.playhead);
    }
    bool contents_drawn = false;
    // Presentation mode hides the window without changing the open flag, so the window returns
    // afterwards.
    if (scopes.open && !facts.presentation) {
        const float s = facts.scale > 0.0f ? facts.scale : 1.0f;
        const ImGuiViewport* main = ImGui::GetMainViewport();
        ImGui::SetNextWindowSize(ScopesVec(480.0f * s, 300.0f * s), ImGuiCond_FirstUseEver);
        // The pivot of 0.5 makes this the window's centre. In a 1920 by 1000 work area at the
        // origin and at scale 1, the centre is (960, 300) and the top left corner (720, 150). It
        // applies only when ImGui has no remembered position.
        ImGui::SetNextWindowPos(ScopesVec(main->WorkPos.x + 0.5f * main->WorkSize.x, main->WorkPos.y + 0.3f * main->WorkSize.y),
                                ImGuiCond_FirstUseEver, ScopesVec(0.5f, 0.5f));
        bool open = true;
        if (ImGui::Begin("Scopes", &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
            contents_drawn = true;
            engine.TakeResults();
            // Follows TakeResults so that results which have just arrived are dropped too when the
            // playlist is empty.
            if (facts.playlist_empty) engine.ClearHeldResults();
            const ScopesViewParams params = WindowParams(facts, engine);
            g_window_view = DrawScopesBody(params);
            g_window_view.frame = ScopesInterfaceFrame();
            UpdateProbeHost(kProbeHostWindow, ImGui::GetWindowDrawList(), g_window_view.plot, scopes.kind,
                            params.results, params.scale);
            if (g_window_view.changed) {
                scopes.kind = g_window_view.kind;
                SaveSessionConfig(facts.playhead);
            }
        }
        // ImGui requires End even when Begin returned false, as it does for a collapsed window.
        ImGui::End();
        // ImGui clears the local flag when the close button is pressed; it is carried over to the
        // stored state here.
        if (!open && scopes.open) {
            scopes.open = false;
            SaveSessionConfig(facts.playhead);
        }
    }
    // One frame of tolerance lets this work whether the block is drawn before or after this call:
    // in frame 100, a report from 99 or 100 counts. A plot height of zero counts as not drawn.
    const bool block_drawn = g_block_metrics.plot_height > 0.0f && g_block_metrics.frame >= ScopesInterfaceFrame() - 1;
    // Uses the stored kind after a click has been written back, so the newly chosen kind is
    // requested in the same frame. A collapsed window with no visible block turns measuring off.
    SetScopesEnabled(engine, contents_drawn || block_drawn, ScopeMaskOfKind(scopes.kind));
}

// The in_window mark folds the block only while the window is open, so a mark left over from a
// closed window has no effect.
bool ScopesBlockFolded(const ColorPanelScopesState& block, bool window_open) {
    return block.collapsed || (block.in_window && window_open);
}

// Works on copies and returns the outcome; the caller has to store it and carry out the saves. The
// new height and the panel height are in scaled pixels, while the stored height is divided by the
// scale.
ScopesBlockChange ApplyScopesBlockAction(ScopesBlockAction action, ColorPanelScopesState block, bool window_open,
                                         float new_height, float scale, float panel_height) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ScopesBlockChange change{block, window_open, 0};
    switch (action) {
        case ScopesBlockAction::kFold:
            // Same test as ScopesBlockFolded. Unfolding clears both causes, since either alone
            // could keep the block folded; the window itself stays open.
            if (block.collapsed || (block.in_window && window_open)) {
                change.block.collapsed = false;
                change.block.in_window = false;
            } else {
                change.block.collapsed = true;
            }
            change.saves = 1;
            break;
        case ScopesBlockAction::kOpenInWindow:
            change.block.in_window = true;
            if (!window_open) {
                change.window_open = true;
                change.saves = 1;
            }
            // Opening the window and marking the block count separately: 2 saves if the window was
            // closed, 1 if it was already open.
            ++change.saves;
            break;
        case ScopesBlockAction::kDrag:
        case ScopesBlockAction::kDragEnd:
            // Limits the height to between 72 scaled pixels and half the panel. At scale 2 with a
            // panel of 800, a drag to 500 is cut to 400 and stored as 200. With a panel of 200,
            // half would be 100, below the minimum of 144, so the minimum wins and 72 is stored.
            change.block.height =
                std::min(std::max(new_height, 72.0f * s), std::max(std::floor(panel_height / 2.0f), 72.0f * s)) / s;
            // Movement during a drag asks for no save; the end of the drag asks for one.
            change.saves = action == ScopesBlockAction::kDragEnd ? 1 : 0;
            break;
        case ScopesBlockAction::kDoubleClick:
            // Zero stands for no height of the user's own, which the JSON report gives as null.
            change.block.height = 0.0f;
            change.saves = 1;
            break;
    }
    return change;
}

// Returns true in the frame of a click and leaves the folding to the caller. The item rectangle is
// optional. A folded block gets a triangle pointing right, an unfolded one a chevron.
bool DrawScopesFoldButton(bool folded, float size, float scale, ScopeRect* item) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const bool clicked = ImGui::InvisibleButton("##scope_block_fold", ScopesVec(size, size));
    const ScopeRect r = RectOfItem();
    if (item != nullptr) *item = r;
    const bool hovered = ImGui::IsItemHovered();
    const uint32_t colour = ThemeStyleColorU32(hovered ? kThemeText : kThemeSecondaryText, 1.0f);
    const ImVec2 c((r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (folded) {
        const float w = std::round(4.0f * s), h = std::round(7.0f * s);
        list->AddTriangleFilled(ScopesVec(c.x - w / 2.0f, c.y - h / 2.0f), ScopesVec(c.x + w / 2.0f, c.y), ScopesVec(c.x - w / 2.0f, c.y + h / 2.0f),
                                colour);
    } else {
        DrawDropdownChevron(list, c, colour, s);
    }
    if (hovered)
        ImGui::SetTooltip("%s", folded ? "Show the scopes" : "Fold the scopes (nothing is measured while folded)");
    return clicked;
}

bool DrawScopesOpenInWindowButton(float size, float scale, ScopeRect* item) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const bool clicked = ImGui::InvisibleButton("##scope_open_in_window", ScopesVec(size, size));
    const ScopeRect r = RectOfItem();
    if (item != nullptr) *item = r;
    const bool hovered = ImGui::IsItemHovered();
    const uint32_t colour = ThemeStyleColorU32(hovered ? kThemeText : kThemeSecondaryText, 1.0f);
    // Line thickness is kept at 1 pixel or more, so the icon doesn't vanish at small scales.
    const float thick = std::max(std::round(s), 1.0f), side = std::round(12.0f * s), gap = std::round(4.0f * s);
    const float x0 = std::round((r.x0 + r.x1 - side) / 2.0f), y0 = std::round((r.y0 + r.y1 - side) / 2.0f);
    const float x1 = x0 + side, y1 = y0 + side;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The four lines form a box that is open at its top right corner, where the arrow leaves it.
    // At scale 1 the box has sides of 12, and the top and right edges stop 4 short of that corner.
    list->AddLine(ScopesVec(x0, y0), ScopesVec(x1 - gap, y0), colour, thick);
    list->AddLine(ScopesVec(x0, y0), ScopesVec(x0, y1), colour, thick);
    list->AddLine(ScopesVec(x0, y1), ScopesVec(x1, y1), colour, thick);
    list->AddLine(ScopesVec(x1, y0 + gap), ScopesVec(x1, y1), colour, thick);
    // The arrow's tip lies one scaled pixel outside the box; the two short lines below run left
    // and down from it as the arrowhead.
    const ImVec2 from(x0 + 0.45f * side, y0 + 0.55f * side), to(x1 + std::round(s), y0 - std::round(s));
    list->AddLine(from, to, colour, thick);
    list->AddLine(to, ScopesVec(to.x - gap, to.y), colour, thick);
    list->AddLine(to, ScopesVec(to.x, to.y + gap), colour, thick);
    if (hovered) ImGui::SetTooltip("Open in window\nThe Scopes window, and the scopes folded here while it is open");
    return clicked;
}

// Reports what the mouse does to the handle without changing the block's height. The caller has to
// keep start_height between frames, because it is written only when the handle is first pressed.
ScopesHeightHandle DrawScopesHeightHandle(float width, float current_height, float& start_height, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ScopesHeightHandle out;
    ImGui::InvisibleButton("##scope_block_handle", ScopesVec(width, std::round(8.0f * s)));
    out.rect = RectOfItem();
    out.hovered = ImGui::IsItemHovered();
    out.active = ImGui::IsItemActive();
    if (ImGui::IsItemActivated()) start_height = current_height;
    // Tested before dragging, so a double-click isn't also reported as a drag in the same frame.
    if (out.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        out.double_clicked = true;
    } else if (out.active && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        out.dragging = true;
        // ImGui's drag delta counts from the press, so it is added to the height at that moment:
        // 168 and 30 pixels down give 198. Adding it to the current height would count the same
        // movement again in each frame. The result isn't limited here; ApplyScopesBlockAction does
        // that.
        out.new_height = start_height + ImGui::GetMouseDragDelta(ImGuiMouseButton_Left).y;
    }
    if (out.hovered || out.active) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    if (out.hovered && !out.active) ImGui::SetTooltip("Drag: the scopes' height \xC2\xB7 Double-click: the default height");
    const float grip_w = std::round(28.0f * s), grip_h = std::max(std::round(3.0f * s), 2.0f);
    const float cx = (out.rect.x0 + out.rect.x1) / 2.0f, cy = (out.rect.y0 + out.rect.y1) / 2.0f;
    ImGui::GetWindowDrawList()->AddRectFilled(
        ScopesVec(cx - grip_w / 2.0f, cy - grip_h / 2.0f), ScopesVec(cx + grip_w / 2.0f, cy + grip_h / 2.0f),
        ThemeStyleColorU32(out.hovered || out.active ? kThemeSecondaryText : kThemeBorder, 1.0f), grip_h / 2.0f);
    return out;
}

void NoteScopesBlockDrawn(const ScopesBlockMetrics& metrics) { g_block_metrics = metrics; }

// Combines the stored block state with the last reported metrics, so the measured values can be
// older than the state. The drawn entry allows the same one frame of delay as DrawScopesWindow.
json ScopesBlockStateJson() {
    const ColorPanelScopesState block = LoadColorPanelScopes();
    const bool window_open = InterfaceState().scopes.open;
    const ScopesBlockMetrics& m = g_block_metrics;
    const float scale = g_scale;
    // This height is the stored, unscaled one, while min_h includes the scale: at 1.5 it reads
    // 108.
    return {{"height", block.height > 0.0f ? json(block.height) : json(nullptr)},
            {"collapsed", block.collapsed},
            {"in_window", block.in_window},
            {"folded", ScopesBlockFolded(block, window_open)},
            {"drawn", m.frame >= ScopesInterfaceFrame() - 1},
            {"plot_h", m.plot_height},
            {"window_lines", m.window_lines},
            {"default_h", m.window_lines - 1 > 1079 ? 168 : 120},
            {"panel_h", m.panel_height},
            {"min_h", 72.0f * scale},
            {"max_h", ScopesBlockMaxHeight(m.panel_height, scale)}};
}
