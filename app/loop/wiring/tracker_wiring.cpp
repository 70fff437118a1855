/*
 * Bundles the loop's records for the tracker, with a forcing row loader.
 */
#include "app/loop/wiring/tracker_wiring.h"

#include "app/loop/player_loop/player_loop.h"

TrackerPlayer TrackerPlayerOf(PlayerLoop& loop) {
    return TrackerPlayer{loop.session, loop.state, loop.owner.ipc, RowLoader(loop, true)};
}
