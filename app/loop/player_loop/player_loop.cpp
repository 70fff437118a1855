/*
 * Joins the loop record to the row switch and fills the views that panels take of it. Row loads
 * and probe landings share one row context, bound by whichever comes first; until the RAM cache
 * exists, both do nothing.
 */
#include "app/loop/player_loop/player_loop.h"

#include <algorithm>
#include <cstdint>

#include "app/clip_switch/row_switch_peers.h"
#include "app/contact_sheet/contact_sheet_canvas.h"
#include "playback/panels/player_context.h"
#include "viewer/frame_textures.h"

void SetTickFrames(PlayerContext& context, const PlayerLoop& loop) {
    const ClipFacts& facts = loop.facts;
    const DisplayedFramesState& shown = loop.shown;
    // The unsigned count is capped before the cast: 3,000,000,000 is handed over as 2,147,483,647.
    context.SetFrames(static_cast<int64_t>(std::min<uint64_t>(facts.playable_count, INT32_MAX)), facts.frame_count_a,
                      facts.frame_count_b, facts.key_path_a, facts.key_path_b, facts.layer_a, shown.choice.picture_a,
                      shown.choice.picture_b, shown.shown_width_a, shown.shown_height_a);
}

PlayerContext TickPlayerContext(PlayerLoop& loop) {
    PlayerContext context;
    // Addresses, not copies: the context must not outlive the loop.
    context.current_frame = &loop.state.current_frame;
    context.playing = &loop.state.playing;
    SetTickFrames(context, loop);
    context.load_row = RowLoader(loop, false);
    return context;
}

std::function<void(int32_t)> RowLoader(PlayerLoop& loop, bool force) {
    // Holds the loop by reference, so a kept loader must not outlive it; `force` is fixed here for
    // its later calls.
    return [&loop, force](int32_t row) { LoadPlaylistItem(loop, row, force); };
}

namespace {

// Bound on first use: the frame memory is made after the loop.
RowLoadContext* RowContextOf(PlayerLoop& loop) {
    if (!loop.row_context) {
        // Nothing is stored here, so the next call tries again.
        if (!loop.owner.ram_cache) return nullptr;
        // Later calls reuse this context without looking at the owner's cache again.
        loop.row_context.reset(new RowLoadContext{loop.state, loop.media, loop.shown, loop.clock.shot_wait,
                                                  loop.session, *loop.owner.ram_cache, GlFrameTextures(),
                                                  RunningRowSwitchPeers()});
    }
    return loop.row_context.get();
}

}  // namespace

void LoadPlaylistItem(PlayerLoop& loop, int32_t row, bool force) {
    // Without a context the request is dropped, not queued.
    if (RowLoadContext* context = RowContextOf(loop)) LoadPlaylistItem(*context, row, force);
}

void ApplyClipProbeResults(PlayerLoop& loop) {
    if (RowLoadContext* context = RowContextOf(loop)) ApplyClipProbeResults(*context);
}

ContactSheetPlayer ContactSheetPlayerOf(PlayerLoop& loop) {
    return ContactSheetPlayer{loop.state, loop.owner.outlets, RowLoader(loop, false)};
}
