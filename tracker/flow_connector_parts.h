#pragma once
// What the Flow connector's files share: the API's root and page size, the
// errors it answers with, the paths and searches it asks for, and the
// reading of the JSON records the site answers with, the uploaded movie of a
// version among them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/http_types.h"
#include "net/http_url.h"
#include "tracker/tracker_records.h"

namespace flow_connector_parts {

constexpr const char* kApi = "/api/v1.1";
constexpr int32_t kPageSize = 500;

TrackerError FlowCancelled();
TrackerError FlowUnexpected(const std::string& what);
nlohmann::json ParseFlow(const std::string& body);

std::string EntityPath(const std::string& entity);
// The path that reads one record with the named fields.
std::string ReadPath(const std::string& entity, const std::string& id, const std::vector<std::string>& names);
// One page of a search of `entity` through `filters`, sorted by `sort` when given.
HttpRequest SearchRequest(const std::string& entity, const nlohmann::json& filters,
                          const std::vector<std::string>& names, const std::string& sort, int32_t page,
                          const std::string& token);

// A record's id as its text; empty when it is no id.
std::string FlowIdOf(const nlohmann::json& value);
std::string RecordId(const nlohmann::json& record);
const nlohmann::json& Attribute(const nlohmann::json& record, const std::string& name);
std::string AttributeText(const nlohmann::json& record, const std::string& name);
// The entity a relationship or an attribute links to; null when none.
nlohmann::json Link(const nlohmann::json& record, const std::string& name);
// The records of an answer that carry an id.
TrackerResult<std::vector<nlohmann::json>> RecordList(const std::string& body, const std::string& what);
TrackerResult<nlohmann::json> OneRecord(const std::string& body, const std::string& what);
nlohmann::json EntityLink(const std::string& type, const std::string& id);
int64_t NonNegativeSize(const nlohmann::json& value);

// The uploaded-movie field of a version: a file uploaded to the site, not a web link.
struct MovieLink {
    bool usable = false;
    std::string url;
    std::string name;
    std::string content_type;
    std::string attachment_id;
    int64_t size = -1;
};

MovieLink ReadMovieLink(const nlohmann::json& value);
// Where a row names its uploaded movie; the download reads the version id back out of it.
std::string UploadedMovieReference(const std::string& version_id, const std::string& attachment_id);

// An absolute URL split into the origin a transport is made for and the target sent to it.
struct AbsoluteUrl {
    bool ok = false;
    HttpUrl url;
    std::string target;
};

AbsoluteUrl SplitAbsoluteUrl(const std::string& text, bool allow_http);

}  // namespace flow_connector_parts
