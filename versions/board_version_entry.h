#pragma once
// One version as the pipeline describes it, before it is merged into the
// version matrix. Every key is optional and a value of the wrong JSON type
// reads as the default: pipelines send loose records and the merge must not
// refuse a whole request for one odd member.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/tracking_metadata.h"

struct BoardVersionSpec {
    std::string version = "v01";  // the label
    std::string path;             // the media path
    std::string version_id;
    std::string id;         // the department's identifier
    bool available = true;  // the media is on this computer
    bool playlist = true;   // belongs in the playlist; only when available
    bool active = false;    // the version the board shows for its department
    TrackingMetadata x_tracking;
};

// The records of a department's versions value: an array's elements in
// order, or the value itself. Values that are not objects, and available
// versions without a path, give no record.
std::vector<BoardVersionSpec> BoardVersionSpecsFromJson(const nlohmann::json& versions);
