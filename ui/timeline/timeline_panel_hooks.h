#pragma once
// The pieces the timeline panel hands work to but does not draw itself: the
// one-line form, the essential transport panel, the playback toolbar row, the
// range strip, the track rows, the legend, the Export tab and the thumbnail
// strips. Their owners install them; a piece left empty draws nothing (the
// playback toolbar row falls back to RenderPlaybackToolbar).
#include <cstdint>
#include <functional>
#include <cstddef>
#include <string>

#include "media/readers/sequence_watcher.h"  // SharedFileList
#include "playback/panels/player_context.h"
#include "playback/timeline/timeline_panel_layout.h"
#include "playback/timeline/track_view_flags.h"

struct ImDrawList;

// What the range strip is drawn from.
struct TimelineStripCall {
    TimelineRect strip;
    TimelineRect header;
    int32_t start_number = 0;
    double fps = 24.0;
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    bool themed = true;
    int64_t frame_count = 0;
    float scale = 1.0f;
};

// One track row's own arguments.
struct TimelineTrackRowCall {
    const char* letter = "A";  // also the suffix of the row's control identifiers
    std::string clip_label;
    std::size_t clip_label_distinct_start = 0;  // from DistinctNameStarts of both tracks' labels
    bool track_a = true;
    TrackViewFlags* flags = nullptr;  // the track's switches, read and written
    int32_t track_index = 0;
    bool audio_row = false;  // the panel gives the row an audio row
};

// What the panel lends every row for the frame; the rows advance `running_y`.
struct TrackRowContext {
    float video_rows_height = 0.0f;
    int32_t video_rows = 1;
    bool themed = true;
    float audio_row_height = 0.0f;
    float strip_left = 0.0f;
    float strip_width = 0.0f;
    float running_y = 0.0f;  // the top of the next row
    bool track_b_has_media = false;
    PlayerContext* context = nullptr;
    float in_x = 0.0f;
    float out_x = 0.0f;  // just after the out point
    float content_left = 0.0f;
    float content_width = 0.0f;
    ImDrawList* draw_list = nullptr;
    SharedFileList files_a;
    SharedFileList files_b;
    float left_column = 0.0f;
    bool ab_with_empty_b = false;
    float area_top = 0.0f;
    float area_height = 0.0f;
};

// Where the legend row goes.
struct TimelineLegendCall {
    float strip_left = 0.0f;
    float strip_width = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
};

// A track's timeline thumbnails in a strip: the strip's x and width, the
// row's top and height and the x range to fill. Returns the track's frame count.
struct ThumbnailStripCall {
    int32_t track = 0;
    ImDrawList* draw_list = nullptr;
    float strip_left = 0.0f;
    float strip_width = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    float in_x = 0.0f;
    float out_x = 0.0f;
    SharedFileList files_a;
    SharedFileList files_b;
};

struct TimelinePanelHooks {
    std::function<bool(PlayerContext&)> one_line;
    std::function<void(PlayerContext&, const TimelineStripCall&)> range_strip;
    std::function<void(const TimelineTrackRowCall&, TrackRowContext&)> track_row;
    std::function<void(const TimelineLegendCall&)> legend;
    std::function<void()> export_tab;
    std::function<int32_t(PlayerContext&, const ThumbnailStripCall&)> thumbnail_strip;
    // True while the range strip drags an in or out handle.
    std::function<bool()> handle_dragged;
};

void SetTimelinePanelHooks(TimelinePanelHooks hooks);
const TimelinePanelHooks& CurrentTimelinePanelHooks();
