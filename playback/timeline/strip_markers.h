#pragma once
// Markers for a list of frames (such as the notes of earlier versions) on a
// strip: where each is drawn and which one the mouse is over.
#include <cstdint>
#include <string>
#include <vector>

struct FrameMarker {
    int32_t frame = 0;
    std::string label;  // shown as the tooltip
};

struct FrameMarkerBox {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool valid = false;

    bool operator==(const FrameMarkerBox&) const = default;
};

struct StripMarkersInput {
    int32_t first_frame = 0;   // the first frame number shown
    int32_t frames_shown = 0;  // markers from first_frame up to (not including) first_frame + frames_shown
    int32_t span = 0;          // frames across the strip's width
    float strip_left = 0.0f;
    float strip_width = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float scale = 1.0f;  // interface scale; 0 or less counts as 1
};

struct PlacedFrameMarker {
    int32_t marker = 0;  // index into the marker list
    FrameMarkerBox box;  // the outlined rectangle drawn for it
};

struct StripMarkersLayout {
    float half_width = 0.0f;
    float thickness = 0.0f;
    std::vector<PlacedFrameMarker> placed;  // in list order
};

// Nothing without a marker list or with a span of 0 or less.
StripMarkersLayout LayOutFrameMarkers(const std::vector<FrameMarker>* markers, const StripMarkersInput& input);

// The first placed marker (in list order) whose box, widened by one pixel on
// each side, holds the point; -1 when none does. Returns the marker's index.
int32_t FrameMarkerUnderPoint(const StripMarkersLayout& layout, float x, float y);
