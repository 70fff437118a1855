// The viewport picture added to the interface frame: the textures uploaded
// this tick drawn through the viewer's draw callback.
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/colour_panel/scopes_capture.h"
#include "app/shared_state/viewer_hit_step.h"
#include "app/viewport_picture/viewer_state_sync.h"
#include "app/viewport_picture/viewport_picture.h"
#include "app/compare/ab_labels.h"
#include "app/framing_guides/framing_guides_view.h"
#include "app/playback/displayed_frames.h"
#include "app/shared_state/main_loop_state.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_pointer.h"
#include "app/viewport/viewport_window.h"
#include "app/clip_switch/switch_hold.h"
#include "media/readers/picture_attributes_aspect.h"
#include "platform/main_thread.h"
#include "viewer/viewer_draw.h"
#include "viewer/viewer_draw_callback.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_pass_cache.h"
#include "viewer/view_switch.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

// Must run inside the viewport window, since the hover test asks about the current ImGui window.
// That window is larger than the picture, so the pointer also counts as hovering over the empty
// band round it. The two dragging flags turn true only once the mouse has moved past ImGui's drag
// threshold.
ViewportPointer ReadPointer() {
    const ImGuiIO& io = ImGui::GetIO();
    ViewportPointer pointer;
    pointer.hovered = ImGui::IsWindowHovered();
    pointer.wheel = io.MouseWheel;
    pointer.mouse = {io.MousePos.x, io.MousePos.y};
    pointer.delta = {io.MouseDelta.x, io.MouseDelta.y};
    pointer.left_dragging = ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    pointer.hit_shape_pressed = ViewerHitShapeHeld();
    pointer.middle_dragging = ImGui::IsMouseDragging(ImGuiMouseButton_Middle);
    pointer.middle_double_clicked = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Middle);
    return pointer;
}

// Works from the shown texture's size and the scale it was decoded at to the full-resolution size,
// then applies pixel aspect and rotation. Only the size note and the aspect lookup get whole
// numbers; the display size is worked out from the unrounded one.
PictureExtent DisplaySizeForShownA(const MainLoopState& state, const DisplayedFramesState& shown,
                                   const ViewportPictureInputs& inputs) {
    const bool hold_without_frame = inputs.hold_holding && state.shown_frame_a < 0;
    const float scale =
        PictureDecodeScale(shown.choice.picture_a.get(), hold_without_frame, shown.shown_scale_a, inputs.proxy_scale);
    const PictureExtent full = FullResolutionSize(shown.shown_width_a, shown.shown_height_a, scale);
    NoteShownPictureSize(std::round(full.width), std::round(full.height));
    const float aspect = EffectivePixelAspect(std::round(full.width), std::round(full.height));
    return DisplaySizeOf(full, aspect, MainViewerDrawState().rotation);
}

PresentFacts FactsOf(const MainLoopState& state, const DisplayedFramesState& shown,
                     const ViewportPictureInputs& inputs) {
    PresentFacts facts;
    // While comparing, a picture on either track is enough. With B loaded and A still empty this
    // is false in compare and true outside it, where only A counts.
    facts.no_picture = state.ab_compare_on ? (!shown.has_picture_a && !shown.has_picture_b) : !shown.has_picture_a;
    facts.hold_holding = inputs.hold_holding;
    facts.switching = state.playlist_transitioning || state.awaiting_first_picture;
    // The same limit as in the overlays' spinner test: a texture 1 pixel wide or high does not
    // count as a picture.
    facts.a_valid = ShownTextureA(shown) != 0 && shown.shown_width_a >= 2 && shown.shown_height_a >= 2;
    facts.on_a = state.shown_frame_a >= 0;
    return facts;
}

// The state the viewer program draws with: the live one, or for the held
// picture the copy taken at the switch, brought up to the current program.
ViewerDrawState& DrawStateFor(const DisplayedFramesState& shown, const ViewportPictureState& picture,
                              const ViewportPictureInputs& inputs) {
    ViewerDrawState& live = MainViewerDrawState();
    if (picture.present_kind != PresentKind::HeldPicture || inputs.hold == nullptr) return live;
    // Static because the caller's draw callbacks keep a pointer to the returned state and read it
    // when the draw list is rendered, after this function has returned. It is filled anew on each
    // call that shows the held picture.
    static ViewerDrawState held;
    DOVRANE_MAIN_THREAD_STATIC(held);
    held = HeldDrawStateNow(*inputs.hold, live, shown.has_picture_b && shown.track_b.texture != 0);
    return held;
}

void DrawPicture(const MainLoopState& state, const DisplayedFramesState& shown, ViewportPictureState& picture,
                 const ViewportPictureInputs& inputs) {
    // Comes before the state is chosen, because the held copy is also built from the live state.
    SyncViewerDrawState(state, shown);
    ViewerDrawState& draw = DrawStateFor(shown, picture, inputs);
    // Without a viewer program (the driver refused it) the picture is a plain
    // image, the flips done by the texture coordinates.
    const bool programmed = draw.program != 0;
    ImVec2 uv0(0.0f, 0.0f);
    ImVec2 uv1(1.0f, 1.0f);
    if (!programmed) {
        // Swapping the u ends makes the texture run from 1 to 0 across the image, which mirrors
        // it. With a program the coordinates stay 0 to 1.
        if (draw.flip_horizontal) std::swap(uv0.x, uv1.x);
        if (draw.flip_vertical) std::swap(uv0.y, uv1.y);
    }
    // When only B has a picture, black stands in for A, so the image item still exists and keeps
    // its size and hover.
    const uint32_t texture = shown.has_picture_a && ShownTextureA(shown) != 0 ? ShownTextureA(shown) : BlackTexture();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Read when the list is rendered, so kept for the frame.
    static ViewerPassSources sources;
    DOVRANE_MAIN_THREAD_STATIC(sources);
    sources = {&draw, shown.track_a.pictures + shown.track_b.pictures};
    // ImGui runs callbacks in list order, so this one must be added just before the image whose
    // draw command it prepares.
    if (programmed) list->AddCallback(DrawViewerPassOrCopy, &sources);
    ImGui::Image(GlTextureId(texture), ImVec2(picture.on_screen_size.width, picture.on_screen_size.height), uv0, uv1);
    if (programmed) {
        list->AddCallback(KeepViewerPass, nullptr);
        // Puts the renderer's own state back; without it the interface drawn after the picture
        // would inherit what the viewer's callbacks set.
        list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    }
    // These calls describe the last submitted item, so no other widget may come between the image
    // and them.
    const ImVec2 drawn_min = ImGui::GetItemRectMin(), drawn_max = ImGui::GetItemRectMax();
    ScheduleScopesReadback(drawn_min.x, drawn_min.y, drawn_max.x, drawn_max.y,
                           {&draw, texture, state.shown_frame_a, shown.track_a.pictures + shown.track_b.pictures});
    // Set only here: a background-only frame leaves it false, and the spinner and missing-file
    // text depend on that.
    picture.picture_drawn = true;
}

void DrawBackgroundOnly(const DisplayedFramesState& shown, ViewportPictureState& picture) {
    const ImU32 colour = ViewerBackgroundColour();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 size(picture.on_screen_size.width, picture.on_screen_size.height);
    // Without a texture for A the whole window is filled, otherwise only the place the picture
    // would take.
    if (ShownTextureA(shown) == 0) {
        const ImVec2 min = ImGui::GetWindowPos();
        const ImVec2 window = ImGui::GetWindowSize();
        list->AddRectFilled(min, ImVec2(min.x + window.x, min.y + window.y), colour);
    } else {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        list->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), colour);
    }
    // Stands in for the image as the last item, so the caller's hover test and rectangle work the
    // same on both paths.
    ImGui::Dummy(size);
}

// Left and middle button count as one here. A press is true only in the frame of the click, while
// down lasts as long as either button is held.
PictureDragFacts ReadDragFacts(bool picture_hovered) {
    PictureDragFacts facts;
    facts.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    facts.down = ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    facts.past_threshold =
        ImGui::IsMouseDragging(ImGuiMouseButton_Left) || ImGui::IsMouseDragging(ImGuiMouseButton_Middle);
    facts.picture_hovered = picture_hovered;
    return facts;
}

}  // namespace

// The order is fixed: display size, then zoom and pan, then on-screen size and placement, then
// drawing, and last whatever reads the drawn item's rectangle. The overlays use the picture
// rectangle and present kind set here, so they come afterwards.
void DrawViewportPicture(MainLoopState& state, const DisplayedFramesState& shown, ViewportPictureState& picture,
                         const ViewportPictureInputs& inputs) {
    picture.picture_drawn = false;
    if (inputs.playable_frame_count <= 0) {
        picture.drag = {};  // no picture to drag
        picture.present_kind = PresentKind::BackgroundOnly;
        ScopesViewerShowsNothing();
        return;  // the empty viewer takes the window
    }
    picture.display_size = DisplaySizeForShownA(state, shown, inputs);

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 framebuffer_scale = ImGui::GetIO().DisplayFramebufferScale;
    // ImGui measures in interface units, the framebuffer in pixels: 1200 units at a scale of 2 are
    // stored as 2400. Stored before the empty-size check, so a window without room still reports
    // its size.
    picture.pixel_width.store(static_cast<int32_t>(avail.x * framebuffer_scale.x));
    picture.pixel_height.store(static_cast<int32_t>(avail.y * framebuffer_scale.y));
    if (avail.x <= 0.0f || avail.y <= 0.0f) {
        picture.drag = {};
        return;
    }

    const ImVec2 window = ImGui::GetWindowPos();
    const ImVec2 cursor = ImGui::GetCursorPos();
    const PictureExtent avail_size{avail.x, avail.y};
    // The cursor is relative to the window, so the window's position is added: window at 100,
    // cursor at 8 and 800 available give a centre of 508.
    const ViewportPoint centre{window.x + cursor.x + avail.x * 0.5f, window.y + cursor.y + avail.y * 0.5f};
    // Runs before the size and placement below, so this frame's wheel and drag already count in
    // them.
    ApplyViewportZoomAndPan(state.view, picture.second_view, picture.display_size, avail_size, centre, ReadPointer(),
                            inputs.drag_modes, inputs.edit_grade);
    // A display size of 1920 x 1080 at zoom 0.5 takes 960 x 540 on screen.
    picture.on_screen_size = {picture.display_size.width * state.view.zoom,
                              picture.display_size.height * state.view.zoom};
    const ViewportPoint at = PicturePlacement({cursor.x, cursor.y}, state.view, avail_size, picture.on_screen_size);
    ImGui::SetCursorPos(ImVec2(at.x, at.y));

    const PresentFacts facts = FactsOf(state, shown, inputs);
    picture.present_kind = ChoosePresentKind(facts);
    if (picture.present_kind == PresentKind::BackgroundOnly) {
        DrawBackgroundOnly(shown, picture);
        // The background can also show during a switch while a picture still exists; the scopes
        // are then left alone.
        if (facts.no_picture) ScopesViewerShowsNothing();
    } else {
        DrawPicture(state, shown, picture, inputs);
    }

    // Called on its own line so that it runs even when the item is not hovered; inside the &&
    // below it would be skipped.
    const bool left_by_popup = PointerLeftByPopup();
    picture.picture_hovered = ImGui::IsItemHovered() && !left_by_popup;
    // The drag carries over from frame to frame, which is why the early returns above reset it.
    picture.drag = FollowPictureDrag(picture.drag, ReadDragFacts(picture.picture_hovered));
    const ImVec2 item = ImGui::GetItemRectMin();
    state.picture_rect = {item.x, item.y, picture.on_screen_size.width, picture.on_screen_size.height};
    DrawFramingGuides(item.x, item.y, picture.on_screen_size.width, picture.on_screen_size.height);
    // This is the box from the last overlay pass: the info line is drawn after the picture and
    // itself moves to clear the labels drawn here.
    std::vector<ScreenRect> labels_keep_clear = {InfoLineBox()};
    // The view switch is placed later in the frame: where it sat last frame.
    if (const ViewSwitchPublished& chip = PublishedViewSwitch(); chip.reserved_frame >= ImGui::GetFrameCount() - 2)
        labels_keep_clear.push_back(chip.reserved);
    DrawAbPictureLabels(state, item.x, item.y, picture.on_screen_size.width, picture.on_screen_size.height,
                        labels_keep_clear);
    PublishPointerSample(state, picture.picture_hovered, shown.choice.picture_a, shown.choice.picture_b);
}
