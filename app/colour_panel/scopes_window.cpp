/*
 * Draws the Scopes window and the plot body with its chooser and footer, and holds the rules for
 * folding and sizing the colour panel's scopes block. DrawScopesWindow runs each frame: it takes
 * new results, draws the body, runs the probe over the plot and stores a newly chosen scope. It
 * ends by switching the engine on or off according to whether the window or the block showed a
 * plot, so it has to run even while the window is closed. The block reports its drawing through
 * NoteScopesBlockDrawn, and its actions are worked out by ApplyScopesBlockAction, which changes no
 * stored state itself.
 */
#include "app/colour_panel/scopes_window.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/colour_panel/scopes_probe.h"
#include "foundation/main_loop_wake.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"
#include "ui/colour_panel/colour_panel_view.h"
#include "ui/fonts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/draw_primitives.h"
#include "viewer/scopes_engine.h"

using json = nlohmann::json;

namespace {

constexpr const char* kKindLabels[4] = {"Histogram", "RGB Parade", "Waveform", "Vectorscope"};

// The view of the last frame in which the window's contents were drawn. It is not cleared when the
// window closes; its frame number tells its age.
ScopesBlockView g_window_view;
// What the block last reported about itself; a block that is no longer drawn is recognised by the
// frame number in it.
ScopesBlockMetrics g_block_metrics;
float g_scale = 1.0f;  // the interface scale of the last frame
ImVec2 ScopesVec(float x, float y) { return ImVec2(x, y); }

ScopeRect RectOfItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

// A percentage: 25 of 10000 gives 0.25. Missing results or a total of zero give 0 instead of a
// division by zero.
double ClipShare(const ScopeResults* results, bool white) {
    if (results == nullptr || results->clip.total == 0) return 0.0;
    const uint64_t count = white ? results->clip.white : results->clip.black;
    return 100.0 * static_cast<double>(count) / static_cast<double>(results->clip.total);
}

// The footer's colour goes by this count and not by the share, so a single clipped pixel among 8
// million still warns although its share prints as next to nothing.
uint64_t ClipCount(const ScopeResults* results, bool white) {
    if (results == nullptr) return 0;
    return white ? results->clip.white : results->clip.black;
}

// Expects view.kind to hold the current scope and changes it on a click. The clicked name was
// painted before that, so its underline follows in the next frame, once the caller has stored the
// kind.
void DrawChooser(ScopesBlockView& view, float s) {
    const float height = std::round(28.0f * s), spacing = std::round(18.0f * s);
    for (int32_t kind = 0; kind < 4; ++kind) {
        if (kind > 0) ImGui::SameLine(0.0f, spacing);
        const ImVec2 text = ImGui::CalcTextSize(kKindLabels[kind]);
        // The four buttons share one label, so the pushed number is what gives each its own ID.
        ImGui::PushID(kind);
        const bool clicked = ImGui::InvisibleButton("##scope_choice", ScopesVec(text.x, height));
        ImGui::PopID();
        const ScopeRect r = RectOfItem();
        view.tabs[kind] = r;
        view.tab_present[kind] = true;
        const bool current = kind == view.kind;
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList* list = ImGui::GetWindowDrawList();
        const uint32_t colour = ThemeStyleColorU32(current || hovered ? kThemeText : kThemeSecondaryText, 1.0f);
        list->AddText(ScopesVec(r.x0, std::round(r.y0 + (height - text.y) / 2.0f)), colour, kKindLabels[kind]);
        if (current)
            list->AddRectFilled(ScopesVec(r.x0, r.y1 - std::round(2.0f * s)), ScopesVec(r.x1, r.y1),
                                ThemeStyleColorU32(kThemeAccent, 1.0f));
        // A click on the scope already shown is no change and so leads to no save.
        if (clicked && !current) {
            view.changed = true;
            view.kind = kind;
        }
    }
    // The item spacing ImGui already adds counts toward the gap: 10 units with a spacing of 4
    // leave 6 for the Dummy. The max prevents a negative height when the spacing is larger.
    ImGui::Dummy(ScopesVec(0.0f, std::max(std::round(10.0f * s) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
}

// The texts go straight to the draw list and do not move the layout, so the Dummy at the end has
// to reserve the line. Both clip labels must be in the view before this is called.
void DrawFooter(const ScopesBlockView& view, const ScopeResults* results, float width, const ScopesViewParams& p) {
    const float s = p.scale;
    ImGui::Dummy(ScopesVec(0.0f, std::max(std::round(10.0f * s) - ImGui::GetStyle().ItemSpacing.y, 0.0f)));
    ImFont* font = p.footer_font != nullptr ? p.footer_font : ImGui::GetFont();
    // The same factor as the probe's label uses: a 16 pixel font gives 11.
    const float size = ImGui::GetFontSize() * 0.6875f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const uint32_t muted = ThemeStyleColorU32(kThemeSecondaryText, 1.0f);
    const uint32_t warn = ThemeStyleColorU32(kThemeOrange, 1.0f);
    const char* description = ScopeKindDescription(view.kind);
    const ImVec2 d = font->CalcTextSizeA(size, 1e9f, 0.0f, description);
    const ImVec2 w = font->CalcTextSizeA(size, 1e9f, 0.0f, view.white_label.c_str());
    list->AddText(font, size, ScopesVec(std::round(at.x), at.y), ClipCount(results, false) > 0 ? warn : muted,
                  view.black_label.c_str());
    // Centred on the full width, not between its neighbours: a 100 wide text in 400 starts at 150.
    list->AddText(font, size, ScopesVec(std::round(at.x + (width - d.x) / 2.0f), at.y), muted, description);
    list->AddText(font, size, ScopesVec(std::round(at.x + width - w.x), at.y),
                  ClipCount(results, true) > 0 ? warn : muted, view.white_label.c_str());
    ImGui::Dummy(ScopesVec(width, d.y));
}

// The results are passed as a pointer into the engine, so this is called after the engine has
// taken or cleared its results for the frame.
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

const char* ScopeKindDescription(int32_t kind) {
    // The escapes are the UTF-8 bytes of a middle dot. The space after each one matters: B is a
    // hex digit and would otherwise be read as part of the escape.
    static const char* const kDescriptions[4] = {"RGB + luma", "R \xC2\xB7 G \xC2\xB7 B side by side",
                                                 "Luma, left to right", "Hue and saturation"};
    return kind >= 0 && kind < 4 ? kDescriptions[kind] : "";
}

std::string ScopesClipLabel(const ScopeResults* results, bool white) {
    // No results read as 0 here: the window always prints a figure.
    return ClipFigureLabel(white, true, static_cast<float>(ClipShare(results, white)));
}

int32_t ScopesInterfaceFrame() { return ImGui::GetFrameCount(); }

namespace {

// The window's opening or closing is saved once the frame that shows it is
// up: a save rewrites the whole settings file (every row of the playlist)
// and waits for the disk, and the rows' thumbnail files it hands on hold the
// playlist's lock while they are copied; the frame waited on both.
bool g_save_once_shown = false;

// Changes the state at once but only marks the save. Both ways of opening or closing,
// SetScopesOpen and the window's close button, come through here.
void NoteOpenChanged(ScopesPanelState& scopes, bool open) {
    scopes.open = open;
    g_save_once_shown = true;
}

}  // namespace

void SetScopesOpen(bool open) {
    ScopesPanelState& scopes = InterfaceState().scopes;
    if (scopes.open == open) return;
    NoteOpenChanged(scopes, open);
}

// While no frame has been shown the mark stays set. Opening and closing again before that leads to
// one save, with the last state.
void SaveScopesOpenOnceShown(int32_t playhead, bool frame_shown) {
    if (!g_save_once_shown || !frame_shown) return;
    g_save_once_shown = false;
    SaveSessionConfig(playhead);
}

const ScopesBlockView& ScopesWindowView() { return g_window_view; }

// Stores nothing: the caller has to keep the returned kind when changed is set, or the old scope
// is back in the next frame.
ScopesBlockView DrawScopesBody(const ScopesViewParams& params) {
    const float s = params.scale > 0.0f ? params.scale : 1.0f;
    ScopesBlockView view;
    view.kind = params.kind;
    // The lower bound of 1 is needed because ImGui does not accept an invisible button of zero
    // size.
    const float width = params.width > 0.0f ? params.width : std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const float height = params.height > 0.0f ? params.height : std::round(168.0f * s);
    ImGui::PushID("scopes");
    if (params.show_chooser) DrawChooser(view, s);
    // Reserves the plot's area and takes the mouse presses on it, so that dragging in the plot
    // does not move the window.
    ImGui::InvisibleButton("##scope_plot", ScopesVec(width, height));
    view.plot = RectOfItem();
    view.plot_present = true;
    view.hovered = ImGui::IsItemHovered();
    // Uses view.kind, not params.kind, so a scope picked in the chooser is plotted in the same
    // frame.
    const ScopePlotDrawn drawn = DrawScopePlot(ImGui::GetWindowDrawList(), view.plot, params.results, view.kind, params,
                                               params.classic ? 0.0f : std::round(8.0f * s));
    view.placeholder = drawn.placeholder;
    view.black_label = ScopesClipLabel(params.results, false);
    view.white_label = ScopesClipLabel(params.results, true);
    if (params.show_footer) DrawFooter(view, params.results, width, params);
    ImGui::PopID();
    return view;
}

void DrawScopesWindow(const ScopesWindowFacts& facts) {
    // Kept even while the window is closed, because the block's JSON derives its height limits
    // from it.
    g_scale = facts.scale > 0.0f ? facts.scale : 1.0f;
    ScopesEngine& engine = TheScopesEngine();
    ScopesPanelState& scopes = InterfaceState().scopes;
    ColorPanelScopesState block = LoadColorPanelScopes();
    // A block that was moved to the window comes back once the window is closed, by whichever way.
    // Since this runs before the window is drawn, a click on the close button takes effect for the
    // block in the next frame.
    if (block.in_window && !scopes.open) {
        block.in_window = false;
        StoreColorPanelScopes(block);
        SaveSessionConfig(facts.playhead);
    }
    bool contents_drawn = false;
    // Presentation only hides the window; scopes.open stays set, so it comes back afterwards.
    if (scopes.open && !facts.presentation) {
        const float s = facts.scale > 0.0f ? facts.scale : 1.0f;
        const ImGuiViewport* main = ImGui::GetMainViewport();
        // Size and position apply only when ImGui has none remembered for this window, so the
        // user's own placing is kept.
        ImGui::SetNextWindowSize(ScopesVec(480.0f * s, 300.0f * s), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowPos(
            ScopesVec(main->WorkPos.x + 0.5f * main->WorkSize.x, main->WorkPos.y + 0.3f * main->WorkSize.y),
            ImGuiCond_FirstUseEver, ScopesVec(0.5f, 0.5f));
        bool open = true;
        // Begin returns false for a collapsed window. The contents are then skipped and do not
        // keep the engine running, but End is still required.
        if (ImGui::Begin("Scopes", &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
            contents_drawn = true;
            // The order matters: an empty playlist has to clear results that were only just taken,
            // and the parameters point at what is left.
            engine.TakeResults();
            if (facts.playlist_empty) engine.ClearHeldResults();
            const ScopesViewParams params = WindowParams(facts, engine);
            g_window_view = DrawScopesBody(params);
            g_window_view.frame = ScopesInterfaceFrame();
            // After the body, because it needs this frame's plot rectangle and draws on top of the
            // plot.
            UpdateProbeHost(kProbeHostWindow, ImGui::GetWindowDrawList(), g_window_view.plot, scopes.kind,
                            params.results, params.scale);
            // Stored after the probe has run, so the probe meets the new scope in the next frame.
            if (g_window_view.changed) {
                scopes.kind = g_window_view.kind;
                SaveSessionConfig(facts.playhead);
            }
        }
        ImGui::End();
        if (!open && scopes.open) NoteOpenChanged(scopes, false);
    }
    // The previous frame is accepted so that the order in which block and window are drawn does
    // not matter. A block without a plot height does not count.
    const bool block_drawn = g_block_metrics.plot_height > 0.0f && g_block_metrics.frame >= ScopesInterfaceFrame() - 1;
    SetScopesEnabled(engine, contents_drawn || block_drawn, ScopeMaskOfKind(scopes.kind));
}

// Being moved to the window folds the block only while that window is open.
bool ScopesBlockFolded(const ColorPanelScopesState& block, bool window_open) {
    return block.collapsed || (block.in_window && window_open);
}

// Works on copies and returns the new block, the window's state and the number of saves due;
// applying them is left to the caller.
ScopesBlockChange ApplyScopesBlockAction(ScopesBlockAction action, ColorPanelScopesState block, bool window_open,
                                         float new_height, float scale, float panel_height) {
    const float s = scale > 0.0f ? scale : 1.0f;
    ScopesBlockChange change{block, window_open, 0};
    switch (action) {
        case ScopesBlockAction::kFold:
            // Toggles what the user sees. Unfolding clears both flags, since with in_window left
            // set and the window open the block would stay folded.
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
            // Opening a closed window counts 2 saves, one for the window and one for the block;
            // with the window already open it is 1.
            if (!window_open) {
                change.window_open = true;
                change.saves = 1;
            }
            ++change.saves;
            break;
        case ScopesBlockAction::kDrag:
        case ScopesBlockAction::kDragEnd:
            // Limited in screen pixels, then stored without the scale. At scale 2 in a 1000 high
            // panel the range is 144 to 500, so a drag to 600 stores 250. In a 200 high panel half
            // would be 100, below the minimum, and 144 wins.
            change.block.height =
                std::min(std::max(new_height, 72.0f * s), std::max(std::floor(panel_height / 2.0f), 72.0f * s)) / s;
            // Only the end of a drag is saved; the steps in between change the height alone.
            change.saves = action == ScopesBlockAction::kDragEnd ? 1 : 0;
            break;
        case ScopesBlockAction::kDoubleClick:
            // Zero stands for no height of the user's own, and the JSON reports it as null.
            change.block.height = 0.0f;
            change.saves = 1;
            break;
    }
    return change;
}

void NoteScopesBlockDrawn(const ScopesBlockMetrics& metrics) { g_block_metrics = metrics; }

json ScopesBlockStateJson() {
    const ColorPanelScopesState block = LoadColorPanelScopes();
    const bool window_open = InterfaceState().scopes.open;
    const ScopesBlockMetrics& m = g_block_metrics;
    const float scale = g_scale;
    // "drawn" goes by the frame alone, without the plot height that DrawScopesWindow also asks
    // for. The default height changes just above 1080 lines: 1080 gives 120 and 1081 gives 168.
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
