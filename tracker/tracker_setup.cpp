/*
 * Chooses the connector for a site's kind and fills in the process's tracker controller once.
 * SetupTracker hands MakeTrackerConnector to the controller as its factory.
 */
#include "tracker/tracker_setup.h"

#include "platform/main_thread.h"
#include "tracker/flow_connector.h"
#include "tracker/ftrack_connector.h"
#include "tracker/kitsu_connector.h"
#include "tracker/tracker_controller.h"

std::shared_ptr<TrackerConnector> MakeTrackerConnector(const TrackerSiteConfig& site, const std::string& secret,
                                                       std::function<void(const std::string&)> log,
                                                       std::string* error) {
    if (site.kind == "kitsu") return MakeKitsuConnector(site, secret, std::move(log), error);
    if (site.kind == "flow") return MakeFlowConnector(site, secret, std::move(log), error);
    if (site.kind == "ftrack") return MakeFtrackConnector(site, secret, std::move(log), error);
    // `error` may be null here, and the caller learns of the unknown kind from the null result
    // alone.
    if (error) *error = "'" + site.kind + "' is not a kind of tracker site (kitsu, ftrack or flow)";
    return nullptr;
}

void SetupTracker(const std::string& profile_folder) {
    static bool done = false;
    DOVRANE_MAIN_THREAD_STATIC(done);
    // A later call changes nothing, even with another profile folder.
    if (done) return;
    done = true;
    TrackerController& tracker = Tracker();
    tracker.profile_folder = profile_folder;
    // The factory and the secret store are in place before LoadSites runs.
    tracker.connector_factory = MakeTrackerConnector;
    tracker.secret_store = std::make_shared<CredentialStoreSecrets>(profile_folder);
    // With an empty folder the path would become "/trackers.json", at the root of the file system.
    if (!profile_folder.empty()) tracker.LoadSites(profile_folder + "/trackers.json");
}
