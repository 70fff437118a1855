#pragma once
// A window manager announces itself with _NET_SUPPORTING_WM_CHECK: the root
// names a window of the manager's that names itself the same way. GLFW 3.3
// reads both at its start and, when the named window lacks the property (a
// manager still starting) or is gone (a manager that ended: the X server
// keeps the root's property), it returns with X's error handler still its
// own, and the first window the player creates aborts inside GLFW. So the
// announcement is settled before GLFW starts.
#include <chrono>
#include <memory>

enum class AnnouncementFound {
    kNoDisplay,     // no X display could be opened: GLFW says so itself
    kNone,          // the root names no window
    kComplete,      // the named window carries the property (a running manager)
    kIncomplete,    // the named window still lacked it when the wait ran out
    kStaleRemoved,  // the named window no longer exists: the root's property was removed
};

struct AnnouncementSettled {
    AnnouncementFound found = AnnouncementFound::kNone;
    // How long the check waited for a starting manager to finish (0 when it did not wait).
    std::chrono::milliseconds waited{0};
    // The check's display connection, open until the caller lets this go: an
    // X server with no other client (a kiosk's, a bare xinit's) resets when
    // its last client leaves and refuses new ones while it does, so the window
    // system's own connection, made next, would be refused. Let it go once
    // the window system has connected.
    std::shared_ptr<void> connection;
};

// Reads the root's announcement on a display connection of its own, under an
// error handler of its own (the previous one is restored). A manager still
// starting is given `patience` to finish; a stale announcement is removed
// (it names nothing, and the next manager writes its own); nothing else on
// the root is touched.
AnnouncementSettled SettleWindowManagerAnnouncement(
    std::chrono::milliseconds patience = std::chrono::milliseconds(2000));
