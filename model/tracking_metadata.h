#pragma once
// A playlist row's links to a production tracker.
#include <cstdint>
#include <string>

#include "model/json_value.h"

// The note last published to the tracker for the row.
struct PublishedNote {
    std::string note_id;
    std::string hash;
    std::string at;
    std::string content;

    bool operator==(const PublishedNote&) const = default;
};

struct TrackingMetadata {
    std::string shot_id;
    std::string shot_name;
    std::string version_id;
    int64_t shotgrid_version_id = 0;  // legacy numeric id
    std::string ftrack_id;
    std::string artist;
    std::string task;
    std::string tracker_kind;  // not empty when the row has tracking data
    std::string tracker_site;
    std::string task_id;
    std::string playlist_id;
    std::string media_ref;
    PublishedNote published;
    std::string studio_status;
    int32_t studio_status_of = -1;  // row status the studio status was chosen under; -1 none
    JsonValue extra;                // keys the reader did not know, written back unchanged

    bool operator==(const TrackingMetadata&) const = default;
};
