#pragma once
// The path rules a playlist load applies: every tracker site's "path_map" in
// the profile's "trackers.json", read afresh at each load so that edits to the
// sites count at once.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "playlist/playlist_manager.h"

// The "path_map" rules of the kept sites of a parsed "trackers.json", site
// after site: a site counts only with a non-empty "id" and a "kind" of
// "kitsu", "ftrack" or "flow"; a rule needs a string "from", and takes each
// string of its "to" object. The root may be {"sites": [...]} or a bare array.
std::vector<PathRule> TrackerSitesPathRules(const nlohmann::json& document);
// The rules of the file; none, silently, for a missing, unreadable or
// malformed file.
std::vector<PathRule> ReadPathRulesFile(const std::string& path);
