/*
 * Bundles the loop's records for the session, with a row loader whose force flag is set.
 */
#include "app/loop/wiring/session_wiring.h"

#include "app/loop/player_loop/player_loop.h"

SessionPlayer SessionPlayerOf(PlayerLoop& loop) {
    return SessionPlayer{loop.session, loop.session_tick,  loop.state,         loop.facts,
                         loop.media,   loop.owner.outlets, loop.view_segments, RowLoader(loop, true)};
}
