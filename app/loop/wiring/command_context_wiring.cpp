/*
 * Gathers parts of the loop, raw pointers to its two caches and two callbacks into one record for
 * the commands. The callbacks hold the loop by reference, so a record must not outlive it.
 */
#include "app/loop/wiring/command_context_wiring.h"

#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/player_media_panel.h"

// Passes the loop's own services; the overload below does the filling.
CommandContext CommandContextOf(PlayerLoop& loop) { return CommandContextOf(loop, loop.owner.services); }

CommandContext CommandContextOf(PlayerLoop& loop, PlayerServices& services) {
    // In the order of the record's members.
    return CommandContext{
        loop.state,
        services,
        loop.window,
        loop.facts,
        loop.media,
        loop.shown,
        loop.picture,
        loop.clock,
        loop.session,
        loop.keys,
        loop.media_panel,
        loop.chrome,
        loop.owner.ram_cache.get(),
        loop.owner.disk_cache.get(),
        loop.owner.ipc,
        loop.owner.outlets,
        loop.cache_commands,
        [&loop](int32_t row, bool force) { LoadPlaylistItem(loop, row, force); },
        [&loop] { return MediaPanelPlayerOf(loop); },
    };
}
