#pragma once
// The range strip of the full timeline: the in/out range with its edge bars,
// the in and out tabs (drag to move, double-click to type, Alt+drag anywhere
// moves the nearer point), the frames held in RAM, the scrub button, the
// typing field and the strip's context menu. Main thread, once per frame.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/transport/clock_helpers.h"
#include "playback/toolbar/frame_counter_texts.h"
#include "playback/timeline/in_out_handles.h"
#include "playback/panels/player_context.h"
#include "ui/timeline/cached_frames_bar.h"
#include "ui/timeline/timeline_panel_hooks.h"

struct RangeStripInput {
    bool locked = false;    // "Lock In/Out": drags never move a point
    bool timecode = false;  // labels as timecode
    bool drop_frame = false;
    bool ab_mode = false;       // with A/B on, the rows draw their own cache bars
    int64_t clip_frames_a = 0;  // track A's own frame count
    // Marked along the strip: the frames with drawings, and (in the
    // difference view) the runs where A and B differ.
    std::vector<int32_t> paint_over_frames;
    std::vector<std::array<int32_t, 2>> difference_runs;
    std::string mark_keys;  // the keys that jump between the marks
};

struct RangeStripOut {
    bool lock_toggled = false;  // the menu's "Lock In/Out" was chosen
};

// What the strip drew last, for the automation's snapshot.
struct RangeStripRecord {
    int64_t frame = -1;
    TimelineRect strip;
    float in_x = 0.0f, out_x = 0.0f;
    HandleRect in_handle, out_handle;
    int32_t typing = kNoPoint;  // the point whose field is open
    int32_t dragging = kNoPoint;
    CacheStripSummary cache;
    std::vector<float> paint_over_xs;
    int32_t difference_marks = 0;
    bool operator==(const RangeStripRecord&) const = default;
};

RangeStripOut DrawTimelineRangeStrip(PlayerContext& context, const TimelineStripCall& call,
                                     const RangeStripInput& input);
const RangeStripRecord& LastRangeStrip();

// The themed legend under the track area: the range with its labels, the
// paint-over mark's key and the RAM cache bar's key; a right-click on the
// range opens the strip's menu for the current frame.
struct LegendPart {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool shown = false;
    bool operator==(const LegendPart&) const = default;
};
struct LegendRecord {
    LegendPart parts[3];  // range text, paint-overs key, cache key
    TimelineLegendTips tips;
    bool right_clicked = false;
    int64_t frame = -1;
    bool operator==(const LegendRecord&) const = default;
};
LegendRecord DrawTimelineLegendRange(const TimelineLegendCall& call, const TimelineLegendTips& tips);
LegendRecord& LastLegend();

// A track row's Alt+press hands the nearer point to the strip's drag, which
// the strip carries on from its next draw.
void StartInOutDrag(int32_t point, float press_x);
// Opens the typing field of a point (committing an open one first).
void BeginTypingPoint(int32_t point, int32_t start);
// Applies the open field's text to its point (the other point pushed along);
// a refused text changes nothing. The field stays open.
void CommitTypedPoint();
