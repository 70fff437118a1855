#pragma once
// Small helpers of the interface: the name shown for the local person, the
// requests that open the tracker window, the test that sends start-up to the
// default window layout, and the wrap-around step of decode scheduling.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// ---- The local person's name --------------------------------------------------------

// The session logic hands in how to read the local display name stored for
// review sessions (empty until one is set). Without a reader the display
// name counts as empty.
void SetLocalDisplayNameReader(std::function<std::string()> reader);

// The name shown for the local person: the local display name when it is not
// empty, else the system's user name (OsUserName, made well-formed UTF-8),
// else "User". Names exports, burn-in and watermark texts.
std::string LocalUserName();

// The choice LocalUserName makes, given both names.
std::string PickLocalUserName(std::string_view display_name, std::string_view system_user_name);

// ---- Tracker window requests --------------------------------------------------------

// The fields of the tracker window's state that menus and panels set from
// outside; the tracker window answers and clears them on its next frame.
struct TrackerWindowRequests {
    bool open = false;            // the window is shown
    bool bring_to_front = false;  // give it the keyboard focus on the next frame
    bool open_playlist = false;   // show its "Playlist" section
    bool publish = false;         // show its "Publish" section
};

// The process's one set of requests. Main thread only.
TrackerWindowRequests& SharedTrackerWindowRequests();

// Opens the tracker window and brings it to the front; withdraws a pending
// open-playlist request and, with `publish`, asks for the Publish section.
void ShowTrackerWindow(bool publish);
// Opens the tracker window, brings it to the front and asks for its playlists.
void ShowTrackerPlaylists();

// ---- Start-up layout and decode scheduling ----------------------------------------

// True unless the saved layout file exists and is not empty: start-up then
// loads the default layout instead.
bool LayoutFileMissingOrEmpty(bool exists, uint64_t size_bytes);

// The position reached from `position` by `step` in a cycle of `count`
// positions. Only steps forward of 1 to min(count, 5) and backward of 1 to
// min(count, 2) move; any other step (0 included) gives the position itself,
// brought into 0 to count - 1. A count of 0 or less gives 0.
int32_t StepWrappedIndex(int32_t position, int32_t step, int32_t count);
