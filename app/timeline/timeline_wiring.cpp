#include "app/timeline/timeline_wiring.h"

#include <optional>

#include "app/compare/wipe_divider_menu.h"
#include "app/layout/main_window_panels.h"
#include "app/loop/player_loop.h"
#include "app/paint/paint_layer.h"
#include "app/timeline/one_line_drawing_toggle.h"
#include "app/timeline/one_line_extras.h"
#include "app/timeline/timeline_track_rows.h"
#include "app/timeline/transport_fps_field.h"
#include "app/viewport/viewer_watermark.h"
#include "app/viewport/viewer_watermark_popover.h"
#include "media/decode/track_b_alignment.h"
#include "playback/ab_view.h"
#include "playback/track_b_loading_chooser.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/wipe_divider.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_one_line.h"
#include "viewer/viewer_draw_state.h"

void ConnectToolbar(PlayerLoop& loop) {
    PlaybackToolbarActionHooks& hooks = loop.toolbar_hooks;
    hooks.load_row = RowLoader(loop, false);
    hooks.full_screen = [] { return WindowFullScreen().on; };
    ConnectWatermarkButton(hooks);
    // Folded to one line, the button is the one-line drawing toggle with its remembered tools.
    hooks.toggle_paint_bar = [&loop] { TimelineFoldedNow() ? ToggleOneLineDrawing(loop) : TogglePaintBar(loop); };
    // The viewer always has a paint bar: without the link the button is lit never and clicks do nothing.
    hooks.paint_bar_linked = [] { return true; };
    hooks.paint_bar_shown = [&loop] { return PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode); };
    hooks.paint_bar_tooltip = OneLineExtrasTooltip;
    hooks.watermark_popover = [&loop](float left, float top) {
        ShowWatermarkPopover(left, top, loop.state.ui_scale, loop.state.current_frame);
    };
    hooks.choose_track_b = AskVersionBFile;
    hooks.fps_field = [&loop](float width, float height, bool tooltips) {
        DrawTransportFpsField(loop.media, loop.state.ui_scale, width, height, tooltips);
    };
    // Track B is heard only while comparing, so the toggle reads the compare.
    hooks.read_sound = [&loop] { return MuteStateSnapshot(loop.state.ab_compare_on); };
    hooks.write_sound = StoreMuteState;
}

void ConnectTimelineWindow(PlayerLoop& loop) {
    TimelineSources sources;
    sources.shown_clip_fps = [&loop] { return loop.clock.fps; };
    sources.start_number = CurrentFirstFrameNumber;
    sources.full_screen = [] { return WindowFullScreen().on; };
    sources.load_row = RowLoader(loop, false);
    ConnectTimeline(loop.state, loop.timeline, std::move(sources));
    SetOneLineExtrasFiller([&loop](TimelineOneLineExtras& extras) { FillOneLineExtras(loop, extras); });
    SetPlaybackToolbarAbMenu(OpenToolbarAbMenu, [&loop] { DrawToolbarAbMenu(loop); });
    loop.command_hooks.track_header_centre = [](int32_t track) -> std::optional<ScreenPoint> {
        const auto centre = TrackHeaderCentre(track);
        if (!centre) return std::nullopt;
        return ScreenPoint{centre->first, centre->second};
    };
    // B's part of the compare picture, its middle when the wipe leaves B too little.
    loop.command_hooks.track_b_side_point = [&loop]() -> std::optional<ScreenPoint> {
        const MainLoopState& state = loop.state;
        const auto& rect = state.picture_rect;
        if (!state.ab_compare_on || rect.width <= 1.0f || rect.height <= 1.0f) return std::nullopt;
        const ViewerDrawState& viewer = MainViewerDrawState();
        const float position = WipePositionForView(static_cast<AbView>(state.ab_view), state.wipe_position);
        float u = 0.5f, v = 0.5f;
        WipeRegionCentre(position, state.wipe_angle, viewer.flip_horizontal, viewer.flip_vertical, viewer.rotation, u, v);
        return ScreenPoint{rect.x + u * rect.width, rect.y + v * rect.height};
    };
}
