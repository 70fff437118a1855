#include "app/session/session_upkeep.h"

#include "app/loop/player_loop.h"
#include "app/loop/review_change_events.h"
#include "app/session/session_chosen_layer.h"
#include "app/session/session_playlist_thumbs.h"
#include "session/last_session_set_aside.h"

void SessionUpkeepTick(PlayerLoop& loop) {
    SetPreviousSessionAsideOnceRowsCame();
    RestoreChosenLayer();
    SendReviewChangeEvents(loop);
    const double interface_time = loop.session_hooks.interface_time ? loop.session_hooks.interface_time() : 0.0;
    PumpPlaylistThumbs(loop.session, loop.state.playing, interface_time);
}
