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


// One track's texture and the shape of its last full allocation.
struct TrackTexture {
    uint32_t texture = 0;  // 0 = none yet
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = 0;
    int32_t gl_format = 0;
    bool forced_reupload = false;  // set when the upload settings change
    bool placeholder = false;      // the picture on it stands for a failed decode
    int32_t layer = -1;            // the picture's layer, -1 before the first
};

// Whether a track's texture must take the new picture: another frame is
// wanted, or a real picture arrives for the placeholder on it. B also
// uploads when the clip changes under the same frame number; both when the
// layer shown changes (`LayerOnTextureChanged`).
bool NeedsTrackAUpload(int32_t uploaded_frame, int32_t wanted_frame, bool uploaded_placeholder, bool new_placeholder);
bool LayerOnTextureChanged(const TrackTexture& track, int32_t picture_layer);
bool NeedsTrackBUpload(int32_t uploaded_frame, int32_t wanted_frame, bool uploaded_placeholder, bool new_placeholder,
                       const std::string& uploaded_key, const std::string& new_key);

// The OpenGL formats a picture is uploaded with.
struct TextureFormat {
    int32_t internal_format = 0;
    int32_t pixel_format = 0;
    int32_t pixel_type = 0;
    int32_t unpack_alignment = 4;
};

// RGBA by default; float gives RGBA32F, half float RGBA16F, 16-bit RGBA16,
// 8-bit without alpha RGB (alignment 1). A kind tag replaces the pixel format.
TextureFormat ChooseTextureFormat(const FrameData& picture);

// True when the texture must be specified whole rather than updated in place.
bool NeedsFullAllocation(const TrackTexture& track, const FrameData& picture, bool just_created);

// How a picture reaches a texture; the GL form is MakeGlTextureUploadHooks,
// tests put fakes in.
struct TextureUploadHooks {
    // Creates the texture when it is 0, then uploads the picture; false when
    // the upload failed. Updates the allocation record on a full allocation.
    std::function<bool(TrackTexture& track, const FrameData& picture)> upload;
    // True once after an upload into `texture` was found to have failed late.
    std::function<bool(uint32_t texture)> take_failed_upload;
    std::function<void(uint32_t texture)> delete_texture;
    // The texture already holding the picture (the clip ring's), 0 when
    // none: track A then shows it without an upload. Optional.
    std::function<uint32_t(const FrameData& picture)> ring_texture;
    // Releases the upload buffers; the close path calls it with the context current.
    std::function<void()> release_gl;
};

struct PixelUploadRing;

// The GL upload through the viewer's function table: CPU pixels through a
// pixel upload ring per track, GPU kinds through UploadGpuFrame.
TextureUploadHooks MakeGlTextureUploadHooks();

// Uploads `picture` into `track` through the viewer's function table:
// creates the texture (linear filtering, clamped edges) on first use and
// reallocates only when size, type or format change. CPU pixels go through
// `ring` when one is given. False on a GL error.
bool UploadPictureToTexture(TrackTexture& track, const FrameData& picture, PixelUploadRing* ring = nullptr);
// The GL error the last UploadPictureToTexture ended on (0 for none).
uint32_t LastPictureUploadGlError();

// The texture filter for the picture: linear when `smooth` is 1, nearest when 0.
int32_t TextureFilterFor(int32_t smooth);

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
                           const RAMCache& cache, const ShotGateFacts& gate, const TextureUploadHooks& hooks);
