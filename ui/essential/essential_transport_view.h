#pragma once
// The Essential level's transport: one row of transport buttons with the
// frame counter, a frame ruler with the playhead's tag, the drawing marks,
// a one-line cache bar and the strip with its in and out tabs. A pure view:
// it changes no player state; the transport panel applies the output.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/item_rect.h"

class ClickOrDrag;
struct ImDrawList;

struct TransportLayout {
    float top_row_y = 0.0f;
    float top_row_height = 0.0f;
    float ruler_y = 0.0f;
    float ruler_height = 0.0f;
    float marks_y = 0.0f;
    float marks_height = 0.0f;
    float strip_y = 0.0f;
    float strip_height = 0.0f;
    bool tall = false;
    float cache_y = 0.0f;
    float cache_height = 0.0f;
    float status_y = 0.0f;
    float status_height = 0.0f;
    float total_height = 0.0f;
};

// The rows stacked in `height` pixels; the strip is tall only when wanted
// and at least round(24 s) remains for it.
TransportLayout TransportLayoutFor(float height, float scale, bool tall_wanted);

// Button indexes of the output's pressed flags and rectangles.
enum EssentialTransportButton : int32_t {
    kTransportIn = 0,
    kTransportPrevShot,
    kTransportFirst,
    kTransportPrev,
    kTransportPlay,
    kTransportNext,
    kTransportLast,
    kTransportNextShot,
    kTransportOut,
    kTransportLoop,
    kTransportVolume,
    kTransportButtonCount
};

struct EssentialTransportModel {
    float scale = 1.0f;
    float centre_x = 0.0f;
    int32_t frame_count = 0;
    int32_t current_frame = 0;
    std::string frame_number_text;
    std::string last_frame_text;
    std::string timecode_text;
    std::string fps_text;
    bool playing = false;
    std::vector<float> drawing_marks;  // 0..1 along the strip
    int32_t first_frame_number = 0;
    std::array<std::string, kTransportButtonCount> tooltips;
    std::vector<int32_t> cached_frames;
    int32_t cache_total = 0;
    int32_t in_point = -1;
    int32_t out_point = -1;
    bool in_out_locked = false;
    ClickOrDrag* drag = nullptr;  // owned by the caller; null: no dragging of the points
    int32_t loop_mode = 0;
    bool audio_on = false;
    // The strip grows tall, filled by the drawer, when allowed, a drawer is
    // set and the panel has room for it.
    bool tall_strip_allowed = false;
    std::function<void(ImDrawList*, const ItemRect& strip, float in_x, float out_x)> strip_drawer;
};

struct EssentialTransportOutput {
    int32_t seek_frame = -1;
    std::array<bool, kTransportButtonCount> pressed{};
    int32_t in_point = -1;  // both set together when a tab moved
    int32_t out_point = -1;
    int32_t cache_ticks = 0;
    float in_x = 0.0f;
    float out_x = 0.0f;
    float status_y = 0.0f;
    bool strip_drawn = false;  // the strip was drawn tall by the model's drawer
    TransportLayout layout;
    std::array<ItemRect, kTransportButtonCount> buttons{};
    ItemRect bar, row, cache, counter, timecode, fps, in_grab, out_grab, ruler, marks_band, tag;
    std::string tag_text;
    std::vector<int32_t> ticks;
    std::vector<ItemRect> marks;
};

// The In and Out frames the strip shows for points (-1 none) on a clip of
// `count` frames: in clamped to 0..count-1, out to in..count-1.
void ShownInOut(int32_t count, int32_t in_point, int32_t out_point, int32_t& in, int32_t& out);

// Where dragging a tab to frame `target` puts the points; false when nothing
// changes. `dragging_in` picks the In tab.
bool DragInOut(bool dragging_in, int32_t target, int32_t in, int32_t out, int32_t& new_in, int32_t& new_out);

EssentialTransportOutput DrawEssentialTransport(const EssentialTransportModel& model);
