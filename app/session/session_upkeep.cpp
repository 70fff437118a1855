#include "app/session/session_upkeep.h"

#include <GLFW/glfw3.h>

#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/relay/review_note_sender.h"
#include "app/session/session_people.h"
#include "app/session/pilot/session_chosen_layer.h"
#include "app/session/pilot/session_playlist_thumbs.h"
#include "platform/main_thread.h"
#include "session/last_session_set_aside.h"
#include "session/session_participants.h"
#include "session/session_clock.h"

namespace {

// A raised hand asks for control: once the seat is given it, the hand has
// been answered and comes down (only on the change, so a pilot may still
// raise a hand of its own).
void LowerHandOnTakingControl(SessionState& session) {
    static bool drove = false;
    DOVRANE_MAIN_THREAD_STATIC(drove);
    const bool drives = LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
    if (drives && !drove && session.local.hand_raised) SetLocalHandRaised(session, false);
    drove = drives;
}

}  // namespace

void SessionHousekeepingTick(SessionState& session) {
    SetPreviousSessionAsideOnceRowsCame();
    LowerHandOnTakingControl(session);
    RestoreChosenLayer();
}

void SessionUpkeepTick(SessionState& session, const MainLoopState& state) {
    // Notes first: they set the byte allowance the playlist pictures then share.
    SendReviewNotes(session, glfwGetTime());
    const double interface_time = CurrentSessionClock().InterfaceSeconds();
    PumpPlaylistThumbs(session, state.playing, interface_time);
}
