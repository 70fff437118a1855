#pragma once
// The frames the tick chose for tracks A and B and the textures they are on.
#include <atomic>
#include <cstdint>
#include <string>

#include "model/frame_data.h"
#include "viewer/frame_textures.h"

// The frames chosen this tick and their pictures (null when not cached).
struct DisplayedFrameChoice {
    bool fetched = false;  // false while a media switch is pending
    int32_t frame_a = -1;
    int32_t frame_b = -1;
    FrameDataPtr picture_a;
    FrameDataPtr picture_b;
    bool held_a = false;     // A's frame waits for the shot gate
    bool missed_a = false;   // A's frame was due while playing and not ready
    bool dropped_a = false;  // A's frame was due while playing and absent
    bool missing_a = false;  // A's frame is the decode's failure placeholder, shown as missing
};

// The loop's shown pictures, read by the viewport, the overlays and the
// status snapshot (the atomics by other threads too).
struct DisplayedFramesState {
    TrackTexture track_a;
    TrackTexture track_b;
    uint32_t ring_texture_a = 0;        // the clip ring's texture shown on A instead of track_a's; not owned
    uint64_t ring_texture_bytes_a = 0;  // its size, counted as A's display texture while shown
    std::string shown_path_b;
    int32_t last_good_frame_b = -1;
    bool has_picture_a = false;
    bool has_picture_b = false;

    int32_t shown_width_a = 0;
    int32_t shown_height_a = 0;
    float shown_scale_a = 1.0f;
    float last_good_scale_a = 1.0f;
    int32_t shown_width_b = 0;
    int32_t shown_height_b = 0;

    std::atomic<int64_t> shown_byte_size{0};
    std::atomic<int32_t> published_frame_a{-1};
    std::atomic<int32_t> published_frame_b{-1};
    std::atomic<float> shown_decode_scale{1.0f};
    std::atomic<int32_t> published_width_a{0};
    std::atomic<uint64_t> dropped_frames{0};  // reset when a playlist row loads

    // This tick's choice, kept for the viewport.
    DisplayedFrameChoice choice;
    uint64_t diagnostic_ticks = 0;
};

// The texture A's picture is on: the clip ring's when it served the frame.
inline uint32_t ShownTextureA(const DisplayedFramesState& shown) {
    return shown.ring_texture_a != 0 ? shown.ring_texture_a : shown.track_a.texture;
}
