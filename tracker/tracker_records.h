#pragma once
// The plain records that cross between the tracker framework and the
// connectors of each site kind.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "playlist/playlist_manager.h"  // PathRule, the path-map rule the playlist loads apply too

struct TrackerError {
    std::string kind;  // "auth_failed", "bad_request", "network", "cancelled", ...
    std::string message;

    std::string Display() const { return kind + ": " + message; }
    bool operator==(const TrackerError&) const = default;
};

// Either the value or the error; no operation throws for an expected failure.
template <typename T>
using TrackerResult = std::variant<T, TrackerError>;

template <typename T>
const TrackerError* ErrorOf(const TrackerResult<T>& result) {
    return std::get_if<TrackerError>(&result);
}
// A temporary would leave the pointer dangling.
template <typename T>
const TrackerError* ErrorOf(const TrackerResult<T>&&) = delete;

struct TrackerProject {
    std::string id;
    std::string name;
};

struct TrackerPlaylist {
    std::string id;
    std::string name;
    std::string updated_at;
};

struct TrackerItem {
    std::string shot_id;
    std::string shot_name;
    std::string task_id;
    std::string task;
    std::string version_id;
    std::string version_name;
    std::string status;
    std::string local_path;
    std::string media_url;
    std::string colorspace;
    int32_t first_frame = -1;
    int32_t last_frame = -1;
    double fps = 0;
    int64_t media_size = -1;
};

// One status of a site: its short code, display name and the id it is known by.
struct TrackerStatus {
    std::string code;
    std::string name;
    std::string id;
    bool operator==(const TrackerStatus&) const = default;
};

struct TrackerNoteAttachment {
    int32_t frame = 0;
    std::string file;  // local path of the picture or the attached file
    int32_t index = -1;
    std::string label;
    bool is_attachment = false;  // a note picture, not a rendered frame
    std::string file_name;
    std::string content_type;
    std::string sha256;  // a note picture's digest
    // Where a note picture lies in the picture store; it is copied to `file`
    // for the sending. Empty when the picture is not on this machine.
    std::string source;
};

struct TrackerNote {
    std::string version_id;
    std::string task_id;
    std::string text;
    std::vector<TrackerNoteAttachment> attachments;
    std::optional<std::string> status;
    std::string author_name;
    std::string author_email;
};

inline bool operator==(const PathRule& a, const PathRule& b) {
    return a.from == b.from && a.to_windows == b.to_windows && a.to_linux == b.to_linux && a.to_macos == b.to_macos;
}

struct TrackerSiteConfig {
    std::string id;
    std::string kind;  // "kitsu", "ftrack" or "flow"
    std::string base_url;
    std::string user;
    std::string proxy;
    std::string ca_cert_file;
    std::vector<PathRule> path_map;
    std::map<std::string, std::string> status_map;
    std::map<std::string, std::string> field_map;
    bool operator==(const TrackerSiteConfig&) const = default;
};

// One row of a fetched playlist as a load would make it, kept for the
// window's preview until the user loads it.
struct TrackerPlaylistRow {
    PlaylistItem item;
    int32_t media_state = 2;  // 0 the site's path is here, 1 here once mapped, 2 not here
    std::string cached_path;  // the kept preview copy, when there is one
};
