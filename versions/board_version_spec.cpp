/*
 * Turns the loose JSON of one department into a list of typed records. The list function hands
 * either the array's elements or the lone value to the reader, which appends at most one record
 * per value, so the result can be shorter than the input and can be empty.
 */
#include "versions/board_version_spec.h"

#include <nlohmann/json.hpp>

#include "model/json_members.h"
#include "model/tracking_metadata_json.h"

namespace {

void ReadBoardVersionSpec(const nlohmann::json& value, std::vector<BoardVersionSpec>& list) {
    if (!value.is_object()) return;
    BoardVersionSpec spec;
    spec.version = JsonStringOr(value, "version", "v01");
    spec.path = JsonStringOr(value, "path", "");
    spec.version_id = JsonStringOr(value, "version_id", "");
    spec.id = JsonStringOr(value, "id", "");
    spec.available = JsonBoolOr(value, "available", true);
    // Unavailable media stays out of the playlist whatever the record asks: available false with
    // playlist true reads as playlist false.
    spec.playlist = spec.available && JsonBoolOr(value, "playlist", true);
    spec.active = JsonBoolOr(value, "active", false);
    if (const auto tracking = value.find("x_tracking"); tracking != value.end())
        spec.tracking = TrackingMetadataFromJson(*tracking);
    // An available version with no path has nothing to play.
    if (spec.available && spec.path.empty()) return;
    list.push_back(std::move(spec));
}

}  // namespace

std::vector<BoardVersionSpec> ReadBoardVersionSpecs(const nlohmann::json& versions) {
    std::vector<BoardVersionSpec> list;
    if (versions.is_array()) {
        for (const auto& element : versions) ReadBoardVersionSpec(element, list);
    } else {
        ReadBoardVersionSpec(versions, list);
    }
    return list;
}
