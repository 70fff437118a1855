/*
 * Fills in the callbacks that join the timeline and the playback toolbar to the player loop.
 * Nothing is drawn here: the callbacks read the loop's clock, compare state, view segments and
 * tools when the interface calls them, so a change shows on the next call without connecting
 * again. Most of them hold a reference to the loop, which has to outlive the toolbar and the
 * timeline.
 */
#include "app/timeline/timeline_wiring.h"
#include "app/loop_state/window_full_screen.h"

#include "app/compare/wipe_divider_menu.h"
#include "app/loop_state/player_loop.h"
#include "app/paint/paint_tool_keys.h"
#include "app/timeline/one_line_drawing_toggle.h"
#include "app/timeline/one_line_extras.h"
#include "app/timeline/playback_toolbar_actions.h"
#include "app/timeline/timeline_window.h"
#include "app/timeline/transport_fps_field.h"
#include "app/viewport/viewer_watermark.h"
#include "app/viewport/viewer_watermark_popover.h"
#include "media/decode/track_b_alignment.h"
#include "playback/ab_view.h"
#include "playback/playlist_access.h"
#include "playback/timeline_sources.h"
#include "playback/track_b_loading_chooser.h"
#include "review/annotations/paint_bar.h"
#include "ui/shell/playback_toolbar_steps.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_one_line.h"

void ConnectToolbar(PlayerLoop& loop) {
    PlaybackToolbarActionHooks& hooks = loop.toolbar_hooks;
    hooks.load_row = RowLoader(loop, false);
    hooks.full_screen = [] { return WindowFullScreen().on; };
    // The skips inside a clip stop at its view segments.
    hooks.segments = [&loop] {
        // The list is built anew on each call, so segments edited after connecting are seen, and
        // the toolbar gets plain start and end pairs of its own.
        std::vector<ToolbarSegment> segments;
        for (const ViewSegment& segment : loop.view_segments.segments) segments.push_back({segment.start, segment.end});
        return segments;
    };
    hooks.keep_selection = [&loop] { loop.keys.selection_mode = true; };
    ConnectWatermarkButton(hooks);
    // Folded to one line, the button is the one-line drawing toggle with its remembered tools.
    hooks.toggle_paint_bar = [&loop] { TimelineFoldedNow() ? ToggleOneLineDrawing(loop) : TogglePaintBar(loop); };
    hooks.paint_bar_shown = [&loop] { return PaintBarShown(loop.state.paint_tool, loop.keys.selection_mode); };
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
    // The rate is read from the clock at each call; a number copied here would go stale once
    // another clip or rate came in.
    sources.shown_clip_fps = [&loop] { return loop.clock.fps; };
    sources.start_number = CurrentFirstFrameNumber;
    sources.full_screen = [] { return WindowFullScreen().on; };
    sources.load_row = RowLoader(loop, false);
    ConnectTimeline(loop.state, loop.timeline, std::move(sources));
    SetOneLineExtrasFiller([&loop](TimelineOneLineExtras& extras) { FillOneLineExtras(loop, extras); });
    // The cache pointer is fetched at each draw and not kept, so the menu gets whatever cache the
    // owner holds then, null included.
    SetPlaybackToolbarAbMenu(OpenToolbarAbMenu, [&loop] { DrawToolbarAbMenu(loop.state, loop.facts, loop.owner.ram_cache.get()); });
}
