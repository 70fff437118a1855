/*
 * Reports where the timeline was last drawn as JSON, put together from records that the drawing
 * code leaves behind: the range strip's own record, the header boxes and the rows' cache lines. It
 * draws nothing and changes no state.
 */
#include "app/timeline/timeline_layout_status.h"

#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/timeline/timeline_track_rows.h"
#include "ui/timeline/range_strip.h"

namespace {

using nlohmann::json;

json GrabJson(const HandleRect& handle) {
    // The rectangle is written even when the grab is not offered, so a reader has to look at
    // "offered" before aiming at it.
    return {{"offered", handle.shown}, {"rect", json::array({handle.x0, handle.y0, handle.x1, handle.y1})}};
}

json CacheLineJson(const CacheStripSummary& line) {
    const char* place = line.place == 1 ? "ruler" : line.place == 2 ? "row" : "none";
    // Without a single cell drawn the edges mean nothing, so the rectangle becomes null.
    const json rect = line.cells < 1 ? json(nullptr) : json::array({line.left_x, line.y0, line.right_x, line.y1});
    return {{"outside", line.skipped}, {"place", place}, {"rect", rect}, {"ticks", line.cells}};
}

}  // namespace

json TimelineLayoutStatusJson(float dpi_scale) {
    const RangeStripRecord& strip = LastRangeStrip();
    // A negative frame marks a strip that has not been drawn yet.
    if (strip.frame < 0) return {{"valid", false}};
    json timeline = {{"valid", true},
                     {"dpi_scale", dpi_scale},
                     {"ruler_rect", json::array({strip.strip.x0, strip.strip.y0, strip.strip.x1, strip.strip.y1})},
                     {"track_x", strip.strip.x0},
                     {"track_w", strip.strip.x1 - strip.strip.x0},
                     {"in_x", strip.in_x},
                     {"out_x", strip.out_x},
                     {"in_grab", GrabJson(strip.in_handle)},
                     {"out_grab", GrabJson(strip.out_handle)},
                     {"bracket_gesture", strip.dragging},
                     {"bracket_editing", strip.typing != kNoPoint}};
    // A track without a recently drawn header gets no key at all, rather than a null.
    for (const int track : {0, 1})
        if (const std::optional<std::array<float, 4>> box = TrackHeaderBox(track))
            timeline[track == 0 ? "track_a_rect" : "track_b_rect"] = *box;
    // Comparing, track A's line runs along its row; alone, under the ruler.
    const CacheStripSummary row_a = TrackRowCacheLine(0);
    // Place 2 is what a track row records after drawing its own cache strip; anything else falls
    // back to the strip under the ruler.
    timeline["cache_line_a"] = CacheLineJson(row_a.place == 2 ? row_a : strip.cache);
    timeline["cache_line_b"] = CacheLineJson(TrackRowCacheLine(1));
    return timeline;
}
