#include "app/shared_state/view_zoom_preset.h"

#include "app/shared_state/main_loop_state.h"

void ApplyViewZoomPreset(ViewState& view, int32_t preset) {
    if (preset < kZoomPresetReset || preset > kZoomPresetActualSize) return;
    // The zoom is kept under fit so that leaving fit by the wheel starts from it.
    view.fit = preset != kZoomPresetActualSize;
    if (preset == kZoomPresetActualSize) view.zoom = 1.0f;
    view.pan_x = 0.0f;
    view.pan_y = 0.0f;
}
