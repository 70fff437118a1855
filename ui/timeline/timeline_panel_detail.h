#pragma once
// The Timeline tab's steps, shared by the files that draw it.
#include <cstdint>
#include <string>

#include "media/readers/sequence_watcher.h"  // SharedFileList
#include "playback/panels/player_context.h"
#include "playback/timeline/timeline_panel_layout.h"
#include "playback/timeline/track_area_fit.h"

struct ImDrawList;
struct ImFont;

namespace timeline_panel_detail {

// The spacing between the tab's items, at every scale.
constexpr float kItemSpacing = 4.0f;

// One frame of the Timeline tab.
struct TabFrame {
    PlayerContext* context = nullptr;
    int64_t count = 0;
    int32_t start = 0;
    double fps = 24.0;
    bool timecode = false;
    float content_height = 0.0f;
    TimelinePanelLayout layout;
    ImDrawList* draw_list = nullptr;
    ImFont* font = nullptr;  // themed font (or the current one)
    SharedFileList files_a;
    SharedFileList files_b;
    // Filled as the tab is drawn.
    std::string end_label;
    float end_label_x = 0.0f;
    float end_text_y = 0.0f;
    float line_x = 0.0f;
    TimelineRect current_label;
    std::string current_text;
    TrackAreaFit fit;
    ImDrawList* track_draw_list = nullptr;  // the track area's
    float area_top = 0.0f;
    float rows_bottom = 0.0f;  // the bottom of the last row drawn
};

// The current frame's index, 0 without one.
int32_t CurrentFrame(const TabFrame& frame);

// Header: the start number, the end label's button, the range text.
void DrawStartNumber(TabFrame& frame);
void DrawEndLabelButton(TabFrame& frame);
void DrawRangeText(TabFrame& frame);
void DrawEndLabelText(const TabFrame& frame);

// The track area with its rows.
void DrawTrackArea(TabFrame& frame);

// The playhead line and the current-frame label (with the ruler in the themed look).
void DrawPlayhead(TabFrame& frame);
void DrawCurrentFrameLabel(TabFrame& frame);

}  // namespace timeline_panel_detail
