#pragma once
// What the timeline publishes about its last draw for the automation's
// interface snapshot: its layout flags, the rectangles of its parts and the
// texts it showed, each stamped with the interface frame it was drawn in.
#include <cstdint>
#include <string>
#include <string_view>

#include "playback/timeline/frame_ruler_layout.h"
#include "playback/timeline/timeline_panel_layout.h"
#include "playback/toolbar/timeline_toolbar_model.h"

struct TimelineInterfaceSnapshot {
    int64_t frame = -1;  // interface frame of the last draw; -1 never drawn
    bool show_b = false;
    bool audio_a = false;
    bool audio_b = false;
    bool strips = false;    // the track rows fit
    int32_t tracks = 0;     // video rows
    bool tag_held = false;  // the current-frame label is being dragged
    bool themed = false;
    float left_column = 0.0f;
    TimelineRect strip;
    TimelineRect header;
    TimelineRect current_badge;
    std::string current_text;
    std::string start_text;
    std::string end_text;
    std::string range_text;
    // Where the tab's body was laid out: the cursor before and after its tab
    // bar and the window's top, in the interface frame `body_frame` (-1 never).
    float cursor_y_before_body = 0.0f;
    float cursor_y_after_body = 0.0f;
    float body_top = 0.0f;
    int64_t body_frame = -1;
    TimelineRect export_tab;
    int64_t export_tab_frame = -1;
    TimelineRect version_board_tab;  // where scripts click to show the Version Board
    int64_t version_board_tab_frame = -1;
    TimelineRect ruler_numbers;  // the themed ruler's row of frame numbers
    int32_t ruler_first_frame = 0;
    FrameRulerLayout ruler;        // its ticks and labels as drawn
    TimelineRect essential_strip;  // the Essential transport's thumbnail strip
    int64_t essential_strip_frame = -1;
    bool operator==(const TimelineInterfaceSnapshot&) const = default;
};

// The playback toolbar's row as last drawn.
struct PlaybackToolbarRecord {
    int64_t frame = -1;     // interface frame of the draw
    float bottom_y = 0.0f;  // where content continues below the row
    TimelineToolbarOut out;
    bool operator==(const PlaybackToolbarRecord&) const = default;
};

// The process's records. Main thread.
TimelineInterfaceSnapshot& TimelineSnapshot();
PlaybackToolbarRecord& PlaybackToolbarLastDraw();
// The toolbar drawn inside a window named "Version Board" keeps its own record.
PlaybackToolbarRecord& VersionBoardToolbarLastDraw();
// True for "Version Board" and for any "title###Version Board".
bool IsVersionBoardWindowName(std::string_view window_name);
