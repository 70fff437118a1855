#include "app/viewport/viewport_window.h"
#include "app/loop/state/window_full_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/colour_panel/colour_panel_tab.h"
#include "app/compare/compare_row_as_b.h"
#include "app/compare/picture_row_drop.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/essential/essential_panels.h"
#include "app/viewport_picture/viewport_picture.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/loop/state/main_loop_state.h"
#include "app/media_panel/player_media_panel.h"
#include "app/media_panel/resume_offer.h"
#include "app/paint/floating_paint_tools.h"
#include "app/paint/viewer_paint_canvas.h"
#include "app/panel_chrome/window_chrome_state.h"
#include "app/playback/viewer_box_fit.h"
#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "app/steps/steps_grid.h"
#include "app/viewport/missing_frame_mark.h"
#include "app/viewport/pixel_probe.h"
#include "app/viewport/scale_badge_layer.h"
#include "app/viewport/screen_token_values.h"
#include "app/viewport/technical_check_overlay.h"
#include "app/loop/state/viewer_hit_step.h"
#include "app/viewport/viewer_notices_pass.h"
#include "app/watermark/viewer_watermark.h"
#include "app/viewport/viewport_menu.h"
#include "app/viewport/viewport_overlays.h"
#include "app/viewport/viewport_pointer.h"
#include "app/timeline/player_toolbar.h"
#include "app/loop/state/view_segments.h"
#include "media/cache/ram_cache.h"
#include "model/grade_param_table.h"
#include "playback/track_frames/clip_file_list.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "ui/layout/dock_space.h"
#include "ui/theme_palette.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/view_mode_switch.h"
#include "viewer/view_switch.h"

namespace {

PaintCanvasInputs PaintCanvasInputsOf(PlayerLoop& loop) {
    return {loop.state,   loop.facts,
            loop.shown,   loop.keys,
            loop.session, loop.owner.ram_cache.get(),
            loop.window,  loop.picture.picture_hovered};
}

// A toolbar action from the viewport goes the toolbar's way, on the whole player.
std::function<void(const PlaybackToolbarOutput&)> ToolbarOutletOf(PlayerLoop& loop) {
    return [&loop](const PlaybackToolbarOutput& out) { ApplyToolbarOutput(loop, out); };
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

// The check of the clip on screen; a chosen finding moves the playhead.
void RunTechnicalCheckOverlay(PlayerLoop& loop, const std::vector<ScreenRect>& notice_keep_clear) {
    const MainLoopState& state = loop.state;
    const SharedFileList files = TrackClipFiles(0).Get();
    TechnicalCheckOverlayFacts facts;
    facts.cache = loop.owner.ram_cache.get();
    facts.layer = loop.facts.layer_a;
    facts.path = loop.facts.key_path_a;
    facts.frame_count = loop.facts.frame_count_a;
    facts.first_number = CurrentFirstFrameNumber();
    facts.movie = !files || files->empty();
    facts.busy =
        state.playing || state.playlist_transitioning || state.switch_state != 0 || state.awaiting_first_picture;
    facts.scale = state.ui_scale;
    facts.place.keep_clear = notice_keep_clear;  // the area: the viewer's window as drawn now
    facts.obstacles = InfoLineObstacles();
    // The view switch is placed after the viewer's window: where it sat last frame.
    if (const ViewSwitchPublished& chip = PublishedViewSwitch(); chip.reserved_frame >= ImGui::GetFrameCount() - 2)
        facts.obstacles.push_back(chip.reserved);
    facts.obstacles.push_back(ViewerNoticesStack());
    static const std::vector<std::string> kNoFiles;
    const int32_t go_to = DrawTechnicalCheckOverlay(facts, files ? *files : kNoFiles);
    if (go_to < 0) return;
    loop.state.playing = false;
    loop.state.current_frame = go_to;
    SeekTrackA(loop.owner.outlets, go_to);
}

// The view switch at the viewer's top right (Complete level, outside full
// screen), below the info line. The toasts pass over it without moving it.
void DrawViewSwitchOver(const ImVec2& at, const ImVec2& size, const ScreenRect& info_line) {
    ViewSwitchSurroundings around;
    around.viewer = {at.x, at.y, at.x + size.x, at.y + size.y};
    around.heads_up_display = info_line;
    around.full_screen = WindowFullScreen().on;
    around.floating_bar_overlap_frame = FloatingPaintToolsOverlapFrame();
    PlaceViewSwitch(ScreenRect{}, around);
}

}  // namespace

MenuChoice DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column,
                        const std::vector<ScreenRect>& notice_keep_clear) {
    BeginViewportWindow(loop.state, toolbar_height, panel_width, top_strip, right_column);
    ViewportPictureInputs inputs;
    inputs.playable_frame_count = static_cast<int64_t>(loop.facts.playable_count);
    inputs.hold_holding = RowSwitch().hold.held;
    inputs.hold = &RowSwitch().hold;
    // A grade drag edits the edit target's grade, as the colour panel does.
    ViewerDrawState& draw = MainViewerDrawState();
    const GradingParams a_before = draw.grade_a;
    inputs.drag_modes = loop.keys.drag_modes;
    inputs.edit_grade = loop.state.edit_target == 1 ? &draw.grade_b : &draw.grade_a;
    ValidateViewMode();
    if (StepsGridShown()) {
        EndViewportWindow();
        return {};
    }
    if (ContactSheetLayoutOn()) {
        DrawContactSheetInViewer(ContactSheetPlayerOf(loop));
        DrawViewerOverlays(loop.state, loop.facts, loop.owner.ram_cache.get(),
                           TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()));
        const ImVec2 sheet_position = ImGui::GetWindowPos(), sheet_size = ImGui::GetWindowSize();
        EndViewportWindow();
        DrawViewSwitchOver(sheet_position, sheet_size, ScreenRect{});
        return {};
    }
    DrawViewportPicture(loop.state, loop.shown, loop.picture, inputs);
    if (GradeDiffers(a_before, draw.grade_a)) MarkTrackAGradeEdited();
    PublishViewerBoxForFit(WindowFullScreen().on, loop.picture.published_zoom.load(),
                           loop.shown.shown_decode_scale.load());
    AddEmptyBHintShape(TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()), loop.state.ui_scale);
    DrawViewportOverlays(OverlayInputsOf(loop));
    HandlePickerInViewer({loop.state, loop.session, loop.shown}, loop.picture.picture_hovered);
    ShowPipetteReadout({loop.state, loop.session, loop.shown}, loop.picture.picture_hovered);
    const bool divider_has_pointer = RunPaintCanvas(PaintCanvasInputsOf(loop));
    if (WatermarkOn())
        DrawViewerWatermark(loop.state.picture_rect, loop.state.playing,
                            WatermarkTokensOnScreen(loop.state, loop.facts, loop.clock, loop.shown, loop.session));
    RunScaleBadge(loop.state, loop.facts, loop.shown, loop.picture, inputs.hold_holding);
    DrawMissingFrameMark(loop.state, loop.shown);
    const PictureRect& picture = loop.state.picture_rect;
    const int32_t dropped = AcceptRowDropOnPicture(loop.state, picture.x, picture.y, picture.width, picture.height);
    if (RAMCache* cache = FilmThreads().ram_cache.load(); dropped >= 0 && cache != nullptr)
        CompareRowAsB(loop.state, *cache, dropped, "picture_b");
    TrackHitShapePress(loop.picture.picture_hovered || ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows));
    RunViewportPictureClicks(ClickInputsOf(loop), divider_has_pointer);
    ShowGradeDragCursor(loop.keys.drag_modes);
    DrawBrushCursor(loop.state, loop.picture);
    const MenuChoice menu_choice = RunViewportMenu(MenuInputsOf(loop), divider_has_pointer);
    DrawModeBanner(loop.state, loop.keys, WindowFullScreen().on);
    DrawViewerOverlays(loop.state, loop.facts, loop.owner.ram_cache.get(),
                       TrackBEmptySide(loop.state, loop.facts.key_path_b.empty()));
    RunTechnicalCheckOverlay(loop, notice_keep_clear);
    RunResumeOffer(MediaPanelPlayerOf(loop), loop.owner.facts.first_playlist, EmptyViewerBottom());
    RunPixelProbe(loop.state, loop.facts, loop.shown, loop.picture.picture_hovered, divider_has_pointer);
    const ImVec2 viewer_position = ImGui::GetWindowPos(), viewer_size = ImGui::GetWindowSize();
    HideRestingPointer(loop.state, loop.window);
    EndViewportWindow();
    DrawEssentialViewerToolbarFor(loop, viewer_position, viewer_size);
    DrawViewSwitchOver(viewer_position, viewer_size, InfoLineBox());
    return menu_choice;
}

namespace {

ScreenRect& LaidOutViewer() {
    static ScreenRect box;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(box);
    return box;
}

}  // namespace

ScreenRect ViewerWindowBox() { return LaidOutViewer(); }

uint32_t ViewerBackgroundColour() { return CurrentThemePalette().packed[kThemeViewerBackground]; }

void BeginViewportWindow(MainLoopState& state, float bottom_strip_height, float left_column_width,
                         float top_strip_height, float right_column_width) {
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(main->WorkPos.x + left_column_width, main->WorkPos.y + top_strip_height));
    // The viewer ends where the playback toolbar's strip begins, between the media panel
    // and the inspector, and starts below the session strip.
    ImGui::SetNextWindowSize(ImVec2(std::max(main->WorkSize.x - left_column_width - right_column_width, 1.0f),
                                    std::max(main->WorkSize.y - bottom_strip_height - top_strip_height, 1.0f)));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                        ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    // The viewer stands on the theme's neutral viewer colour, not the window colour.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ViewerBackgroundColour());
    PlaceDockedPanel("Viewport");
    ImGui::Begin("Viewport", nullptr, kFlags);
    // The padding is the window's own from its Begin on: popped here, the
    // tooltips and popups opened over the picture keep the theme's padding.
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::GetContentRegionAvail();
    state.picture_rect = PictureRect{origin.x, origin.y, size.x, size.y};
    LaidOutViewer() = {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

void EndViewportWindow() { ImGui::End(); }
