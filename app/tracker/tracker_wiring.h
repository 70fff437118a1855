#pragma once
// The tracker controller joined to the running player: its rows are the
// playlist's, its events go out on the automation channel, and the close
// path stops its worker.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tracker/ui/tracker_window.h"  // ShowTrackerWindow, ShowTrackerPlaylists

class IpcServer;
struct MainLoopState;
struct SessionState;

// What the tracker's hooks read and change of the running player: the review
// session (the seat's e-mail and name, whether one is running), the playhead
// and playback, the channel its events go out on, and the row switch.
struct TrackerPlayer {
    SessionState& session;
    const MainLoopState& state;
    IpcServer& ipc;
    std::function<void(int32_t row)> show_row;  // forced, as opening files does
};

// Sets the controller up and fills its hooks; once, at start. The player's
// records outlive the controller's hooks.
void ConnectTracker(const TrackerPlayer& player);
// The "dovranereview:" links of the command line, opened at the first pass.
void KeepTrackerLaunchLinks(const std::vector<std::string>& links);
// A link another launch handed over, opened now.
void HandOverLinkToTracker(const std::string& link);
// Finishes the tracker's jobs that are done; once per main-loop pass.
void TrackerTick();
// The Tracker window, when open; once per frame.
void DrawTrackerWindows();
// The File menu's label for opening a playlist of the connected site's kind.
std::string OpenTrackerPlaylistMenuLabel();
// The connected site's kind as the interface names it ("Kitsu", "Flow", else
// the stored word); empty with no connection.
std::string ConnectedTrackerKindLabel();
// Stops the tracker's worker, breaking a request in flight; bounded.
void StopTrackerWork();

struct TrackerStatusSite;
// The connected site's statuses that a row's status popup offers, each with
// the decision its status map gives it (mapped) or pending; none when no site
// is connected, the site has no statuses, the row is of another site, or the
// seat's decisions go through the host of an online session.
std::optional<TrackerStatusSite> TrackerStatusSiteOfRow(const SessionState& session, int32_t row);
