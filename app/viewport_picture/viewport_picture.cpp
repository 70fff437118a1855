/*
 * Works out how large the picture is, where it goes and what is presented. Sizes run from the
 * texture through full resolution to the display size, which the fit zoom compares with the
 * available area. Wheel, pan and double-click then change the caller's view, and the placement
 * turns its pan into a window position. The functions keep no state of their own.
 */
#include "app/viewport_picture/viewport_picture.h"

#include <algorithm>
#include <cmath>

#include "model/grading_params.h"
#include "online/grade_drag.h"
#include "app/shared_state/main_loop_state.h"

namespace {

constexpr float kWheelZoomIn = 1.1f;
constexpr float kWheelZoomOut = 0.9f;

}  // namespace

float PictureDecodeScale(const FrameData* fetched_a, bool hold_without_frame_on_a, float shown_scale,
                         float proxy_scale) {
    if (fetched_a && fetched_a->scale > 0.0f) return fetched_a->scale;
    if (hold_without_frame_on_a && shown_scale > 0.0f) return shown_scale;
    if (proxy_scale > 0.0f) return proxy_scale;
    return 1.0f;
}

// Undoes the decode scale: a 960 x 540 texture made at 0.5 gives 1920 x 1080. A scale of 0 or less
// counts as 1, which also avoids dividing by zero.
PictureExtent FullResolutionSize(int32_t texture_width, int32_t texture_height, float decode_scale) {
    const float scale = decode_scale > 0.0f ? decode_scale : 1.0f;
    return {static_cast<float>(texture_width) / scale, static_cast<float>(texture_height) / scale};
}

// The pixel aspect belongs to the stored width, even when turning makes that the height: 1000 x
// 500 at aspect 2 shows as 2000 x 500, or as 500 x 2000 after one quarter turn.
PictureExtent DisplaySizeOf(PictureExtent full, float pixel_aspect, int32_t quarter_turns) {
    const bool sideways = (quarter_turns & 1) != 0;
    if (sideways) return {full.height, full.width * pixel_aspect};
    return {full.width * pixel_aspect, full.height};
}

float FitZoom(PictureExtent display, PictureExtent avail) {
    if (display.width <= 0.0f || display.height <= 0.0f || avail.width <= 0.0f || avail.height <= 0.0f) return 0.0f;
    return std::min(avail.width / display.width, avail.height / display.height);
}

// The release check comes after the press check, so a press already released in the same frame
// starts no drag. Pass the returned record back in next frame, since it remembers where the press
// began.
PictureDrag FollowPictureDrag(PictureDrag drag, const PictureDragFacts& facts) {
    if (facts.pressed) drag.press_on_picture = facts.picture_hovered;
    if (!facts.down) drag.press_on_picture = false;
    drag.dragging = drag.press_on_picture && facts.past_threshold;
    return drag;
}

int32_t DragAdjustMode(bool exposure, bool gamma, bool contrast, bool brightness) {
    if (exposure) return 1;
    if (gamma) return 2;
    if (contrast) return 3;
    if (brightness) return 4;
    return 0;
}

float ZoomPanLerp(float a, float b, float t) { return (1.0f - t) * b + t * a; }

double ZoomToPublish(bool fit, float zoom) { return fit ? 0.0 : static_cast<double>(zoom); }

void ApplyWheelZoom(ViewState& view, bool& second_view, float wheel, ViewportPoint mouse, ViewportPoint centre) {
    if (wheel == 0.0f) return;
    const float old_zoom = view.zoom;
    const float stepped = old_zoom * (wheel > 0.0f ? kWheelZoomIn : kWheelZoomOut);
    view.zoom = std::clamp(stepped, kMinViewportZoom, kMaxViewportZoom);
    view.fit = false;
    second_view = false;
    if (old_zoom <= 0.0f) return;
    // Taken from the clamped zoom, so at either end of the range the ratio is 1 and the pan stays
    // put.
    const float ratio = view.zoom / old_zoom;
    // With the pan at 0, the mouse 100 right of centre and the zoom going from 1 to 1.1, the pan
    // becomes -10, which holds the point under the mouse.
    view.pan_x = ZoomPanLerp(view.pan_x, mouse.x - centre.x, ratio);
    view.pan_y = ZoomPanLerp(view.pan_y, mouse.y - centre.y, ratio);
}

void ApplyViewportZoomAndPan(ViewState& view, bool& second_view, PictureExtent display, PictureExtent avail,
                             ViewportPoint centre, const ViewportPointer& pointer, const GradeDragModes& modes,
                             GradingParams* edit_grade) {
    // Runs before the wheel, so leaving fit by a wheel step starts from the fitted zoom and a
    // centred picture. When no fit can be computed, the old zoom stays.
    if (view.fit) {
        const float fit = FitZoom(display, avail);
        if (fit > 0.0f) view.zoom = fit;
        view.pan_x = 0.0f;
        view.pan_y = 0.0f;
    }
    if (!pointer.hovered) return;
    ApplyWheelZoom(view, second_view, pointer.wheel, pointer.mouse, centre);

    const int32_t mode = DragAdjustMode(modes.exposure, modes.gamma, modes.contrast, modes.brightness);
    if (mode != 0) {
        const bool left_drag = pointer.left_dragging && !pointer.hit_shape_pressed;
        if ((left_drag || pointer.middle_dragging) && edit_grade) ApplyGradeDrag(*edit_grade, mode, pointer.delta.x);
    } else if (pointer.middle_dragging) {
        view.pan_x += pointer.delta.x;
        view.pan_y += pointer.delta.y;
        view.fit = false;
    }
    if (pointer.middle_double_clicked) {
        // The new fit applies from the next frame.
        view.fit = true;
        second_view = false;
        view.pan_x = 0.0f;
        view.pan_y = 0.0f;
    }
}

ViewportPoint PicturePlacement(ViewportPoint cursor, const ViewState& view, PictureExtent avail,
                               PictureExtent on_screen) {
    return {cursor.x + view.pan_x + (avail.width - on_screen.width) * 0.5f,
            cursor.y + view.pan_y + (avail.height - on_screen.height) * 0.5f};
}

// The order of the tests sets the priority: a used ring presents the new picture even during a
// hold. A hold with no frame on A shows the held picture only while switching with a valid A
// texture, else just the background.
PresentKind ChoosePresentKind(const PresentFacts& facts) {
    if (facts.no_picture) return PresentKind::BackgroundOnly;
    if (facts.ring_used) return PresentKind::NewPicture;
    if (facts.hold_holding && !facts.on_a) {
        return facts.switching && facts.a_valid ? PresentKind::HeldPicture : PresentKind::BackgroundOnly;
    }
    if (facts.switching || !facts.a_valid) return PresentKind::BackgroundOnly;
    return PresentKind::NewPicture;
}
