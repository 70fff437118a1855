#pragma once
// What the ftrack connector's files share: the errors it answers with, the
// query operation and the reading of its answer, the signed "/api" request,
// and the reference by which a row names a component's media.
#include <string>

#include <nlohmann/json.hpp>

#include "net/http_types.h"
#include "tracker/tracker_records.h"

namespace ftrack_connector_parts {

constexpr const char* kComponentReference = "/component/get?id=";

TrackerError FtrackCancelled();
TrackerError FtrackUnexpected(const std::string& what);
TrackerError FtrackNotConnected();

std::string Quoted(const std::string& value);
nlohmann::json Query(const std::string& expression);
// The records of one query's answer; none when it holds no "data" list.
const nlohmann::json& QueryData(const nlohmann::json& result);
// The POST of a batch to "/api", signed by the API user's name and key.
HttpRequest ApiRequest(const nlohmann::json& operations, const std::string& user, const std::string& key);

}  // namespace ftrack_connector_parts
