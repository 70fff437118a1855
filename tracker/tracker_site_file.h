#pragma once
// "trackers.json": the user's tracker sites. It never holds a secret: a
// secret-looking key is reported, never read, and gone at the next save.
#include <string>
#include <vector>

#include "tracker/tracker_records.h"

struct TrackerSitesRead {
    std::vector<TrackerSiteConfig> sites;
    std::string notice;  // why sites or keys were not read; empty when all was read
};

TrackerSitesRead ReadTrackerSites(const std::string& path);
// The written form: sorted keys, two-space indent, a final newline.
std::string TrackerSitesText(const std::vector<TrackerSiteConfig>& sites);
// Through a ".part" file renamed over the old one; false with `error` set.
bool WriteTrackerSites(const std::string& path, const std::vector<TrackerSiteConfig>& sites, std::string& error);

bool IsTrackerKind(const std::string& kind);
// The kind words in the site form's order: "kitsu", "ftrack", "flow".
std::vector<std::string> TrackerKinds();
// What a kind calls its user ("E-mail", "API user", "Script name") and its
// secret ("Password", "API key", "Script key"); the Kitsu words for an unknown kind.
std::string TrackerUserLabel(const std::string& kind);
std::string TrackerSecretLabel(const std::string& kind);
// The field-map keys a kind knows, in order, each with the text its empty
// field shows (the name used when the key is not set, or a hint).
std::vector<std::pair<std::string, std::string>> TrackerFieldMapKeys(const std::string& kind);
// A field-map key as the site form names it: "Media path" for "media_path",
// "Frame rate" for "fps", "Color space" for "colorspace".
std::string TrackerFieldLabel(const std::string& key);
// Why an http:// address may not be used (empty when it may): plain http is
// only for this machine, so a password never crosses a network in the clear.
std::string PlainHttpProblem(const std::string& base_url);

// Writes `bytes` under `path` + ".part" and renames it onto `path`.
bool WriteFileViaPart(const std::string& path, const std::string& bytes, std::string& error);
