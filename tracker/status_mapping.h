#pragma once
// Review decisions and a site's statuses: the map a site file keeps from
// decision word to site status, proposed from the site's own statuses when
// the user has not filled it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tracker/tracker_records.h"

// "Kitsu", "ftrack", "Flow", else the kind itself.
std::string TrackerKindLabel(const std::string& kind);
// "Pending", "Approved", "Not Approved"; any other word as it is.
std::string DecisionLabel(const std::string& word);
// Each decision takes the first free site status named by its earliest synonym.
std::map<std::string, std::string> ProposeStatusMap(const std::vector<TrackerStatus>& statuses);
// "pending -> wfa, approved -> done, not_approved -> (none)"
std::string DescribeStatusMap(const std::map<std::string, std::string>& map);
// Why a decision goes without a status: the site has none for it.
std::string MissingStatusMessage(const std::string& kind_label, const std::string& decision_word);
// The site status a decision names: the map's entry (else the word itself)
// matched by id or code first, then by name; letter case is ignored but for ids.
std::optional<TrackerStatus> FindSiteStatus(const std::string& decision, const std::map<std::string, std::string>& map,
                                            const std::vector<TrackerStatus>& statuses);
