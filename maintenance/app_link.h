#pragma once
// The player's own links, "dovranereview://<tracker>?entity_type=...&ids=...
// &server_hostname=...", as a browser or a pipeline hands them over. A link
// only names tracker entities on a site the user set up; opening one signs in
// to that site and loads, nothing more.
#include <string>
#include <vector>

struct LinkTarget {
    bool ok = false;
    std::string error;
    std::string tracker;      // "kitsu", "ftrack" or "flow"
    std::string entity_type;  // "Task"; "Playlist" or "Version"
    std::vector<std::string> ids;
    std::vector<std::string> selected_ids;
    std::string project_id;
    std::string server_hostname;  // lower case
};

bool IsAppLink(const std::string& text);
LinkTarget ParseAppLink(const std::string& text);
bool ParseUuidIds(const std::string& text, std::vector<std::string>& ids);
bool ParseWholeNumberIds(const std::string& text, std::vector<std::string>& ids);
bool PercentDecode(const std::string& text, std::string& decoded);

std::string DescribeLinkForLog(const LinkTarget& target);

struct LinkSite {
    std::string id;
    std::string kind;
    std::string base_url;
};

// The first site of the link's kind whose host is the link's server
// hostname; empty with `refusal` set when none is.
std::string MatchLinkSite(const LinkTarget& target, const std::vector<LinkSite>& sites, std::string& refusal);
