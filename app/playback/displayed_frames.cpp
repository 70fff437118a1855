#include "app/playback/displayed_frames.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/shared_state/main_loop_state.h"
#include "app/compare/track_b_version_step.h"
#include "foundation/debug_log.h"
#include "media/cache/nearest_ready_frame.h"
#include "media/cache/ram_cache.h"
#include "media/decode/tracks/track_b_alignment.h"

namespace {

constexpr int32_t kDiagnosticEvery = 100;

bool IsReady(const FrameDataPtr& picture) { return picture && IsUsableFrame(*picture); }

// The decode workers' stand-in for a frame whose file is missing or cannot be
// read: it is the answer for that frame, so it goes on screen as such.
bool IsFailurePlaceholder(const FrameDataPtr& picture) {
    return picture && picture->state == kFrameStateReady && picture->pixels != nullptr && picture->placeholder;
}

std::string KeyOf(const std::string& path) { return FrameID(path).path; }

FrameDataPtr Fetch(const RAMCache& cache, const std::string& path, int32_t frame, int32_t layer) {
    if (path.empty() || frame < 0) return nullptr;
    return cache.Get(FrameID(path, frame, layer));
}

// True when the picture on track B's texture belongs to B's clip (directly or
// through the cache's alias), so that it may stand in for a missing frame.
bool TrackBShowsClip(const RAMCache& cache, const std::string& shown_path_b, const std::string& path_b) {
    if (shown_path_b.empty() || path_b.empty()) return false;
    const std::string key = KeyOf(path_b);
    if (shown_path_b == key) return true;
    const std::optional<std::string> alias = cache.AliasTarget(key);
    return alias && KeyOf(*alias) == shown_path_b;
}

void ChooseTrackA(const MainLoopState& state, const DisplayedClips& clips, const RAMCache& cache,
                  const ShotGateFacts& gate, DisplayedFrameChoice& choice) {
    const std::optional<int32_t> locked = LockedFrameFor(cache, ScreenSlot::A, clips.path_a);
    const int32_t last = std::max(0, clips.frame_count_a - 1);
    choice.frame_a = locked ? *locked : std::clamp(state.current_frame, 0, last);
    choice.picture_a = Fetch(cache, clips.path_a, choice.frame_a, clips.layer_a);

    const bool holding = state.playing && (gate.gate_waiting || gate.tick_holds);
    choice.held_a = holding;
    // A frame that has no picture is shown as missing, never as a neighbour's
    // picture under its number: a note written there would land on it.
    choice.missing_a = !locked && IsFailurePlaceholder(choice.picture_a);
    if (choice.missing_a) return;
    choice.missed_a = state.playing && !holding && !locked && !IsReady(choice.picture_a);
    if (locked || IsReady(choice.picture_a)) return;

    // Paused, no other frame stands in: the picture on screen stays until the
    // asked frame lands, so the counter never names a frame that is not shown.
    if (!state.playing) return;
    choice.dropped_a = !holding;
    const int32_t nearest = NearestReadyFrame(cache, clips.path_a, clips.layer_a, choice.frame_a, state.shown_frame_a,
                                              state.playing, state.reverse, true, state.in_point, state.out_point);
    FrameDataPtr replacement = Fetch(cache, clips.path_a, nearest, clips.layer_a);
    if (!IsReady(replacement)) return;
    choice.frame_a = nearest;
    choice.picture_a = std::move(replacement);
}

void ChooseTrackB(const MainLoopState& state, const DisplayedFramesState& shown, const DisplayedClips& clips,
                  const RAMCache& cache, DisplayedFrameChoice& choice) {
    const std::optional<int32_t> locked = LockedFrameFor(cache, ScreenSlot::B, clips.path_b);
    choice.frame_b = locked ? *locked : TrackBFrameFor(state.current_frame, clips.frame_count_b);
    choice.picture_b = Fetch(cache, clips.path_b, choice.frame_b, clips.layer_b);
    if (locked || IsReady(choice.picture_b)) return;

    const int32_t on_screen = TrackBShowsClip(cache, shown.shown_path_b, clips.path_b) ? state.shown_frame_b : -1;
    const int32_t nearest = NearestReadyFrame(cache, clips.path_b, clips.layer_b, choice.frame_b, on_screen,
                                              state.playing, state.reverse, false, 0, -1);
    FrameDataPtr replacement = Fetch(cache, clips.path_b, nearest, clips.layer_b);
    if (!IsReady(replacement)) return;
    choice.frame_b = nearest;
    choice.picture_b = std::move(replacement);
}

void WriteDiagnostics(const MainLoopState& state, DisplayedFramesState& shown) {
    if (++shown.diagnostic_ticks % kDiagnosticEvery != 0) return;
    const FrameDataPtr& picture = shown.choice.picture_a;
    WriteVerboseLog("[MainLoop] current_playhead=" + std::to_string(state.current_frame) +
                    ", current_frame_data=" + (picture ? "valid" : "null") +
                    ", state=" + (picture ? std::to_string(picture->state) : std::string("N/A")) +
                    ", current_gpu_texture=" + std::to_string(shown.track_a.texture));
}

void PublishShownScale(DisplayedFramesState& shown) {
    shown.shown_decode_scale.store(shown.shown_scale_a > 0.0f ? shown.shown_scale_a : 1.0f);
}

void UploadTrackA(MainLoopState& state, DisplayedFramesState& shown, FrameTextures& textures) {
    const FrameData& picture = *shown.choice.picture_a;
    const int32_t frame = shown.choice.frame_a;
    // The missing frame's 1 x 1 stand-in fills the clip's picture as it was
    // last shown, so the view keeps its framing.
    if (!picture.placeholder || shown.shown_width_a < 1 || shown.shown_height_a < 1) {
        shown.shown_width_a = picture.width;
        shown.shown_height_a = picture.height;
        shown.shown_scale_a = picture.scale;
    }
    shown.shown_byte_size.store(picture.byte_size);
    PublishShownScale(shown);
    state.playlist_transitioning = false;
    state.awaiting_first_picture = false;

    TrackTexture& track = shown.track_a;
    if (!NeedsTrackAUpload(state.shown_frame_a, frame, track.placeholder, picture.placeholder) &&
        !LayerOnTextureChanged(track, picture.id.layer) && !track.forced_reupload)
        return;
    if (const uint32_t held = textures.RingTexture(picture); held != 0) {
        shown.ring_texture_a = held;
        shown.ring_texture_bytes_a = static_cast<uint64_t>(
            int64_t{picture.width} * picture.height * (ChooseTextureFormat(picture).pixel_format == kGlRgb ? 3 : 4));
        state.shown_frame_a = frame;
        ++track.pictures;
        track.forced_reupload = false;
        track.placeholder = false;
        track.layer = picture.id.layer;
        shown.last_good_scale_a = picture.scale;
        shown.has_picture_a = true;
        return;
    }
    shown.ring_texture_a = 0;
    if (textures.Upload(track, picture)) {
        const bool failed_late = textures.TakeFailedUpload(track.texture);
        state.shown_frame_a = failed_late ? -1 : frame;
        ++track.pictures;
        track.forced_reupload = false;
        track.placeholder = picture.placeholder;
        track.layer = picture.id.layer;
        shown.last_good_scale_a = picture.scale;
        shown.has_picture_a = true;
        return;
    }
    // The frame shown stays the old one, so the next tick tries again; the
    // texture keeps its last picture, whose facts are reported so that the
    // viewport does not stretch it to the new size.
    if (track.width < 1) return;
    shown.shown_width_a = track.width;
    shown.shown_height_a = track.height;
    shown.shown_scale_a = shown.last_good_scale_a;
    shown.published_frame_a.store(state.shown_frame_a);
    PublishShownScale(shown);
}

void UploadTrackB(MainLoopState& state, DisplayedFramesState& shown, FrameTextures& textures) {
    const FrameData& picture = *shown.choice.picture_b;
    const int32_t frame = shown.choice.frame_b;
    TrackTexture& track = shown.track_b;
    const bool path_changed = shown.shown_path_b != picture.id.path;
    if (!NeedsTrackBUpload(state.shown_frame_b, frame, track.placeholder, picture.placeholder, shown.shown_path_b,
                           picture.id.path) &&
        !LayerOnTextureChanged(track, picture.id.layer) && !track.forced_reupload)
        return;

    const bool same_clip_gpu_kind = picture.kind != kFrameKindCpuPixels && !path_changed;
    const bool full_allocation = NeedsFullAllocation(track, picture, track.texture == 0);
    track.forced_reupload = false;
    shown.shown_path_b = picture.id.path;

    const bool failed = !textures.Upload(track, picture) || textures.TakeFailedUpload(track.texture);
    ++track.pictures;
    state.shown_frame_b = failed ? -1 : frame;
    shown.shown_width_b = picture.width;
    shown.shown_height_b = picture.height;
    if (!failed) {
        track.placeholder = picture.placeholder;
        track.layer = picture.id.layer;
        shown.last_good_frame_b = frame;
        shown.has_picture_b = true;
        NoteTrackBFrameShown(picture.id.path);
        return;
    }
    if (same_clip_gpu_kind && !full_allocation && shown.last_good_frame_b >= 0) {
        shown.published_frame_b.store(shown.last_good_frame_b);
        return;
    }
    if (track.texture != 0) textures.Delete(track.texture);
    track = TrackTexture{};
    shown.last_good_frame_b = -1;
    shown.has_picture_b = false;
    shown.published_frame_b.store(-1);
}

}  // namespace

bool NeedsTrackAUpload(int32_t uploaded_frame, int32_t wanted_frame, bool uploaded_placeholder, bool new_placeholder) {
    return uploaded_frame != wanted_frame || (uploaded_placeholder && !new_placeholder);
}

bool LayerOnTextureChanged(const TrackTexture& track, int32_t picture_layer) {
    return track.layer >= 0 && track.layer != picture_layer;
}

bool NeedsTrackBUpload(int32_t uploaded_frame, int32_t wanted_frame, bool uploaded_placeholder, bool new_placeholder,
                       const std::string& uploaded_key, const std::string& new_key) {
    return NeedsTrackAUpload(uploaded_frame, wanted_frame, uploaded_placeholder, new_placeholder) ||
           uploaded_key != new_key;
}

// The frame a track is pinned to, when its lock is set for this clip.

DisplayedFrameChoice ChooseDisplayedFrames(const MainLoopState& state, const DisplayedFramesState& shown,
                                           const DisplayedClips& clips, const RAMCache& cache,
                                           const ShotGateFacts& gate) {
    DisplayedFrameChoice choice;
    // During a media switch the textures keep the previous clip's pictures.
    if (state.switch_state != 0) return choice;
    choice.fetched = true;
    ChooseTrackA(state, clips, cache, gate, choice);
    if (state.ab_compare_on) ChooseTrackB(state, shown, clips, cache, choice);
    return choice;
}

void UpdateDisplayedFrames(MainLoopState& state, DisplayedFramesState& shown, const DisplayedClips& clips,
                           const RAMCache& cache, const ShotGateFacts& gate, FrameTextures& textures) {
    shown.choice = ChooseDisplayedFrames(state, shown, clips, cache, gate);
    const DisplayedFrameChoice& choice = shown.choice;
    if (choice.dropped_a) shown.dropped_frames.fetch_add(1);

    const bool ready_a = IsReady(choice.picture_a) || choice.missing_a;
    const bool ready_b = state.ab_compare_on && IsReady(choice.picture_b);
    shown.published_frame_a.store(ready_a ? choice.frame_a : -1);
    shown.published_frame_b.store(ready_b ? choice.frame_b : -1);
    WriteDiagnostics(state, shown);

    if (ready_a) UploadTrackA(state, shown, textures);
    shown.published_width_a.store(shown.shown_width_a);
    if (ready_b) UploadTrackB(state, shown, textures);
}

namespace {

uint64_t TextureBytesOf(const TrackTexture& track) {
    if (track.texture == 0 || track.width <= 0 || track.height <= 0) return 0;
    const int64_t channels = track.gl_format == kGlRgb ? 3 : 4;
    return static_cast<uint64_t>(int64_t{track.width} * int64_t{track.height} * channels);
}

}  // namespace

uint64_t DisplayTextureBytes(const DisplayedFramesState& shown, bool compare_on) {
    // While A shows a ring texture, that is the picture's texture on screen.
    const uint64_t a = shown.ring_texture_a != 0 ? shown.ring_texture_bytes_a : TextureBytesOf(shown.track_a);
    return a + (compare_on ? TextureBytesOf(shown.track_b) : 0);
}
