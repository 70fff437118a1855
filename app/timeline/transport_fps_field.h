#pragma once
// The transport's frame-rate field, drawn for the playback toolbar's slot:
// it shows the rate in force for the media on screen and sets the row's
// preset or custom rate, which the playback clock reads on its next step.
struct MediaSwitchState;

void DrawTransportFpsField(MediaSwitchState& media, float ui_scale, float width, float height, bool tooltips);
