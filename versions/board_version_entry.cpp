#include "versions/board_version_entry.h"

#include <nlohmann/json.hpp>

#include "model/json_members.h"
#include "model/tracking_metadata_json.h"

namespace {

void ReadBoardVersionSpec(const nlohmann::json& value, std::vector<BoardVersionSpec>& list) {
    if (!value.is_object()) return;
    BoardVersionSpec entry;
    entry.version = JsonStringOr(value, "version", "v01");
    entry.path = JsonStringOr(value, "path", "");
    entry.version_id = JsonStringOr(value, "version_id", "");
    entry.id = JsonStringOr(value, "id", "");
    entry.available = JsonBoolOr(value, "available", true);
    entry.playlist = entry.available && JsonBoolOr(value, "playlist", true);
    entry.active = JsonBoolOr(value, "active", false);
    if (const auto tracking = value.find("x_tracking"); tracking != value.end())
        entry.x_tracking = TrackingMetadataFromJson(*tracking);
    // An available version with no path has nothing to play.
    if (entry.available && entry.path.empty()) return;
    list.push_back(std::move(entry));
}

}  // namespace

std::vector<BoardVersionSpec> BoardVersionSpecsFromJson(const nlohmann::json& versions) {
    std::vector<BoardVersionSpec> list;
    if (versions.is_array()) {
        for (const auto& element : versions) ReadBoardVersionSpec(element, list);
    } else {
        ReadBoardVersionSpec(versions, list);
    }
    return list;
}
