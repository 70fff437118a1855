#include "app/loop/wiring/timeline_wiring.h"
#include "app/shared_state/window_full_screen.h"

#include "app/compare/wipe_divider_menu.h"
#include "app/paint/paint_tool_parts.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/timeline/one_line_extras.h"
#include "app/timeline/timeline_window.h"
#include "app/timeline/track_thumbnail_strip.h"
#include "playback/timeline/timeline_sources.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_one_line.h"

void ConnectTimelineWindow(PlayerLoop& loop, PlaylistRowInteractionHooks& row_hooks) {
    TimelineSources sources;
    sources.shown_clip_fps = [&loop] { return loop.clock.fps; };
    sources.start_number = CurrentFirstFrameNumber;
    sources.full_screen = [] { return WindowFullScreen().on; };
    sources.load_row = RowLoader(loop, false);
    ConnectTimeline(loop.state, loop.timeline, std::move(sources));
    ConnectTrackStripCache([&loop]() -> const RAMCache* { return loop.owner.ram_cache.get(); });
    SetOneLineExtrasFiller([&loop, &row_hooks](TimelineOneLineExtras& extras) {
        FillOneLineExtras(PaintToolParts{loop.state, loop.keys, loop.session}, row_hooks, extras);
    });
    SetPlaybackToolbarAbMenu(OpenToolbarAbMenu,
                             [&loop] { DrawToolbarAbMenu(loop.state, loop.facts, loop.owner.ram_cache.get()); });
}
