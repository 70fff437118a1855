#include "app/automation/review_change_events.h"

#include <GLFW/glfw3.h>

#include "automation/automation_server.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "review/notes/review_change_watcher.h"

namespace {

// A new pipeline tool starts from a fresh snapshot; any other client shares
// the one the player keeps while some client is connected.
uint64_t ListeningConnection(const IpcServer& ipc, uint64_t tracking_client) {
    if (ipc.ConnectedClientCount() == 0) return 0;
    return ipc.IsClientConnected(tracking_client) ? tracking_client : 1;
}

}  // namespace

void SendReviewChangeEvents(IpcServer& ipc, uint64_t tracking_client) {
    static ReviewChangeWatcher watcher;
    DOVRANE_MAIN_THREAD_STATIC(watcher);
    ReviewRowMarks marks = TakeReviewRowMarks();
    const ReviewChangeResult result =
        watcher.Tick(ListeningConnection(ipc, tracking_client), Playlist(), marks, glfwGetTime());
    for (const std::string& line : ReviewChangeEventLines(result)) ipc.BroadcastEvent(line);
    if (result.next_due >= 0.0) RequestRedrawAt(result.next_due);
}
