#pragma once
// The shape in which the user left some panels: folded sections, the floating
// essential toolbar, the scopes. Each record has a reader that takes the whole
// settings object and never throws (a missing key or a value of the wrong kind
// keeps the default), and a writer that sets its own key.
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// ---- Cache inspector -------------------------------------------------------------

// Of the inspector's sections ("clip", "memory", "global_settings", "settings",
// "details") only the last two are remembered.
struct CacheInspectorFolds {
    bool settings_folded = false;
    bool details_folded = false;
    bool operator==(const CacheInspectorFolds&) const = default;
};

// `cache_inspector`: {"folded": ["settings", "details"]}.
CacheInspectorFolds CacheInspectorFoldsFromJson(const nlohmann::json& settings);
void CacheInspectorFoldsToJson(nlohmann::json& settings, const CacheInspectorFolds& folds);

// ---- Colour panel --------------------------------------------------------------------

// Bit n set: the colour-panel group whose id is n is folded.
using ColorPanelFolds = uint32_t;

// `color_panel`: {"folded": [group keys]}; unknown keys are ignored.
ColorPanelFolds ColorPanelFoldsFromJson(const nlohmann::json& settings);
// Writes the keys of the set bits in the order of the group table.
void ColorPanelFoldsToJson(nlohmann::json& settings, ColorPanelFolds folds);

// ---- Essential toolbar -----------------------------------------------------------

struct EssentialToolbarState {
    bool folded = false;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float open_width = 0.0f;  // 0: not set
    bool operator==(const EssentialToolbarState&) const = default;
};

// `essential_toolbar`: {"folded": bool, "offset": [x, y], "open_width": number}.
// Offsets and width beyond 20000 pixels (or not finite) are refused: they
// would put the toolbar far off any screen.
EssentialToolbarState EssentialToolbarFromJson(const nlohmann::json& settings);
// `open_width` is written only when set.
void EssentialToolbarToJson(nlohmann::json& settings, const EssentialToolbarState& state);

// ---- Scopes --------------------------------------------------------------------------

// 0 histogram, 1 parade, 2 waveform, 3 vectorscope.
struct ScopesPanelState {
    bool open = false;
    int32_t kind = 0;
    bool operator==(const ScopesPanelState&) const = default;
};

// "histogram" 0, "parade" 1, "waveform" 2, "vectorscope" 3, exact letters;
// false (and `kind` untouched) for any other text.
bool ParseScopeKind(std::string_view word, int32_t& kind);
// The word of a kind; empty for a value outside 0..3.
const char* ScopeKindName(int32_t kind);

// `scopes`: {"open": bool, "kind": word}. An unknown word leaves kind 0.
ScopesPanelState ScopesPanelFromJson(const nlohmann::json& settings);
void ScopesPanelToJson(nlohmann::json& settings, const ScopesPanelState& state);

// ---- Scopes inside the colour panel ------------------------------------------------

// Fits one 8-byte atomic word, so the colour panel and the scope workers can
// exchange it without a lock.
struct alignas(8) ColorPanelScopesState {
    float height = 0.0f;  // 0: not set; otherwise 72..4096
    bool collapsed = false;
    bool in_window = false;
    bool operator==(const ColorPanelScopesState&) const = default;
};

// `color_panel_scopes`: {"height": number, "collapsed": bool, "in_window": bool}.
ColorPanelScopesState ColorPanelScopesFromJson(const nlohmann::json& settings);
// `height` is written only when set.
void ColorPanelScopesToJson(nlohmann::json& settings, const ColorPanelScopesState& state);
