#pragma once
// Player links ("dovranereview://kitsu?entity_type=Task&ids=...") read into
// what they ask to open. A link comes from outside (a browser, another
// program): every part is checked and bounded before anything is opened.
#include <string>
#include <vector>

#include "foundation/app_link_scheme.h"

struct LinkTarget {
    bool ok = false;
    std::string error;        // why the link was refused, when not ok
    std::string tracker;      // "kitsu", "ftrack" or "flow"
    std::string entity_type;  // "Task" for Kitsu; "Playlist" or "Version" for ftrack and Flow
    std::vector<std::string> ids;
    std::vector<std::string> selected_ids;
    std::string project_id;
    std::string server_hostname;  // lower case
};

// What a link asks the tracker to load.
struct PendingOpen {
    bool ok = false;
    std::string message;  // the refusal, when not ok
    bool is_playlist = false;
    std::string playlist_id;
    std::vector<std::string> ids;  // versions or tasks
    std::string focus_id;          // the row to show once loaded
    bool is_task = false;
};

inline constexpr std::size_t kLongestLink = 16384;
inline constexpr std::size_t kMostLinkIds = 500;

LinkTarget ParseAppLink(const std::string& text);
// Percent-decoding of one query value; false for a "%" without two hex digits.
bool DecodeLinkValue(const std::string& raw, std::string& out);
// Comma-separated id lists; false when any piece is not an id. Repeats count once.
bool ParseUuidIds(const std::string& text, std::vector<std::string>& ids);
bool ParseWholeNumberIds(const std::string& text, std::vector<std::string>& ids);

PendingOpen PendingOpenFromLink(const LinkTarget& target);
std::string DescribeLinkForLog(const LinkTarget& target);
// Why a link of a site that is not set up opens nothing.
std::string LinkSiteRefusal(const std::string& site_name, const std::string& kind);
