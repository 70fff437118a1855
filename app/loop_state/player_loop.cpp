/*
 * Lends the loop to features that should not know its layout, as contexts and row loaders. Every
 * row load made here ends in LoadPlaylistItem, which builds its load context once and then reuses
 * it.
 */
#include "app/loop_state/player_loop.h"

#include <algorithm>
#include <cstdint>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "playback/player_context.h"

void SetTickFrames(PlayerContext& context, const PlayerLoop& loop) {
    const ClipFacts& facts = loop.facts;
    const DisplayedFramesState& shown = loop.shown;
    // The count is capped before the cast: 3,000,000,000 playable frames are passed on as
    // 2,147,483,647.
    context.SetFrames(static_cast<int64_t>(std::min<uint64_t>(facts.playable_count, INT32_MAX)), facts.frame_count_a,
                      facts.frame_count_b, facts.key_path_a, facts.key_path_b, facts.layer_a, shown.choice.picture_a,
                      shown.choice.picture_b, shown.shown_width_a, shown.shown_height_a);
}

PlayerContext TickPlayerContext(PlayerLoop& loop) {
    PlayerContext context;
    // The context points into the loop state, so writes through it move the real playhead, and it
    // must not outlive the loop.
    context.current_frame = &loop.state.current_frame;
    context.playing = &loop.state.playing;
    SetTickFrames(context, loop);
    context.shown_frame_a = &loop.state.shown_frame_a;
    context.shown_frame_b = &loop.state.shown_frame_b;
    context.load_row = RowLoader(loop, false);
    return context;
}

std::function<void(int32_t)> RowLoader(PlayerLoop& loop, bool force) {
    return [&loop, force](int32_t row) { LoadPlaylistItem(loop, row, force); };
}

void LoadPlaylistItem(PlayerLoop& loop, int32_t row, bool force) {
    if (!loop.row_context) {
        // Without both the cache and the pool the request is dropped, not queued; a later call
        // tries again.
        if (!loop.owner.ram_cache || !loop.owner.pool) return;
        loop.row_context.reset(new RowLoadContext{loop.state.shown_frame_a, loop.state.shown_frame_b,
                                                  loop.state.current_frame, *loop.owner.ram_cache, *loop.owner.pool});
    }
    LoadPlaylistItem(*loop.row_context, row, force);
}

ContactSheetPlayer ContactSheetPlayerOf(PlayerLoop& loop) {
    return ContactSheetPlayer{loop.state, loop.owner.outlets, RowLoader(loop, false)};
}
