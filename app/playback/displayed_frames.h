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
#include "app/shared_state/displayed_frames_state.h"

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

// View › "Bilinear Image Filtering (Smooth)": both tracks' textures take the
// filter of the choice. Main thread, with the GL context current.
void KeepTrackTextureFilter(DisplayedFramesState& shown, bool smooth);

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
