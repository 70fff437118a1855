#pragma once
// The viewer's three framing presets, as the View menu, the toolbar, the keys
// and the automation's "fit" ask for them.
#include <cstdint>

struct ViewState;

inline constexpr int32_t kZoomPresetReset = 0;       // fit on, pan centred; the zoom stays
inline constexpr int32_t kZoomPresetFit = 1;         // the same, asked as "Fit to Window"
inline constexpr int32_t kZoomPresetActualSize = 2;  // fit off, zoom 1, pan centred

// Any other preset changes nothing.
void ApplyViewZoomPreset(ViewState& view, int32_t preset);
