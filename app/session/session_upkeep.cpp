#include "app/session/session_upkeep.h"

#include <GLFW/glfw3.h>

#include "app/loop/player_loop.h"
#include "app/automation/review_change_events.h"
#include "app/online/review_note_sender.h"
#include "app/session/pilot/session_chosen_layer.h"
#include "app/session/pilot/session_playlist_thumbs.h"
#include "session/last_session_set_aside.h"

void SessionUpkeepTick(PlayerLoop& loop) {
    SetPreviousSessionAsideOnceRowsCame();
    RestoreChosenLayer();
    SendReviewChangeEvents(loop);
    // Notes first: they set the byte allowance the playlist pictures then share.
    SendReviewNotes(loop, glfwGetTime());
    const double interface_time = loop.session_hooks.interface_time ? loop.session_hooks.interface_time() : 0.0;
    PumpPlaylistThumbs(loop.session, loop.state.playing, interface_time);
}
