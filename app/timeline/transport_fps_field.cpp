/*
 * Draws the frame-rate field from the media's preset and custom rate, and writes them back only
 * when the user changed something.
 */
#include "app/timeline/transport_fps_field.h"

#include "app/clip_switch/media_switch.h"
#include "ui/shell/fps_field.h"

void DrawTransportFpsField(MediaSwitchState& media, float ui_scale, float width, float height, bool tooltips) {
    FpsFieldModel model;
    model.preset_index = media.fps_preset_index;
    model.custom_rate = media.custom_fps;
    // A size of 0 or less keeps the field's default.
    if (width > 0.0f) model.width = width;
    if (height > 0.0f) model.height = height;
    model.scale = ui_scale;
    model.tooltip = tooltips;
    const FpsFieldAnswer answer = DrawFpsInput(model);
    if (!answer.changed) return;
    media.fps_preset_index = answer.preset_index;
    // Picking a preset leaves the stored custom rate as it was.
    if (answer.preset_index == kFpsFieldCustom) media.custom_fps = answer.custom_rate;
}
