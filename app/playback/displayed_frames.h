#pragma once
// The frames shown on track A and B: after the clock has placed the playhead,
// the loop picks the frame each track should show (a locked frame, else the
// playhead), takes its picture from the RAM cache, falls back to a nearby
// cached picture when it is missing, and uploads what changed into one
// texture per track. A missing picture never blanks the viewer: the texture
// keeps its last picture and the frame is asked for again next tick.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "media/cache/nearest_ready_frame.h"
#include "model/frame_data.h"
#include "viewer/frame_textures.h"

class RAMCache;
enum class ScreenSlot : int32_t;
struct MainLoopState;


// What the tick knows of the two clips on screen (filled by the clip facts).
struct DisplayedClips {
    std::string path_a;  // cache path of track A's clip
    std::string path_b;
    int32_t frame_count_a = 0;
    int32_t frame_count_b = 0;
    int32_t layer_a = 0;  // movies use layer 0
    int32_t layer_b = 0;
};

// The frames chosen this tick and their pictures (null when not cached).
struct DisplayedFrameChoice {
    bool fetched = false;  // false while a media switch is pending
    int32_t frame_a = -1;
    int32_t frame_b = -1;
    FrameDataPtr picture_a;
    FrameDataPtr picture_b;
    bool held_a = false;    // A's frame waits for the shot gate
    bool missed_a = false;  // A's frame was due while playing and not ready
    bool dropped_a = false; // A's frame was due while playing and absent
};

// What the shot wait of the clock says about this tick.
struct ShotGateFacts {
    bool gate_waiting = false;
    bool tick_holds = false;
};


// Whether a track's texture must take the new picture: another frame is
// wanted, or a real picture arrives for the placeholder on it. B also
// uploads when the clip changes under the same frame number; both when the
// layer shown changes (`LayerOnTextureChanged`).
bool NeedsTrackAUpload(int32_t uploaded_frame, int32_t wanted_frame, bool uploaded_placeholder, bool new_placeholder);
bool LayerOnTextureChanged(const TrackTexture& track, int32_t picture_layer);
bool NeedsTrackBUpload(int32_t uploaded_frame, int32_t wanted_frame, bool uploaded_placeholder, bool new_placeholder,
                       const std::string& uploaded_key, const std::string& new_key);

// The loop's shown pictures, read by the viewport, the overlays and the
// status snapshot (the atomics by other threads too).
struct DisplayedFramesState;
// View › "Bilinear Image Filtering (Smooth)": both tracks' textures take the
// filter of the choice. Main thread, with the GL context current.
void KeepTrackTextureFilter(DisplayedFramesState& shown, bool smooth);

struct DisplayedFramesState {
    TrackTexture track_a;
    TrackTexture track_b;
    uint32_t ring_texture_a = 0;  // the clip ring's texture shown on A instead of track_a's; not owned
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
    std::atomic<int32_t> published_height_a{0};
    std::atomic<uint64_t> dropped_frames{0};  // reset when a playlist row loads

    // This tick's choice, kept for the viewport.
    DisplayedFrameChoice choice;
    uint64_t diagnostic_ticks = 0;
};

// The texture A's picture is on: the clip ring's when it served the frame.
inline uint32_t ShownTextureA(const DisplayedFramesState& shown) {
    return shown.ring_texture_a != 0 ? shown.ring_texture_a : shown.track_a.texture;
}

// The bytes the viewer's display textures hold: each existing texture's
// width × height × 4, or × 3 when its picture has no alpha; B's only while
// the A/B compare is on.
uint64_t DisplayTextureBytes(const DisplayedFramesState& shown, bool compare_on);

// Chooses and fetches the frames of A (and of B with A/B compare on), with
// the nearby fallbacks. Pure apart from reading `cache`; `shown` tells which
// pictures are on the textures now.
DisplayedFrameChoice ChooseDisplayedFrames(const MainLoopState& state, const DisplayedFramesState& shown,
                                           const DisplayedClips& clips, const RAMCache& cache,
                                           const ShotGateFacts& gate);

// Runs once per tick right after the playback clock: chooses the frames,
// counts dropped frames, publishes the frame numbers and uploads what changed
// into the textures of A and B. Updates state.shown_frame_a/_b.
void UpdateDisplayedFrames(MainLoopState& state, DisplayedFramesState& shown, const DisplayedClips& clips,
                           const RAMCache& cache, const ShotGateFacts& gate, FrameTextures& textures);
