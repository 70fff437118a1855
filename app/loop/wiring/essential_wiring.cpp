/*
 * Builds the panels' view from the loop's review notes player, session, media panel window and RAM
 * cache.
 */
#include "app/loop/wiring/essential_wiring.h"

#include "app/essential/essential_panels.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/media_panel/player_media_panel.h"

EssentialPlayer EssentialPlayerOf(PlayerLoop& loop) {
    return EssentialPlayer{ReviewNotesPlayerOf(loop), loop.session, loop.media_panel.window, loop.owner.ram_cache};
}
