/*
 * Draws the viewport window with one of three contents: nothing when the steps grid is shown, the
 * contact sheet, or the picture with its overlays, tools, clicks and menu. Each path closes the
 * window exactly once before returning, and only the picture path can return a menu choice. The
 * picture is drawn first there, and the steps after it use its hover flag, while the paint canvas
 * tells the later pointer steps whether the divider has the pointer. What belongs over the window
 * instead of in it is drawn after the window has ended, from a position and size saved beforehand.
 * The small helpers at the top pick out of PlayerLoop the parts that each feature takes.
 */
#include "app/loop/frame/viewport_frame.h"
#include "app/shared_state/window_full_screen.h"
#include "app/viewport/viewport_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/picture_row_drop.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/essential/essential_panels.h"
#include "app/loop/wiring/essential_wiring.h"
#include "app/viewport_picture/viewport_picture.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "app/media_panel/player_media_panel.h"
#include "app/media_panel/resume_offer.h"
#include "app/paint/floating_paint_tools.h"
#include "app/paint/viewer_paint_canvas.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/playback/viewer_box_fit.h"
#include "platform/main_thread.h"
#include "app/steps/steps_grid.h"
#include "app/viewport/missing_frame_mark.h"
#include "app/viewport/pixel_probe.h"
#include "app/viewport/scale_badge_layer.h"
#include "app/viewport/screen_token_values.h"
#include "app/viewport/technical_check_step.h"
#include "app/shared_state/viewer_hit_step.h"
#include "app/viewport/viewer_notices_pass.h"
#include "app/watermark/viewer_watermark.h"
#include "app/viewport/viewport_menu.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_pointer.h"
#include "app/loop/wiring/player_toolbar_wiring.h"
#include "app/shared_state/view_segments.h"
#include "media/cache/ram_cache.h"
#include "model/grade_param_table.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "ui/layout/dock_space.h"
#include "ui/theme_palette.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/view_mode_switch.h"
#include "viewer/view_switch.h"

namespace {

// Filled by position, so the order here must follow that of PaintCanvasInputs. Call it after the
// picture is drawn, as the hover flag is read at that moment.
PaintCanvasInputs PaintCanvasInputsOf(PlayerLoop& loop) {
    return {loop.state,   loop.facts,
            loop.shown,   loop.keys,
            loop.session, loop.owner.ram_cache.get(),
            loop.window,  loop.picture.picture_hovered};
}

ViewportMenuInputs MenuInputsOf(PlayerLoop& loop) {
    return {loop.state, WindowFullScreen().on, ToolbarOutletOf(loop), RowLoader(loop, false)};
}

PictureClickInputs ClickInputsOf(PlayerLoop& loop) {
    return {loop.state,           loop.picture, loop.keys, loop.facts, loop.owner.outlets, WindowFullScreen().on,
            ToolbarOutletOf(loop)};
}

ViewportOverlayInputs OverlayInputsOf(const PlayerLoop& loop) {
    return {loop.state,           loop.facts, loop.shown,         loop.clock,
            loop.picture,         loop.keys,  loop.chrome.panels, loop.owner.ram_cache.get(),
            WindowFullScreen().on};
}

// The view switch at the viewer's top right (Complete level, outside full
// screen), below the info line. The toasts pass over it without moving it.
void DrawViewSwitchOver(const ImVec2& at, const ImVec2& size, const ScreenRect& info_line) {
    ViewSwitchSurroundings around;
    // Turns a position and a size into two corners: a window at (100, 50) of 800 by 600 becomes
    // {100, 50, 900, 650}.
    around.viewer = {at.x, at.y, at.x + size.x, at.y + size.y};
    around.heads_up_display = info_line;
    around.full_screen = WindowFullScreen().on;
    around.floating_bar_overlap_frame = FloatingPaintToolsOverlapFrame();
    PlaceViewSwitch(ScreenRect{}, around);
}

}  // namespace

// The choice is only returned, not acted on, so the caller can carry it out once the viewport
// window is closed.
MenuChoice DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column,
                        const std::vector<ScreenRect>& notice_keep_clear) {
    BeginViewportWindow(loop.state, toolbar_height, panel_width, top_strip, right_column);
    ViewportPictureInputs inputs;
    inputs.playable_frame_count = static_cast<int64_t>(loop.facts.playable_count);
    // The flag is copied before the picture is drawn, while the pointer beside it reaches the live
    // hold. The scale badge below is given this copy, so it works from the same value as the
    // picture did.
    inputs.hold_holding = RowSwitch().hold.held;
    inputs.hold = &RowSwitch().hold;
    // A grade drag edits the edit target's grade, as the colour panel does.
    ViewerDrawState& draw = MainViewerDrawState();
    // Must be a copy: `draw` refers to the live state, which a drag changes while the picture is
    // drawn, and the comparison further down needs the values from before.
    const GradingParams a_before = draw.grade_a;
    inputs.drag_modes = loop.keys.drag_modes;
    // Only an edit target of 1 selects B; every other value edits A.
    inputs.edit_grade = loop.state.edit_target == 1 ? &draw.grade_b : &draw.grade_a;
    // Comes before the grid and contact sheet tests, so that they are made on a view mode already
    // checked in this frame.
    ValidateViewMode();
    // The window was already begun, so it has to be ended even though nothing is drawn in it here.
    // The empty choice makes the caller do nothing.
    if (StepsGridShown()) {
        EndViewportWindow();
        return {};
    }
    if (ContactSheetLayoutOn()) {
        DrawContactSheetInViewer(ContactSheetPlayerOf(loop));
        DrawViewerOverlays(loop.state, loop.facts, loop.owner.ram_cache.get(),
                           TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()));
        // ImGui answers for the current window, so both must be read before EndViewportWindow for
        // the view switch to be placed over the sheet.
        const ImVec2 sheet_position = ImGui::GetWindowPos(), sheet_size = ImGui::GetWindowSize();
        EndViewportWindow();
        DrawViewSwitchOver(sheet_position, sheet_size, ScreenRect{});
        return {};
    }
    DrawViewportPicture(loop.state, loop.shown, loop.picture, inputs);
    // Compares A alone: with B as the edit target, a drag leaves A equal to its copy and nothing
    // is marked.
    if (GradeDiffers(a_before, draw.grade_a)) MarkTrackAGradeEdited();
    PublishViewerBoxForFit(WindowFullScreen().on, loop.picture.published_zoom.load(),
                           loop.shown.shown_decode_scale.load());
    AddEmptyBHintShape(TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()), loop.state.ui_scale);
    DrawViewportOverlays(OverlayInputsOf(loop));
    HandlePickerInViewer({loop.state, loop.session, loop.shown}, loop.picture.picture_hovered);
    ShowPipetteReadout({loop.state, loop.session, loop.shown}, loop.picture.picture_hovered);
    // Runs before the clicks, the menu and the pixel probe because all three take its answer,
    // which tells them that the pointer is on the divider.
    const bool divider_has_pointer = RunPaintCanvas(PaintCanvasInputsOf(loop));
    if (WatermarkOn())
        DrawViewerWatermark(loop.state.picture_rect, loop.state.playing,
                            WatermarkTokensOnScreen(loop.state, loop.facts, loop.clock, loop.shown, loop.session));
    RunScaleBadge(loop.state, loop.facts, loop.shown, loop.picture, inputs.hold_holding);
    DrawMissingFrameMark(loop.state, loop.shown);
    const PictureRect& picture = loop.state.picture_rect;
    // The row is negative when nothing was dropped, and row 0 is a valid drop.
    const int32_t dropped = AcceptRowDropOnPicture(loop.state, picture.x, picture.y, picture.width, picture.height);
    // The cache is read once from its shared pointer and tested, so the test and the use see the
    // same value; while it is null, a dropped row starts no comparison.
    if (RAMCache* cache = FilmThreads().ram_cache.load(); dropped >= 0 && cache != nullptr)
        CompareRowAsB(loop.state, *cache, dropped, "picture_b");
    // Hovering either the picture or the window counts, and the flag extends the window's hover to
    // its child windows, which ImGui would otherwise leave out.
    TrackHitShapePress(loop.picture.picture_hovered || ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows));
    RunViewportPictureClicks(ClickInputsOf(loop), divider_has_pointer);
    ShowGradeDragCursor(loop.keys.drag_modes);
    DrawBrushCursor(loop.state, loop.picture);
    // Kept until the end, as the banner, overlays, notices and probe still have to be drawn in
    // this frame after an entry is chosen.
    const MenuChoice menu_choice = RunViewportMenu(MenuInputsOf(loop), divider_has_pointer);
    DrawModeBanner(loop.state, loop.keys, WindowFullScreen().on);
    DrawViewerOverlays(loop.state, loop.facts, loop.owner.ram_cache.get(),
                       TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()));
    // The areas kept clear by the notice layer come from the caller and are used by this step
    // alone.
    RunTechnicalCheckOverlay(loop.state, loop.facts, loop.owner.ram_cache.get(), loop.owner.outlets, notice_keep_clear);
    RunResumeOffer(MediaPanelPlayerOf(loop), loop.owner.facts.first_playlist, EmptyViewerBottom());
    RunPixelProbe(loop.state, loop.facts, loop.shown, loop.picture.picture_hovered, divider_has_pointer);
    // Saved while the viewport is still ImGui's current window; after EndViewportWindow the same
    // calls would no longer describe it.
    const ImVec2 viewer_position = ImGui::GetWindowPos(), viewer_size = ImGui::GetWindowSize();
    HideRestingPointer(loop.state, loop.window);
    EndViewportWindow();
    // The toolbar and the view switch are drawn once the window has ended, so they are placed from
    // the saved rectangle. Unlike on the contact sheet path, the switch is also given the info
    // line's box, so that it can stand below it.
    DrawEssentialViewerToolbarFor(EssentialPlayerOf(loop), viewer_position, viewer_size);
    DrawViewSwitchOver(viewer_position, viewer_size, InfoLineBox());
    return menu_choice;
}
