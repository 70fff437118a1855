#include "app/session/stream_capture.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/viewport_picture/viewer_state_sync.h"
#include "app/viewport_picture/viewport_picture.h"
#include "app/viewport_picture/viewport_picture_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/playback/displayed_frames.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "online/stream/viewport_shm_writer.h"
#include "platform/test_hooks.h"
#include "viewer/stream_composite.h"
#include "viewer/viewer_draw_state.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

// Nothing in the interface switches the stream on yet; end-to-end tests do
// it through the test build's hooks.
void ApplyTestSwitchOnce() {
    static bool applied = false;
    DOVRANE_MAIN_THREAD_STATIC(applied);
    if (applied) return;
    applied = true;
    if (ActiveTestHooks().remote_guest_stream) SetRemoteGuestStream(true, 1920, 1080);
}

void DrawViewerIntoStream(const ShownTexture& shown, const float rect[4], int fb_width, int fb_height) {
    StreamCompositeTarget target;
    target.picture.state = shown.state;
    target.picture.texture_a = GlTextureId(shown.texture);
    target.picture.ready = shown.texture != 0 && shown.state != nullptr;
    StreamCompositeCallback(target, StreamPictureRect{rect[0], rect[1], rect[2], rect[3]}, fb_width, fb_height);
}

template <typename T>
uint64_t Mix(uint64_t h, const T& value) {
    return HashBytes(h, &value, sizeof value);
}

// What changes the look of the picture without changing the picture: the
// grades and CDLs as shown, the view transform, and the compare with B.
struct StreamLook {
    GradingParams grade_a;
    GradingParams grade_b;
    bool cdl_a_on = false;
    bool cdl_b_on = false;
    CdlValues cdl_a;
    CdlValues cdl_b;
    const void* ocio_program = nullptr;
    bool view_lut_on = false;
    uint32_t view_lut_texture = 0;
    uint32_t texture_b = 0;
    int32_t shown_frame_b = -1;
    bool ab_on = false;
    int32_t ab_view = 0;
    float wipe_position = 0.5f;
    float wipe_angle = 0.0f;
    ViewerViewSwitches switches;

    bool operator==(const StreamLook& other) const {
        const ViewerViewSwitches& a = switches;
        const ViewerViewSwitches& b = other.switches;
        return grade_a == other.grade_a && grade_b == other.grade_b && cdl_a_on == other.cdl_a_on &&
               cdl_b_on == other.cdl_b_on && cdl_a == other.cdl_a && cdl_b == other.cdl_b &&
               ocio_program == other.ocio_program && view_lut_on == other.view_lut_on &&
               view_lut_texture == other.view_lut_texture && texture_b == other.texture_b &&
               shown_frame_b == other.shown_frame_b && ab_on == other.ab_on && ab_view == other.ab_view &&
               wipe_position == other.wipe_position && wipe_angle == other.wipe_angle &&
               a.wipe_difference == b.wipe_difference && a.true_difference == b.true_difference &&
               a.difference_gain == b.difference_gain && a.show_clipping == b.show_clipping &&
               a.show_before == b.show_before;
    }
};

StreamLook LookOf(const MainLoopState& state) {
    const ViewerViewSwitches& switches = MainViewerViewSwitches();
    const ViewerDrawState& shown = MainViewerDrawState().AsShown(switches.show_before);
    StreamLook look;
    look.grade_a = shown.grade_a;
    look.grade_b = shown.grade_b;
    look.cdl_a_on = shown.cdl_a_on;
    look.cdl_b_on = shown.cdl_b_on;
    look.cdl_a = shown.cdl_a;
    look.cdl_b = shown.cdl_b;
    look.ocio_program = shown.ocio_program.get();
    look.view_lut_on = shown.view_lut_on;
    look.view_lut_texture = shown.view_lut_texture;
    look.texture_b = shown.texture_b;  // black while B is hidden
    look.shown_frame_b = state.shown_frame_b;
    look.ab_on = state.ab_compare_on;
    look.ab_view = state.ab_view;
    look.wipe_position = state.wipe_position;
    look.wipe_angle = state.wipe_angle;
    look.switches = switches;
    return look;
}

// A count that moves whenever the look changed since the last capture, so
// that a paused picture whose grade or compare changed is read back again.
uint64_t LookGeneration(const MainLoopState& state) {
    static StreamLook last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    static uint64_t generation = 0;
    DOVRANE_MAIN_THREAD_STATIC(generation);
    StreamLook now = LookOf(state);
    if (!(now == last)) {
        ++generation;
        last = now;
    }
    return generation;
}

ShownFrameRecord ShownFrameRecordOf(const MainLoopState& state, const ClipFacts& facts,
                                    const DisplayedFramesState& frames, const ViewportPictureState& picture, double fps,
                                    bool has_picture) {
    ShownFrameRecord request;
    const ViewState& view = state.view;
    request.shown = has_picture;
    request.picture_width = picture.display_size.width;
    request.picture_height = picture.display_size.height;
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    const PictureExtent avail{picture.pixel_width.load() / (scale.x > 0 ? scale.x : 1.0f),
                              picture.pixel_height.load() / (scale.y > 0 ? scale.y : 1.0f)};
    const float fit = FitZoom(picture.display_size, avail);
    // The stream shows the same part of the picture as the viewer: zoom
    // relative to fit, pan as a fraction of the drawn picture.
    request.zoom = fit > 0.0f ? view.zoom / fit : 1.0f;
    const float drawn_w = picture.on_screen_size.width, drawn_h = picture.on_screen_size.height;
    request.pan_x = drawn_w > 0.0f ? view.pan_x / drawn_w : 0.0f;
    request.pan_y = drawn_h > 0.0f ? view.pan_y / drawn_h : 0.0f;
    request.frame = has_picture ? state.shown_frame_a : -1;
    request.playing = state.playing;
    request.fps = static_cast<float>(fps);
    request.frame_width = frames.track_a.width;
    request.frame_height = frames.track_a.height;

    // A new row may reuse the old texture's name and frame number: the row
    // and the clip's key tell them apart.
    uint64_t frame = Mix(0, CurrentRowIndex());
    frame = Mix(frame, ShownTextureA(frames));
    frame = Mix(frame, state.shown_frame_a);
    frame = Mix(frame, frames.track_a.width);
    frame = Mix(frame, frames.track_a.height);
    frame = Mix(frame, state.current_frame);
    frame = HashBytes(frame, facts.key_path_a.data(), facts.key_path_a.size());
    frame = Mix(frame, has_picture);
    request.content_key = frame;
    uint64_t key = Mix(frame, request.zoom);
    key = Mix(key, request.pan_x);
    key = Mix(key, request.pan_y);
    key = Mix(key, request.picture_width);
    key = Mix(key, request.picture_height);
    const ViewerDrawState& draw = MainViewerDrawState();
    key = Mix(key, draw.flip_horizontal);
    key = Mix(key, draw.flip_vertical);
    key = Mix(key, draw.rotation);
    key = Mix(key, LookGeneration(state));
    request.look_key = key;
    return request;
}

}  // namespace

void TickViewportStream() {
    ApplyTestSwitchOnce();
    TheViewportShmWriter().Tick();
}

void PublishShownFrame(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& frames,
                       const ViewportPictureState& picture, double fps) {
    if (!RemoteGuestStreamOn()) return;
    // The panels drawn after the viewport may have changed the settings.
    SyncViewerDrawState(state, frames);
    const bool has_picture = picture.picture_drawn && frames.has_picture_a && ShownTextureA(frames) != 0;
    // The viewer draws through its own program, which applies the flips: the
    // corners are the texture's own.
    ShownTexture shown;
    shown.texture = has_picture ? ShownTextureA(frames) : 0;
    shown.state = &MainViewerDrawState();
    ViewportShmWriter& writer = TheViewportShmWriter();
    writer.CaptureViewport(ShownFrameRecordOf(state, facts, frames, picture, fps, has_picture), shown,
                           DrawViewerIntoStream);
    const double delay = writer.WakeDelay(state.playing);
    if (delay >= 0.0) RequestRedrawAt(glfwGetTime() + delay);
}
