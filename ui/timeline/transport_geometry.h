#pragma once
// Pixel metrics of the timeline, the one-line timeline, the transport stack
// and the older track-row controls. Pure functions of their arguments (the
// two without arguments read the applied scale or theme); the drawing code
// lays itself out with them. A scale not above 0 counts as 1, and round(n s)
// is n times the scale rounded to a whole pixel.
#include <cstdint>
#include <utility>

// The one-line timeline: a 14-pixel label band over a 34-pixel bar (scale 1).
struct OneLineTimelineRects {
    float label_top = 0.0f;
    float label_bottom = 0.0f;
    float bar_top = 0.0f;
    float bar_bottom = 0.0f;
};
OneLineTimelineRects OneLineRowRects(float top, float scale);

// Whether the timeline panel is one-line and the height it asks for, given
// the available height: a one-line panel stays while the room is at most its
// height plus `margin`; a full one folds when the room falls half a pixel
// below its minimum.
struct OneLineChoice {
    bool one_line = false;
    float height = 0.0f;
};
OneLineChoice OneLineResizeDecision(float available, bool one_line_now, float one_line_height, float full_minimum,
                                    float margin);

// The full timeline's heights at the Essential (`essential`) or Complete
// level: the height it opens at, the floor a drag of the split folds it
// below (over the full minimum `full_minimum`), and the least it is drawn at
// (ceil(76 s + strip + padding), negatives counting as 0).
float FullTimelineDefaultHeight(bool essential, float frame_height, float padding_y, float strip_height, float scale);
float ThumbsMinHeight(bool essential, float full_minimum, float frame_height, float scale);
float FullTimelineMinHeight(float strip_height, float padding_y, float scale);

// A track row's own controls, where the track header is not used: three
// boxes on the video lane and, with sound shown, two on the audio lane.
struct ControlBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool operator==(const ControlBox&) const = default;
};
struct TrackRowControlsLayout {
    float total_height = 0.0f;
    float video_height = 0.0f;
    ControlBox video[3];
    ControlBox audio[2];  // empty without the audio lane
    bool audio_shown = false;
};
TrackRowControlsLayout TrackRowLayout(float video_lane, float audio_lane, bool has_audio, bool audio_lane_shown,
                                      float scale);

// round(2 s) at the applied interface scale.
float TwoPixelGap();
// The colour of a struck-through icon for a theme (1 dark, 2 light, 3 system,
// 4 neon, 0 classic), packed as the interface packs colours; and for the
// applied theme.
uint32_t TrackStrikeColorOf(int32_t theme_id);
uint32_t TrackStrikeColor();
