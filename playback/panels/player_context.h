#pragma once
// What the main loop lends the panels for one interface frame: where the
// playhead is, the clip's length, the caches, the tracks' clips and the
// actions a panel may ask of the player. Plain references, valid for the
// frame only.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "model/frame_data.h"

class MemoryPool;
class RAMCache;
struct TimelineOneLineExtras;

struct PlayerContext {
    int32_t* current_frame = nullptr;  // written when the user scrubs
    bool* playing = nullptr;           // cleared when the user scrubs
    int64_t frame_count = 0;           // of the clip on screen; never negative
    int32_t frame_count_a = 0;
    int32_t frame_count_b = 0;
    int32_t layer_a = 0;   // 0 for a movie
    FrameDataPtr frame_a;  // the pictures on screen, shared with the textures' source
    FrameDataPtr frame_b;
    int32_t width = 0;  // of A's picture on screen
    int32_t height = 0;
    RAMCache* ram_cache = nullptr;
    MemoryPool* pool = nullptr;
    std::string track_a_path;
    std::string track_b_path;
    // Switches the player to the row (not forced).
    std::function<void(int32_t row)> load_row;
    std::function<void()> compare_selection;
    std::function<void()> draw_version_board;
    std::function<void()> draw_contact_sheet;
    std::function<void()> clear_track_b;  // takes the clip off track B and turns A/B off
    // Set by the one-line timeline for one call of the playback toolbar.
    TimelineOneLineExtras* one_line_extras = nullptr;

    // The tick's frames and counts, as the panels read them this frame.
    void SetFrames(int64_t total, int32_t count_a, int32_t count_b, std::string key_a, std::string key_b, int32_t layer,
                   FrameDataPtr shown_a, FrameDataPtr shown_b, int32_t picture_width, int32_t picture_height) {
        frame_count = total < 0 ? 0 : total;
        frame_count_a = count_a;
        frame_count_b = count_b;
        track_a_path = std::move(key_a);
        track_b_path = std::move(key_b);
        layer_a = layer;
        frame_a = std::move(shown_a);
        frame_b = std::move(shown_b);
        width = picture_width;
        height = picture_height;
    }
};
