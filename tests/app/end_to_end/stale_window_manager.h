#pragma once
#include <string>

namespace testsupport {

// Leaves on $DISPLAY's root what a window manager that ended leaves there:
// its announcement (_NET_SUPPORTING_WM_CHECK, a WINDOW) naming a window that
// no longer exists. Returns that window's id as xprop writes it ("0x…"),
// empty without a display.
std::string LeaveStaleWindowManagerAnnouncement();

}  // namespace testsupport
