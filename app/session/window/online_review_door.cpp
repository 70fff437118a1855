/*
 * Keeps one unowned pointer to the online review and passes the session windows' calls through it,
 * testing it for null each time.
 */
#include "app/session/window/online_review_door.h"

#include "platform/main_thread.h"

namespace {

OnlineReviewDoor*& Door() {
    static OnlineReviewDoor* door = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(door);
    return door;
}

}  // namespace

// A later call replaces the earlier door; null detaches it.
void SetOnlineReviewDoor(OnlineReviewDoor* door) { Door() = door; }

bool OnlineReviewLiveThroughDoor() { return Door() != nullptr && Door()->Live(); }

void ShowOnlineReviewThroughDoor() {
    if (Door()) Door()->Show();
}

void OpenOnlineReviewThroughDoor(const SessionState& session, const std::string& review_name) {
    if (Door()) Door()->OpenAndStart(session, review_name);
}
