#include "app/automation/review_change_events.h"

#include <GLFW/glfw3.h>

#include "app/loop/player_loop/player_loop.h"
#include "foundation/main_loop_wake.h"
#include "playlist/playlist_manager.h"
#include "review/notes/review_change_watcher.h"

namespace {

// A new pipeline tool starts from a fresh snapshot; any other client shares
// the one the player keeps while some client is connected.
uint64_t ListeningConnection(const PlayerLoop& loop) {
    if (loop.owner.ipc.ConnectedClientCount() == 0) return 0;
    return loop.owner.ipc.IsClientConnected(loop.dispatch.tracking_client) ? loop.dispatch.tracking_client : 1;
}

}  // namespace

void SendReviewChangeEvents(PlayerLoop& loop) {
    static ReviewChangeWatcher watcher;
    ReviewRowMarks marks = TakeReviewRowMarks();
    const ReviewChangeResult result = watcher.Tick(ListeningConnection(loop), Playlist(), marks, glfwGetTime());
    for (const std::string& line : ReviewChangeEventLines(result)) loop.owner.ipc.BroadcastEvent(line);
    if (result.next_due >= 0.0) RequestRedrawAt(result.next_due);
}
