#pragma once
// Wiring the process's tracker controller once: the connector of each site
// kind, the credential store and the site file of the profile folder.
#include <functional>
#include <memory>
#include <string>

#include "tracker/tracker_connector.h"

// The connector for the site's kind; null with `error` for a kind this build cannot reach.
std::shared_ptr<TrackerConnector> MakeTrackerConnector(const TrackerSiteConfig& site, const std::string& secret,
                                                       std::function<void(const std::string&)> log, std::string* error);

// Does its work at the first call only.
void SetupTracker(const std::string& profile_folder);
