/*
 * Binds the notes views' tracker requests to the player's tracker controller, its panel state and
 * the main loop's redraw timer. The targets hold no state of their own and look the tracker up at
 * each call.
 */
#include "app/loop/notes_tracker_actions.h"

#include <GLFW/glfw3.h>

#include "foundation/main_loop_wake.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/tracker_window.h"

NotesTrackerTargets PlayerNotesTrackerTargets() {
    NotesTrackerTargets targets;
    targets.connect = [](const std::string& site) { Tracker().Connect(site, std::string(), false); };
    targets.open_tracker_window = [] {
        TrackerPanelState& window = TheTrackerPanelState();
        window.open = true;
        window.focus_request = true;
        // Clearing the other two focus flags keeps an earlier request from competing with this
        // one.
        window.focus_publish = false;
        window.focus_playlist = false;
    };
    targets.publish = [](bool publish_status, bool dry_run, std::string& error) {
        int32_t queued = 0;
        // The queued count is dropped; the caller gets only the result and `error`.
        return Tracker().Publish(std::nullopt, publish_status, dry_run, queued, error);
    };
    targets.cancel = [] { Tracker().Cancel(); };
    targets.busy = [] { return !Tracker().ConnectingSite().empty() || Tracker().StateLabel() != "idle"; };
    // ScheduleRedrawAt is given a point on GLFW's clock, so the relative delay is added to the
    // current time.
    targets.wake_within = [](double seconds) { ScheduleRedrawAt(glfwGetTime() + seconds); };
    // Finishing the review belongs to the review reports, which do not offer it yet.
    return targets;
}

void ApplyPlayerNotesTrackerActions(const NotesTrackerActions& actions) {
    ApplyNotesTrackerActions(actions, PlayerNotesTrackerTargets());
}
