/*
 * Fills the timeline's hooks with lambdas that read the loop when they are called, so the timeline
 * follows the player without being handed new values. The loop and the row hooks are captured by
 * reference and must outlive the timeline.
 */
#include "app/loop/wiring/timeline_wiring.h"
#include "app/shared_state/window_full_screen.h"

#include "app/compare/wipe_divider_menu.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/timeline/one_line_extras.h"
#include "app/timeline/timeline_window.h"
#include "app/timeline/track_thumbnail_strip.h"
#include "app/windows/recipe_tab_panel.h"
#include "playback/timeline/timeline_sources.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_one_line.h"
#include "ui/timeline/timeline_panel_hooks.h"

void ConnectTimelineWindow(PlayerLoop& loop, PlaylistRowInteractionHooks& row_hooks) {
    TimelineSources sources;
    sources.shown_clip_fps = [&loop] { return loop.clock.fps; };
    sources.start_number = CurrentFirstFrameNumber;
    sources.full_screen = [] { return WindowFullScreen().on; };
    sources.load_row = RowLoader(loop, false);
    ConnectTimeline(loop.state, loop.timeline, std::move(sources));
    // The Export tab's body is the export windows', a floor the timeline does not reach.
    TimelinePanelHooks panel = CurrentTimelinePanelHooks();
    // The current hooks are fetched, extended and set back as a whole; starting from an empty set
    // would drop those already connected.
    ConnectRecipeTab(panel);
    SetTimelinePanelHooks(std::move(panel));
    // Asks the owner for the pointer at each call, so a cache created or replaced later is still
    // found.
    ConnectTrackStripCache([&loop]() -> const RAMCache* { return loop.owner.ram_cache.get(); });
    SetOneLineExtrasFiller([&loop, &row_hooks](TimelineOneLineExtras& extras) {
        FillOneLineExtras(PaintToolParts{loop.state, loop.keys, loop.session}, row_hooks, extras);
    });
    SetPlaybackToolbarAbMenu(OpenToolbarAbMenu,
                             [&loop] { DrawToolbarAbMenu(loop.state, loop.facts, loop.owner.ram_cache.get()); });
}
