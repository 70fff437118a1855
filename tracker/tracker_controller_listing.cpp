// The chooser's lists: the connected site's projects and a project's
// playlists. An answer asked on an earlier connection, or for another
// project, is dropped rather than shown for the current one.
#include "tracker/tracker_controller.h"

#include <nlohmann/json.hpp>

#include "tracker/tracker_controller_parts.h"

using namespace tracker_controller_parts;

namespace {

using nlohmann::json;

// ListProjects and ListPlaylists each queue a fetch on the current connector, and the completion
// stores the answer in projects_ or playlists_ and sends it as an event. Both completions pass
// through IsStaleListing first, and playlists must also match listing_project_. The two helpers
// here shape the stored lists for those events.
json ProjectsJson(const std::vector<TrackerProject>& projects) {
    json list = json::array();
    for (const TrackerProject& project : projects) list.push_back({{"id", project.id}, {"name", project.name}});
    return list;
}

json PlaylistsJson(const std::vector<TrackerPlaylist>& playlists) {
    // Starts as an explicit array so that a project without playlists is sent as [] and not as
    // null.
    json list = json::array();
    for (const TrackerPlaylist& playlist : playlists)
        list.push_back({{"id", playlist.id}, {"name", playlist.name}, {"updated_at", playlist.updated_at}});
    return list;
}

}  // namespace

void TrackerController::ListProjects() {
    if (!connector_) return;  // a disconnect in the same frame
    auto result = std::make_shared<TrackerResult<std::vector<TrackerProject>>>();
    Enqueue("listing", [this, result, connector = connector_](const std::atomic<bool>& cancel) {
        *result = ConnectorUse(connector, cancel)->ListProjects();
        return TrackerWorker::Completion([this, result, connector] {
            // A dropped answer sends no event, not even a failed one.
            if (IsStaleListing(connector)) return;
            if (const TrackerError* error = ErrorOf(*result)) {
                SendEvent({{"event", "tracker-projects"},
                           {"ok", false},
                           {"projects", json::array()},
                           {"reason", NoteError(*error)}});
                return;
            }
            // Replaced only on success; after an error the projects listed before stay.
            projects_ = std::get<0>(*result);
            SendEvent(
                {{"event", "tracker-projects"}, {"ok", true}, {"projects", ProjectsJson(projects_)}, {"reason", ""}});
        });
    });
}

// Compares which connector object was asked, not which site, so reconnecting to the same site also
// makes older answers stale. The completion still holds its shared_ptr, so a new connector cannot
// turn up at the old address and pass for it.
bool TrackerController::IsStaleListing(const std::shared_ptr<TrackerConnector>& asked_on) const {
    // A listing asked on an earlier connection must not stand for the current one.
    if (asked_on == connector_) return false;
    Log("a listing of an earlier connection was dropped");
    return true;
}

void TrackerController::ListPlaylists(const std::string& project_id) {
    if (!connector_) return;
    auto result = std::make_shared<TrackerResult<std::vector<TrackerPlaylist>>>();
    // Cleared when asking, unlike projects_, so the previous project's playlists do not stand
    // under the new one while the fetch runs or after it fails.
    playlists_.clear();
    listing_project_ = project_id;
    ForgetChosenPlaylist();
    Enqueue("listing", [this, result, project_id, connector = connector_](const std::atomic<bool>& cancel) {
        *result = ConnectorUse(connector, cancel)->ListPlaylists(project_id);
        return TrackerWorker::Completion([this, result, connector, project_id] {
            // Asking for project A and then B sets listing_project_ to B, so A's late answer is
            // dropped, whichever arrives first. This must precede the error check, or a failure
            // for A would be reported as if it were B's.
            if (IsStaleListing(connector) || project_id != listing_project_) return;
            if (const TrackerError* error = ErrorOf(*result)) {
                SendEvent({{"event", "tracker-playlists"},
                           {"ok", false},
                           {"playlists", json::array()},
                           {"reason", NoteError(*error)}});
                return;
            }
            playlists_ = std::get<0>(*result);
            SendEvent({{"event", "tracker-playlists"},
                       {"ok", true},
                       {"playlists", PlaylistsJson(playlists_)},
                       {"reason", ""}});
        });
    });
}
