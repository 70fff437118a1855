#pragma once
// The Scopes window and the parts of the colour panel's scopes block: one
// scope at a time, chosen by the shared setting, drawn from the engine's held
// results with the probe over it. The engine measures only while one of them
// draws a plot, so a folded block and a closed window cost nothing.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

#include "settings/interface_state_panels.h"
#include "ui/scopes/scope_block_parts.h"
#include "ui/scopes/scope_plots.h"

struct ScopesBlockView {
    int32_t kind = 0;
    bool changed = false;
    ScopeRect tabs[4];
    bool tab_present[4] = {false, false, false, false};
    ScopeRect plot;
    bool plot_present = false;
    bool hovered = false;
    bool placeholder = false;
    std::string black_label, white_label;
    int32_t frame = -1000;  // the interface frame it was drawn in
};

// The block's facts the colour panel writes each frame it draws it.
struct ScopesBlockMetrics {
    int32_t frame = -1000;
    int32_t window_lines = 0;
    float panel_height = 0.0f;
    float plot_height = 0.0f;  // 0 while folded
};

// Opens or closes the window; the settings keep the choice once a frame
// showing it is up: SaveScopesOpenOnceShown, after each frame's present,
// saves when `frame_shown` (the frame was drawn, or equals the screen) and a
// choice waits. The frame of the choice itself, which still shows the closing
// menu, is left undrawn; the save waits for the one after it.
void SetScopesOpen(bool open);
void SaveScopesOpenOnceShown(int32_t playhead, bool frame_shown);

struct ScopesWindowFacts {
    int32_t playhead = 0;
    bool presentation = false;
    bool playlist_empty = false;
    float scale = 1.0f;
};
// Once per interface frame after the panels; always ends by switching the
// engine on or off.
void DrawScopesWindow(const ScopesWindowFacts& facts);

ScopesBlockView DrawScopesBody(const ScopesViewParams& params);
const ScopesBlockView& ScopesWindowView();

// The clipped blacks or whites of held results, named as in the colour panel (0 without).
std::string ScopesClipLabel(const ScopeResults* results, bool white);
// The description under a plot of a kind.
const char* ScopeKindDescription(int32_t kind);

// What the colour panel does with the block's outputs; the answer says how
// many times the session configuration is saved.
enum class ScopesBlockAction { kFold, kOpenInWindow, kDrag, kDragEnd, kDoubleClick };
struct ScopesBlockChange {
    ColorPanelScopesState block;
    bool window_open = false;
    int32_t saves = 0;
};
ScopesBlockChange ApplyScopesBlockAction(ScopesBlockAction action, ColorPanelScopesState block, bool window_open,
                                         float new_height, float scale, float panel_height);
bool ScopesBlockFolded(const ColorPanelScopesState& block, bool window_open);

// The colour panel notes the frame in which it drew the block's plot.
void NoteScopesBlockDrawn(const ScopesBlockMetrics& metrics);
nlohmann::json ScopesBlockStateJson();
int32_t ScopesInterfaceFrame();
