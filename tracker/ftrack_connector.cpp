#include "tracker/ftrack_connector.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/kitsu_connector.h"  // MatchStatusName
#include "tracker/request_helpers.h"
#include "tracker/tracker_dry_run.h"
#include "tracker/tracker_media_cache.h"  // kLargestTrackerPreview

namespace {

using nlohmann::json;

constexpr int32_t kFtrackLastPage = 200;
constexpr std::size_t kVersionBatch = 50;
constexpr const char* kNewNoteId = "<new note id>";
constexpr const char* kComponentReference = "/component/get?id=";

TrackerError FtrackCancelled() { return {"cancelled", "ftrack: canceled"}; }
TrackerError FtrackUnexpected(const std::string& what) { return {"bad_response", "ftrack: unexpected answer to " + what}; }
TrackerError FtrackNotConnected() { return {"not_connected", "ftrack: not connected"}; }

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

json Query(const std::string& expression) { return json{{"action", "query"}, {"expression", expression}}; }

const json& QueryData(const json& result) {
    static const json empty = json::array();
    if (!result.is_object()) return empty;
    const auto data = result.find("data");
    return data != result.end() && data->is_array() ? *data : empty;
}

std::string SafeExceptionName(const std::string& text) {
    std::string name;
    for (const unsigned char c : text) {
        if (name.size() >= 64) break;
        if (c < 128 && (std::isalnum(c) || c == '_' || c == '.')) name += static_cast<char>(c);
    }
    return name;
}

// "query User", "create Note, update AssetVersion": what a batch does, for logs and errors.
std::string DescribeOperations(const json& operations) {
    if (!operations.is_array()) return "";
    std::vector<std::pair<std::string, int>> runs;
    for (const json& operation : operations) {
        if (!operation.is_object()) continue;
        std::string label = JsonStringMember(operation, "action");
        if (label.empty()) label = "?";
        const std::string expression = JsonStringMember(operation, "expression");
        if (label == "query" && operation.contains("expression") && operation["expression"].is_string()) {
            const std::size_t from = expression.find(" from ");
            std::string entity;
            for (std::size_t i = from == std::string::npos ? expression.size() : from + 6; i < expression.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(expression[i]);
                if (!(std::isalnum(c) || c == '_')) break;
                entity += static_cast<char>(c);
            }
            label += " " + entity;
        } else if (const std::string type = JsonStringMember(operation, "entity_type"); !type.empty()) {
            label += " " + type;
        }
        if (!runs.empty() && runs.back().first == label) ++runs.back().second;
        else runs.push_back({label, 1});
    }
    std::string text;
    for (const auto& [label, count] : runs) {
        if (!text.empty()) text += ", ";
        text += label + (count > 1 ? " x" + std::to_string(count) : "");
    }
    return text;
}

std::string DateText(const json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return "";
    const json& value = record[key];
    if (value.is_string()) return value.get<std::string>();
    return JsonStringMember(value, "value");  // {"__type__": "datetime", "value": ...}
}

// A random UUID: ids the connector gives the entities it creates.
std::string NewFtrackId() {
    unsigned char bytes[16] = {};
    RAND_bytes(bytes, sizeof bytes);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

json EntityOperation(const std::string& action, const std::string& type, const std::vector<std::string>& key, json data) {
    data["__entity_type__"] = type;
    return json{{"action", action}, {"entity_type", type}, {"entity_key", key}, {"entity_data", std::move(data)}};
}

HttpRequest ApiRequest(const json& operations, const std::string& user, const std::string& key) {
    HttpRequest request;
    request.method = "POST";
    request.url = "/api";
    request.headers = {{"Accept", "application/json"}, {"ftrack-user", user}, {"ftrack-api-key", key}, {"ftrack-strict-api", "true"}};
    request.body = JsonText(operations);
    return request;
}

// The Base64 MD5 digest storage checks the bytes against.
std::string Md5Base64(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int length = EVP_EncodeBlock(text, digest, static_cast<int>(size));
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// A header the site asks the upload to carry goes out only when it cannot
// smuggle another header or request line.
bool IsHeaderToken(const std::string& name) {
    static const std::string kSpecial = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return c < 128 && (std::isalnum(c) || kSpecial.find(static_cast<char>(c)) != std::string::npos);
    });
}
bool IsSafeHeaderValue(const std::string& value) { return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

constexpr const char* kVersionFields =
    "select id, version, asset.name, asset.parent.name, asset.parent.object_type.name, asset.parent.project_id, "
    "asset.parent.parent.name, asset.parent.parent.object_type.name, task.name, status.name, components.name, "
    "components.file_type, components.size, components.system_type, components.component_locations.resource_identifier, "
    "components.component_locations.location.name";

// ("a", "b"): each text is an id or a safe query text, so none needs escaping.
std::string InList(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + Quoted(text);
    return "(" + list + ")";
}

std::string FieldMapValue(const std::map<std::string, std::string>& field_map, const std::string& key, const std::string& fallback) {
    const auto found = field_map.find(key);
    return found == field_map.end() ? fallback : found->second;
}

// A whole number that fits, else `fallback`: a wild number never wraps.
int64_t IntegerMember(const json& value, const char* key, int64_t fallback) {
    if (!value.is_object() || !value.contains(key)) return fallback;
    const json& member = value[key];
    if (member.is_number_unsigned()) return member.get<uint64_t>() <= INT64_MAX ? static_cast<int64_t>(member.get<uint64_t>()) : fallback;
    if (member.is_number_integer()) return member.get<int64_t>();
    if (member.is_number_float()) {
        const double number = std::trunc(member.get<double>());
        return std::isfinite(number) && number >= -9.2e18 && number <= 9.2e18 ? static_cast<int64_t>(number) : fallback;
    }
    return fallback;
}

// The entities of one answer by id: the API sends an entity in full once and
// by reference ("__entity_type__" and "id") elsewhere; for each member the
// first non-null value met wins.
class EntityIndex {
public:
    void Add(const json& value) {
        if (value.is_array()) {
            for (const json& element : value) Add(element);
            return;
        }
        if (!value.is_object()) return;
        if (value.contains("__entity_type__") && value.value("id", json()).is_string()) {
            json& entry = entities_[value["id"].get<std::string>()];
            if (!entry.is_object()) entry = json::object();
            for (const auto& [key, member] : value.items())
                if (!entry.contains(key) || entry[key].is_null()) entry[key] = member;
        }
        for (const auto& [key, member] : value.items())
            if (member.is_object() || member.is_array()) Add(member);
    }
    const json& Resolve(const json& value) const {
        if (!value.is_object() || !value.value("id", json()).is_string()) return value;
        const auto found = entities_.find(value["id"].get<std::string>());
        return found == entities_.end() ? value : found->second;
    }
    json MemberObject(const json& value, const char* key) const {
        const json& resolved = Resolve(value);
        if (!resolved.is_object() || !resolved.contains(key) || !resolved[key].is_object()) return json();
        return Resolve(resolved[key]);
    }
    std::vector<json> MemberObjects(const json& value, const char* key) const {
        std::vector<json> objects;
        const json& resolved = Resolve(value);
        if (!resolved.is_object() || !resolved.contains(key) || !resolved[key].is_array()) return objects;
        for (const json& element : resolved[key])
            if (const json& entity = Resolve(element); entity.is_object()) objects.push_back(entity);
        return objects;
    }

private:
    std::map<std::string, json> entities_;
};

// The custom attribute values of the contexts (shot, sequence, project) by entity id and key.
class AttributeValues {
public:
    void Read(const std::vector<json>& pages) {
        for (const json& page : pages)
            for (const json& record : QueryData(page)) {
                const std::string entity = JsonStringMember(record, "entity_id");
                const std::string key = JsonStringMember(record, "key");
                if (!entity.empty() && !key.empty() && record.contains("value")) values_[entity][key] = record["value"];
            }
    }
    double Number(const std::string& entity, const std::string& key, double fallback) const {
        const json* value = Find(entity, key);
        return value != nullptr && value->is_number() && std::isfinite(value->get<double>()) ? value->get<double>() : fallback;
    }
    std::string Text(const std::string& entity, const std::string& key) const {
        const json* value = Find(entity, key);
        return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
    }

private:
    const json* Find(const std::string& entity, const std::string& key) const {
        if (key.empty()) return nullptr;
        const auto values = values_.find(entity);
        if (values == values_.end()) return nullptr;
        const auto found = values->second.find(key);
        return found == values->second.end() ? nullptr : &found->second;
    }
    std::map<std::string, std::map<std::string, json>> values_;
};

std::vector<std::string> CustomAttributeKeys(const std::map<std::string, std::string>& field_map) {
    std::vector<std::string> keys;
    for (const auto& [entry, fallback] : {std::pair<const char*, const char*>{"first_frame", "fstart"},
                                          {"last_frame", "fend"}, {"fps", "fps"}, {"colorspace", ""}}) {
        const std::string key = FieldMapValue(field_map, entry, fallback);
        if (IsSafeQueryText(key) && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

// A frame attribute as a frame number: halves round up; negative, wild or absent is -1.
int32_t FrameOf(double value) {
    return value >= 0 && value + 0.5 < 2147483647.0 ? static_cast<int32_t>(std::floor(value + 0.5)) : -1;
}

std::string FtrackShotName(const FtrackVersionRecord& record) {
    return record.grandparent_type == "Sequence" && !record.grandparent_name.empty()
               ? record.grandparent_name + "_" + record.parent_name
               : record.parent_name;
}

TrackerItem VersionItem(const FtrackVersionRecord& record, const AttributeValues& values,
                        const std::map<std::string, std::string>& field_map, const std::string& site_url) {
    TrackerItem item;
    item.shot_id = record.parent_id;
    item.shot_name = FtrackShotName(record);
    item.task_id = record.task_id;
    item.task = record.task_name;
    item.version_id = record.id;
    item.version_name = FtrackVersionLabel(record.asset_name, record.version);
    item.status = record.status_name;
    item.first_frame = FrameOf(values.Number(record.parent_id, FieldMapValue(field_map, "first_frame", "fstart"), -1));
    item.last_frame = FrameOf(values.Number(record.parent_id, FieldMapValue(field_map, "last_frame", "fend"), -1));
    const std::string fps_key = FieldMapValue(field_map, "fps", "fps");
    double fps = values.Number(record.parent_id, fps_key, 0);
    if (fps <= 0) fps = values.Number(record.grandparent_id, fps_key, 0);
    if (fps <= 0) fps = values.Number(record.project_id, fps_key, 0);
    item.fps = fps > 0 && fps < 1000 ? fps : 0;
    item.colorspace = values.Text(record.parent_id, FieldMapValue(field_map, "colorspace", ""));
    item.local_path = ComponentMediaPath(record, field_map, item.first_frame);
    if (const FtrackComponent* review = ReviewComponentOf(record)) {
        item.media_url = site_url + kComponentReference + review->id;
        item.media_size = review->size;
    }
    return item;
}

}  // namespace

std::map<std::string, FtrackVersionRecord> ReadVersionRecords(const std::vector<json>& pages) {
    EntityIndex index;
    for (const json& page : pages) index.Add(QueryData(page));
    std::map<std::string, FtrackVersionRecord> records;
    for (const json& page : pages)
        for (const json& element : QueryData(page)) {
            const json& version = index.Resolve(element);
            FtrackVersionRecord record;
            record.id = JsonStringMember(version, "id");
            if (!IsFtrackId(record.id)) continue;
            record.version = IntegerMember(version, "version", 0);
            const json asset = index.MemberObject(version, "asset");
            record.asset_name = JsonStringMember(asset, "name");
            const json parent = index.MemberObject(asset, "parent");
            record.parent_id = JsonStringMember(parent, "id");
            record.parent_name = JsonStringMember(parent, "name");
            record.project_id = JsonStringMember(parent, "project_id");
            record.parent_type = JsonStringMember(index.MemberObject(parent, "object_type"), "name");
            const json grandparent = index.MemberObject(parent, "parent");
            record.grandparent_id = JsonStringMember(grandparent, "id");
            record.grandparent_name = JsonStringMember(grandparent, "name");
            record.grandparent_type = JsonStringMember(index.MemberObject(grandparent, "object_type"), "name");
            const json task = index.MemberObject(version, "task");
            record.task_id = JsonStringMember(task, "id");
            record.task_name = JsonStringMember(task, "name");
            const json status = index.MemberObject(version, "status");
            record.status_id = JsonStringMember(status, "id");
            record.status_name = JsonStringMember(status, "name");
            for (const json& component : index.MemberObjects(version, "components")) {
                FtrackComponent read{JsonStringMember(component, "id"), JsonStringMember(component, "name"),
                                     JsonStringMember(component, "file_type"), JsonStringMember(component, "system_type"),
                                     IntegerMember(component, "size", -1), {}};
                if (read.size < 0) read.size = -1;
                for (const json& place : index.MemberObjects(component, "component_locations"))
                    read.locations.push_back({JsonStringMember(index.MemberObject(place, "location"), "name"),
                                              JsonStringMember(place, "resource_identifier")});
                record.components.push_back(std::move(read));
            }
            records[record.id] = std::move(record);
        }
    return records;
}

const FtrackComponent* ReviewComponentOf(const FtrackVersionRecord& record) {
    const auto on_server = [](const FtrackComponent& component) {
        return IsFtrackId(component.id) && std::any_of(component.locations.begin(), component.locations.end(),
                                                       [](const FtrackComponentLocation& place) { return place.location_name == "ftrack.server"; });
    };
    const std::pair<const char*, bool> wanted[] = {
        {"ftrackreview-mp4", false}, {"ftrackreview-mp4_", true}, {"ftrackreview-webm", false}, {"ftrackreview-image", false}};
    for (const auto& [name, prefix] : wanted)
        for (const FtrackComponent& component : record.components)
            if ((prefix ? component.name.rfind(name, 0) == 0 : component.name == name) && on_server(component)) return &component;
    return nullptr;
}

std::string ComponentMediaPath(const FtrackVersionRecord& record, const std::map<std::string, std::string>& field_map,
                               int32_t first_frame) {
    const std::string main = FieldMapValue(field_map, "component", "main");
    const std::string location = FieldMapValue(field_map, "location", "");
    const std::string prefix = FieldMapValue(field_map, "location_prefix", "");
    std::vector<const FtrackComponent*> candidates;
    for (const FtrackComponent& component : record.components)
        if (component.name == main) candidates.push_back(&component);
    for (const FtrackComponent& component : record.components)
        if (component.name != main && component.name.rfind("ftrackreview", 0) != 0 && component.name != "thumbnail")
            candidates.push_back(&component);
    static const std::set<std::string> kSiteLocations = {"ftrack.server", "ftrack.review", "ftrack.origin", "ftrack.connect"};
    for (const FtrackComponent* component : candidates)
        for (const FtrackComponentLocation& place : component->locations) {
            if (place.resource_identifier.empty()) continue;
            if (location.empty() ? kSiteLocations.count(place.location_name) != 0 : place.location_name != location) continue;
            std::string path = place.resource_identifier;
            const bool absolute = path.front() == '/' || path.front() == '\\' ||
                                  (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':');
            if (!absolute) {
                // Relative to nothing known: it would resolve against the player's own working folder.
                if (prefix.empty()) return {};
                path = prefix + (prefix.back() == '/' || prefix.back() == '\\' ? "" : "/") + path;
            }
            const bool sequence = component->system_type == "sequence" || path.find_first_of("%#") != std::string::npos;
            return sequence ? FirstFrameFileName(path, first_frame) : path;
        }
    return {};
}

std::string FirstFrameFileName(std::string pattern, int32_t first_frame) {
    const std::size_t range = pattern.rfind(" [");
    if (pattern.size() >= 2 && range != std::string::npos && pattern.back() == ']') {
        if (first_frame < 0) {
            const long start = std::strtol(pattern.c_str() + range + 2, nullptr, 10);
            first_frame = start >= 0 && start <= INT32_MAX ? static_cast<int32_t>(start) : -1;
        }
        pattern.resize(range);
    }
    if (first_frame < 0) return pattern;
    const auto padded = [first_frame](std::size_t width) {
        std::string digits = std::to_string(first_frame);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return digits.substr(0, 31);
    };
    if (const std::size_t percent = pattern.rfind('%'); percent != std::string::npos) {
        std::size_t end = percent + 1;
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end]))) ++end;
        const std::string digits = pattern.substr(percent + 1, end - percent - 1);
        if (end < pattern.size() && pattern[end] == 'd' && digits.size() <= 2 && (digits.empty() || std::stoi(digits) < 16))
            return pattern.substr(0, percent) + padded(digits.empty() ? 0 : std::stoul(digits)) + pattern.substr(end + 1);
    }
    if (const std::size_t last = pattern.rfind('#'); last != std::string::npos) {
        std::size_t first = last;
        while (first > 0 && pattern[first - 1] == '#') --first;
        return pattern.substr(0, first) + padded(last - first + 1) + pattern.substr(last + 1);
    }
    return pattern;
}

std::string FtrackVersionLabel(const std::string& asset_name, int64_t version) {
    if (version <= 0) return asset_name;
    char label[32];
    std::snprintf(label, sizeof label, "v%03lld", static_cast<long long>(version));
    return asset_name.empty() ? label : asset_name + "_" + label;
}

struct FtrackConnector::Upload {
    std::string component_id;
    std::string location_id;  // of the ComponentLocation that puts it on the server
    std::string stem;
    std::string extension;
    std::string bytes;
    std::string content_type;
};

bool IsFtrackId(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) || c == '-'; });
}

bool IsSafeQueryText(const std::string& text) {
    return !text.empty() && text.size() <= 256 &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 32 || c == '"' || c == '\\'; });
}

int32_t NextPageOffset(const json& page) {
    if (!page.is_object() || !page.contains("metadata") || !page["metadata"].is_object()) return -1;
    const json& next = page["metadata"].value("next", json());
    if (!next.is_object() || !next.contains("offset")) return -1;
    const json& offset = next["offset"];
    if (offset.is_null()) return -1;
    if (offset.is_number_unsigned()) return offset.get<uint64_t>() <= INT32_MAX ? static_cast<int32_t>(offset.get<uint64_t>()) : -2;
    if (offset.is_number_integer()) {
        const int64_t value = offset.get<int64_t>();
        return value >= 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : -2;
    }
    return -2;
}

TrackerError FtrackErrorOfReply(const HttpResponse& response, const std::string& what) {
    const int32_t status = response.status;
    if (status == 0) return TrackerErrorFromHttpStatus(response, what);
    const json body = json::parse(response.body, nullptr, false);
    const std::string name = body.is_object() && body.value("exception", json()).is_string()
                                 ? SafeExceptionName(body["exception"].get<std::string>())
                                 : "";
    const std::string code = JsonStringMember(body, "error_code");
    if (status == 429 || (name.empty() && status >= 300)) return TrackerErrorFromHttpStatus(response, what);
    const std::string message = what + ": HTTP " + std::to_string(status) + (name.empty() ? "" : ", " + name);
    const auto has = [&name](const char* word) { return name.find(word) != std::string::npos; };
    // Any authentication refusal signs out, whatever status carries it.
    if (status == 401 || name == "InvalidCredentialsError" || code.rfind("api_credentials", 0) == 0 || has("Authentication"))
        return {"auth_failed", message};
    if (status == 403 || has("Permission") || has("Forbidden") || has("AccessDenied")) return {"forbidden", message};
    if (status == 404 || has("NotFound") || has("NoResultFound")) return {"not_found", message};
    if (has("Timeout") || has("Operational") || has("Unavailable") || has("Deadlock") || has("Connection"))
        return {"server_error", message};
    if (!name.empty()) return {"bad_request", message};
    return FtrackUnexpected(what);
}

std::unique_ptr<FtrackConnector> MakeFtrackConnector(const TrackerSiteConfig& site, const std::string& api_key,
                                                     std::function<void(const std::string&)> log, std::string* error) {
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site, StripApiSuffix(site.base_url), error);
    if (!transport) return nullptr;
    return std::make_unique<FtrackConnector>(site, api_key, std::move(transport), std::move(log));
}

FtrackConnector::FtrackConnector(TrackerSiteConfig site, std::string api_key, std::shared_ptr<ITransport> transport,
                                 std::function<void(const std::string&)> log)
    : site_(std::move(site)), api_key_(std::move(api_key)), transport_(std::move(transport)), log_(std::move(log)),
      site_url_(StripApiSuffix(site_.base_url)) {}

void FtrackConnector::Abort() {
    if (transport_) transport_->Abort();
}

TrackerError FtrackConnector::Scrub(TrackerError error) const {
    error.message = MaskSecretValues(RedactForLog(error.message), {api_key_});
    return error;
}

TrackerResult<json> FtrackConnector::CallApi(const json& operations) {
    if (Cancelled()) return FtrackCancelled();
    if (!transport_) return TrackerError{"network", "ftrack: no transport"};
    const std::string label = DescribeOperations(operations);
    const HttpResponse response = SendAndLog(transport_.get(), ApiRequest(operations, site_.user, api_key_),
                                             site_url_ + "/api" + (label.empty() ? "" : " [" + label + "]"), log_, {api_key_}, cancel);
    const std::string what = "ftrack " + label;
    std::optional<TrackerError> error;
    json answer;
    if (response.status < 200 || response.status > 299) error = FtrackErrorOfReply(response, what);
    else {
        answer = json::parse(response.body, nullptr, false);
        if (answer.is_object() && answer.contains("exception")) error = FtrackErrorOfReply(response, what);
        else if (!answer.is_array() || answer.size() != operations.size()) error = FtrackUnexpected(what);
    }
    if (error) {
        if (error->kind == "auth_failed") user_id_.clear();
        return Scrub(*error);
    }
    return answer;
}

TrackerResult<json> FtrackConnector::CallWithRetry(const json& operations) {
    for (int attempt = 1;; ++attempt) {
        TrackerResult<json> answer = CallApi(operations);
        const TrackerError* error = ErrorOf(answer);
        const int wait = error == nullptr ? -1 : RetryDelayMs(*error, attempt);
        if (wait < 0) return answer;
        if (!WaitUnlessCancelled(wait, [this] { return Cancelled(); })) return FtrackCancelled();
    }
}

TrackerResult<std::vector<json>> FtrackConnector::QueryAll(const std::string& expression) {
    std::vector<json> pages;
    int32_t offset = 0;
    for (int32_t page = 1;; ++page) {
        const TrackerResult<json> answer =
            CallWithRetry(json::array({Query(expression + " offset " + std::to_string(offset) + " limit 500")}));
        if (const TrackerError* error = ErrorOf(answer)) return *error;
        pages.push_back(std::get<json>(answer)[0]);
        const int32_t next = NextPageOffset(pages.back());
        if (next == -2) return FtrackUnexpected(DescribeOperations(json::array({Query(expression)})) + " (its next page offset)");
        if (next <= offset) return pages;
        if (page == kFtrackLastPage) {
            // The rows read are kept; the cut is said, never silent.
            const std::string cut = "ftrack: the query stopped after " + std::to_string(kFtrackLastPage) + " pages; later records are not listed";
            if (log_) log_(cut);
            NoteCut(cut);
            return pages;
        }
        offset = next;
    }
}

TrackerResult<std::string> FtrackConnector::SignIn() {
    user_id_.clear();
    user_name_.clear();
    server_location_id_.clear();
    statuses_loaded_ = false;
    if (!ParseHttpUrl(site_url_).ok) return TrackerError{"config", "ftrack: the site URL is not an http:// or https:// URL"};
    if (site_.user.empty() || api_key_.empty()) return TrackerError{"auth_failed", "ftrack: no API user or no API key for this site"};
    if (!IsSafeQueryText(site_.user)) return TrackerError{"config", "ftrack: the API user's name has a quote"};
    const TrackerResult<json> answer = CallWithRetry(json::array(
        {Query("select id, username, first_name, last_name from User where username is " + Quoted(site_.user))}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    const json& records = QueryData(std::get<json>(answer)[0]);
    if (records.empty() || !records[0].is_object()) return TrackerError{"auth_failed", "ftrack: the API user is not known on this site"};
    const json& user = records[0];
    const std::string first = JsonStringMember(user, "first_name");
    const std::string last = JsonStringMember(user, "last_name");
    std::string display = first.empty() ? last : last.empty() ? first : first + " " + last;
    if (display.empty()) display = JsonStringMember(user, "username");
    if (!IsFtrackId(JsonStringMember(user, "id"))) return FtrackUnexpected("the user query");
    user_id_ = JsonStringMember(user, "id");
    user_name_ = display;
    return display;
}

TrackerResult<bool> FtrackConnector::LoadStatuses() {
    if (statuses_loaded_) return true;
    const TrackerResult<json> answer = CallWithRetry(json::array({Query("select id, name from Status")}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    status_names_.clear();
    statuses_.clear();
    for (const json& record : QueryData(std::get<json>(answer)[0])) {
        const std::string id = JsonStringMember(record, "id");
        if (!IsFtrackId(id)) continue;
        const std::string name = JsonStringMember(record, "name");
        status_names_[id] = name;
        statuses_.push_back({name, name, id});
    }
    statuses_loaded_ = true;
    return true;
}

TrackerResult<std::vector<TrackerStatus>> FtrackConnector::ListStatuses() {
    if (user_id_.empty()) return FtrackNotConnected();
    const TrackerResult<bool> loaded = LoadStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    return statuses_;
}

TrackerResult<std::string> FtrackConnector::FindStatus(const std::string& wanted) {
    const TrackerResult<bool> loaded = LoadStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    const std::string id = MatchStatusName(wanted, site_.status_map, status_names_);
    if (id.empty()) return TrackerError{"bad_request", "ftrack: no status '" + wanted + "' on this site"};
    return id;
}

TrackerResult<std::vector<TrackerProject>> FtrackConnector::ListProjects() {
    if (user_id_.empty()) return FtrackNotConnected();
    const TrackerResult<std::vector<json>> pages =
        QueryAll("select id, name, full_name from Project where status is \"active\" order by full_name");
    if (const TrackerError* error = ErrorOf(pages)) return *error;
    std::vector<TrackerProject> projects;
    for (const json& page : std::get<std::vector<json>>(pages))
        for (const json& record : QueryData(page)) {
            const std::string id = JsonStringMember(record, "id");
            const std::string full_name = JsonStringMember(record, "full_name");
            if (IsFtrackId(id)) projects.push_back({id, full_name.empty() ? JsonStringMember(record, "name") : full_name});
        }
    return projects;
}

TrackerResult<std::vector<TrackerPlaylist>> FtrackConnector::ListPlaylists(const std::string& project_id) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(project_id)) return TrackerError{"bad_request", "ftrack: not a project id"};
    std::vector<TrackerPlaylist> playlists;
    for (const std::string& expression :
         {"select id, name, created_at from ReviewSession where project_id is " + Quoted(project_id) + " order by created_at descending",
          "select id, name, date from AssetVersionList where project_id is " + Quoted(project_id) + " order by date descending"}) {
        const TrackerResult<std::vector<json>> pages = QueryAll(expression);
        if (const TrackerError* error = ErrorOf(pages)) return *error;
        for (const json& page : std::get<std::vector<json>>(pages))
            for (const json& record : QueryData(page)) {
                const std::string id = JsonStringMember(record, "id");
                std::string updated = DateText(record, "created_at");
                if (updated.empty()) updated = DateText(record, "date");
                if (IsFtrackId(id)) playlists.push_back({id, JsonStringMember(record, "name"), updated});
            }
    }
    return playlists;
}

TrackerResult<std::vector<TrackerItem>> FtrackConnector::GetPlaylistItems(const std::string& playlist_id) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(playlist_id)) return TrackerError{"bad_request", "ftrack: not a playlist id"};
    const TrackerResult<json> kind = CallWithRetry(json::array(
        {Query("select id, name, project_id from ReviewSession where id is " + Quoted(playlist_id)),
         Query("select id, name, project_id from AssetVersionList where id is " + Quoted(playlist_id))}));
    if (const TrackerError* error = ErrorOf(kind)) return *error;
    const bool session = !QueryData(std::get<json>(kind)[0]).empty();
    if (!session && QueryData(std::get<json>(kind)[1]).empty())
        return TrackerError{"not_found", "ftrack: no review session or list with this id"};
    const TrackerResult<std::vector<json>> objects =
        session ? QueryAll("select version_id, sort_order from ReviewSessionObject where review_session_id is " +
                           Quoted(playlist_id) + " order by sort_order")
                : QueryAll("select entity_id from ListObject where list_id is " + Quoted(playlist_id));
    if (const TrackerError* error = ErrorOf(objects)) return *error;
    std::vector<std::string> ids;
    for (const json& page : std::get<std::vector<json>>(objects))
        for (const json& record : QueryData(page))
            if (const std::string id = JsonStringMember(record, session ? "version_id" : "entity_id"); IsFtrackId(id))
                ids.push_back(id);
    return ReadVersionItems(ids);
}

TrackerResult<std::vector<TrackerItem>> FtrackConnector::OpenVersionLink(const std::vector<std::string>& ids) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (ids.empty()) return TrackerError{"bad_request", "ftrack: no version to open"};
    for (const std::string& id : ids)
        if (!IsFtrackId(id)) return TrackerError{"bad_request", "ftrack: not a version id"};
    return ReadVersionItems(ids);
}

// The versions with their asset, shot, task, status and components, 50 to a
// query, then the frame range, rate and colour space from the custom
// attributes of their contexts; one row per distinct version, first place kept.
TrackerResult<std::vector<TrackerItem>> FtrackConnector::ReadVersionItems(const std::vector<std::string>& ids) {
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    for (const std::string& id : ids)
        if (seen.insert(id).second) distinct.push_back(id);
    std::vector<json> pages;
    for (std::size_t start = 0; start < distinct.size(); start += kVersionBatch) {
        const std::vector<std::string> batch(distinct.begin() + static_cast<std::ptrdiff_t>(start),
                                             distinct.begin() + static_cast<std::ptrdiff_t>(std::min(distinct.size(), start + kVersionBatch)));
        const TrackerResult<std::vector<json>> read = QueryAll(std::string(kVersionFields) + " from AssetVersion where id in " + InList(batch));
        if (const TrackerError* error = ErrorOf(read)) return *error;
        pages.insert(pages.end(), std::get<std::vector<json>>(read).begin(), std::get<std::vector<json>>(read).end());
    }
    const std::map<std::string, FtrackVersionRecord> records = ReadVersionRecords(pages);
    std::vector<std::string> contexts;
    for (const std::string& id : distinct) {
        const auto record = records.find(id);
        if (record == records.end()) continue;
        for (const std::string* context : {&record->second.parent_id, &record->second.grandparent_id, &record->second.project_id})
            if (IsFtrackId(*context) && std::find(contexts.begin(), contexts.end(), *context) == contexts.end())
                contexts.push_back(*context);
    }
    const std::vector<std::string> keys = CustomAttributeKeys(site_.field_map);
    AttributeValues values;
    for (std::size_t start = 0; !keys.empty() && start < contexts.size(); start += kVersionBatch) {
        const std::vector<std::string> batch(contexts.begin() + static_cast<std::ptrdiff_t>(start),
                                             contexts.begin() + static_cast<std::ptrdiff_t>(std::min(contexts.size(), start + kVersionBatch)));
        const TrackerResult<std::vector<json>> read = QueryAll(
            "select key, value, entity_id from ContextCustomAttributeValue where entity_id in " + InList(batch) + " and key in " + InList(keys));
        if (const TrackerError* error = ErrorOf(read)) return *error;
        values.Read(std::get<std::vector<json>>(read));
    }
    std::vector<TrackerItem> items;
    for (const std::string& id : distinct)
        if (const auto record = records.find(id); record != records.end())
            items.push_back(VersionItem(record->second, values, site_.field_map, site_url_));
    return items;
}

std::string FtrackConnector::NoteAuthorId(const TrackerNote& note) {
    if (note.author_email.empty() && note.author_name.empty()) return user_id_;
    const std::string key = note.author_email + "\n" + note.author_name;
    if (const auto known = author_ids_.find(key); known != author_ids_.end())
        return known->second.empty() ? user_id_ : known->second;
    std::vector<std::string> expressions;
    if (note.author_email.find('@') != std::string::npos && IsSafeQueryText(note.author_email))
        expressions.push_back("select id from User where email is " + Quoted(note.author_email) + " and is_active is true");
    if (const std::size_t blank = note.author_name.find(' '); blank != std::string::npos && IsSafeQueryText(note.author_name))
        expressions.push_back("select id from User where first_name is " + Quoted(note.author_name.substr(0, blank)) +
                              " and last_name is " + Quoted(note.author_name.substr(blank + 1)) + " and is_active is true");
    std::string id;
    for (const std::string& expression : expressions) {
        const TrackerResult<json> answer = CallWithRetry(json::array({Query(expression)}));
        if (const TrackerError* error = ErrorOf(answer)) {
            if (log_) log_("ftrack: the users could not be read (" + error->kind + "): the API user stays the note's author");
            break;
        }
        const json& users = QueryData(std::get<json>(answer)[0]);
        if (users.size() == 1 && IsFtrackId(JsonStringMember(users[0], "id"))) id = JsonStringMember(users[0], "id");
        if (!id.empty()) break;
    }
    author_ids_[key] = id;
    return id.empty() ? user_id_ : id;
}

TrackerResult<std::vector<FtrackConnector::Upload>> FtrackConnector::ReadUploads(const TrackerNote& note, bool placeholders) {
    std::vector<Upload> uploads;
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        Upload upload;
        if (!ReadWholeFileBytes(attachment.file, upload.bytes))
            return TrackerError{"bad_request", "ftrack: cannot read the image of frame " + std::to_string(attachment.frame)};
        const std::string number = std::to_string(uploads.size() + 1);
        upload.component_id = placeholders ? "<component " + number + ">" : NewFtrackId();
        upload.location_id = placeholders ? "<component location " + number + ">" : NewFtrackId();
        const std::string name =
            attachment.is_attachment && !attachment.file_name.empty() ? attachment.file_name : "f" + std::to_string(attachment.frame) + ".png";
        const std::size_t dot = name.rfind('.');
        upload.stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        upload.extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
        upload.content_type = attachment.is_attachment && !attachment.content_type.empty() ? attachment.content_type : "image/png";
        uploads.push_back(std::move(upload));
    }
    return uploads;
}

TrackerResult<std::string> FtrackConnector::ServerLocationId() {
    if (!server_location_id_.empty()) return server_location_id_;
    const TrackerResult<json> answer =
        CallWithRetry(json::array({Query("select id, name from Location where name is \"ftrack.server\"")}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    const json& records = QueryData(std::get<json>(answer)[0]);
    if (records.empty() || !IsFtrackId(JsonStringMember(records[0], "id")))
        return TrackerError{"bad_response", "ftrack: the site has no ftrack.server location"};
    server_location_id_ = JsonStringMember(records[0], "id");
    return server_location_id_;
}

TrackerResult<std::string> FtrackConnector::ComponentMediaUrl(const std::string& component_id) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(component_id)) return TrackerError{"bad_request", "ftrack: not a component id"};
    const TrackerResult<std::string> location = ServerLocationId();
    if (const TrackerError* error = ErrorOf(location)) return *error;
    const TrackerResult<json> answer = CallWithRetry(json::array({Query(
        "select url from ComponentLocation where component_id is " + Quoted(component_id) + " and location_id is " +
        Quoted(std::get<std::string>(location)))}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    const json& records = QueryData(std::get<json>(answer)[0]);
    std::string url;
    if (!records.empty() && records[0].is_object() && records[0].contains("url"))
        url = records[0]["url"].is_string() ? records[0]["url"].get<std::string>() : JsonStringMember(records[0]["url"], "value");
    if (url.empty()) return TrackerError{"not_found", "ftrack: the component is not on the server"};
    return url;
}

std::shared_ptr<ITransport> FtrackConnector::TransportForHost(const std::string& origin) {
    std::shared_ptr<ITransport>& transport = upload_transports_[origin];
    if (!transport) transport = MakeSiteTransport(site_, origin, nullptr, true);
    if (!transport) upload_transports_.erase(origin);
    return transport;
}

// Where the pictures are put on the server, the Note and its links to them,
// and, last, the version's status, in one batch: the site carries out a batch
// as a whole, so a status never changes without its note.
TrackerResult<json> FtrackConnector::NoteBatch(const TrackerNote& note, const std::string& note_id,
                                               const std::vector<Upload>& uploads, const std::string& location_id) {
    std::string status_id;
    if (note.status) {
        const TrackerResult<std::string> found = FindStatus(*note.status);
        if (const TrackerError* error = ErrorOf(found)) return *error;
        status_id = std::get<std::string>(found);
    }
    json batch = json::array();
    for (const Upload& upload : uploads)
        batch.push_back(EntityOperation("create", "ComponentLocation", {upload.location_id},
                                        {{"id", upload.location_id},
                                         {"component_id", upload.component_id},
                                         {"location_id", location_id},
                                         {"resource_identifier", upload.component_id}}));
    batch.push_back(EntityOperation("create", "Note", {note_id},
                                    {{"id", note_id},
                                     {"content", note.text},
                                     {"parent_id", note.version_id},
                                     {"parent_type", "AssetVersion"},
                                     {"user_id", NoteAuthorId(note)}}));
    for (const Upload& upload : uploads)
        batch.push_back(EntityOperation("create", "NoteComponent", {upload.component_id, note_id},
                                        {{"component_id", upload.component_id}, {"note_id", note_id}}));
    if (!status_id.empty())
        batch.push_back(EntityOperation("update", "AssetVersion", {note.version_id}, {{"status_id", status_id}}));
    return batch;
}

json FileComponentBatch(const std::vector<FtrackConnector::Upload>& uploads);

TrackerResult<bool> FtrackConnector::PutToStorage(const json& target, const Upload& upload) {
    const std::string url = JsonStringMember(target, "url");
    const std::size_t scheme_end = url.find("://");
    const std::size_t path_start = scheme_end == std::string::npos ? std::string::npos : url.find('/', scheme_end + 3);
    const std::string origin = url.substr(0, path_start);
    const HttpUrl parsed = ParseHttpUrl(origin);
    if (url.empty() || scheme_end == std::string::npos || !parsed.ok || !parsed.path.empty())
        return FtrackUnexpected("get_upload_metadata");
    if (parsed.scheme != "https" && !(parsed.scheme == "http" && ParseHttpUrl(site_url_).scheme == "http"))
        return TrackerError{"bad_response", "ftrack: the upload URL is not https"};
    HttpRequest put;
    put.method = "PUT";
    put.url = path_start == std::string::npos ? "/" : url.substr(path_start);
    put.body = upload.bytes;
    put.content_type = "application/octet-stream";
    if (target.contains("headers") && target["headers"].is_object())
        for (const auto& [name, value] : target["headers"].items()) {
            if (!value.is_string()) continue;
            if (!IsHeaderToken(name) || !IsSafeHeaderValue(value.get<std::string>()))
                return FtrackUnexpected("get_upload_metadata (a header that cannot be sent)");
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower == "content-length") continue;
            if (lower == "content-type") put.content_type = value.get<std::string>();
            else put.headers.emplace_back(name, value.get<std::string>());
        }
    if (Cancelled()) return FtrackCancelled();
    std::shared_ptr<ITransport>& transport = upload_transports_[origin];
    std::string error;
    if (!transport) transport = MakeSiteTransport(site_, origin, &error, true);
    if (!transport) {
        upload_transports_.erase(origin);
        return TrackerError{"config", "ftrack: no transport to the upload host (" + error + ")"};
    }
    // The signed path and query never reach the log.
    const HttpResponse response = SendAndLog(transport.get(), put, origin + "/<signed upload URL>", log_, {api_key_}, cancel);
    if (response.status < 200 || response.status > 299) return Scrub(TrackerErrorFromHttpStatus(response, "ftrack upload PUT"));
    return true;
}

TrackerResult<std::string> FtrackConnector::PublishNote(const TrackerNote& note) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(note.version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    TrackerResult<std::vector<Upload>> uploads = ReadUploads(note, false);
    if (const TrackerError* error = ErrorOf(uploads)) return *error;
    const std::vector<Upload>& files = std::get<std::vector<Upload>>(uploads);
    if (note.status) {
        const TrackerResult<std::string> found = FindStatus(*note.status);  // an unknown status creates nothing
        if (const TrackerError* error = ErrorOf(found)) return *error;
    }
    std::string location_id;
    if (!files.empty()) {
        const TrackerResult<std::string> location = ServerLocationId();
        if (const TrackerError* error = ErrorOf(location)) return *error;
        location_id = std::get<std::string>(location);
        const TrackerResult<json> created = CallApi(FileComponentBatch(files));
        if (const TrackerError* error = ErrorOf(created)) return *error;
    }
    // Components of a publish that did not finish are deleted again.
    const auto fail = [&](const TrackerError& error) -> TrackerError {
        if (files.empty()) return error;
        json deletes = json::array();
        for (const Upload& upload : files)
            deletes.push_back({{"action", "delete"}, {"entity_type", "FileComponent"}, {"entity_key", {upload.component_id}}});
        // The clean-up runs even when the publish was cancelled.
        const std::atomic<bool>* job_cancel = std::exchange(cancel, nullptr);
        const bool cleaned = std::holds_alternative<json>(CallApi(deletes));
        cancel = job_cancel;
        return {error.kind, error.message + (cleaned ? "; its uploaded files were deleted" : "; its uploaded files could not be deleted")};
    };
    for (const Upload& upload : files) {
        const TrackerResult<json> target = CallApi(json::array({{{"action", "get_upload_metadata"},
                                                                 {"component_id", upload.component_id},
                                                                 {"file_name", upload.stem + upload.extension},
                                                                 {"file_size", upload.bytes.size()},
                                                                 {"checksum", Md5Base64(upload.bytes)}}}));
        if (const TrackerError* error = ErrorOf(target)) return fail(*error);
        const TrackerResult<bool> put = PutToStorage(std::get<json>(target)[0], upload);
        if (const TrackerError* error = ErrorOf(put)) return fail(*error);
    }
    const std::string note_id = NewFtrackId();
    const TrackerResult<json> batch = NoteBatch(note, note_id, files, location_id);
    if (const TrackerError* error = ErrorOf(batch)) return fail(*error);
    const TrackerResult<json> answer = CallApi(std::get<json>(batch));
    if (const TrackerError* error = ErrorOf(answer)) return fail(WithMayExistHint(*error));
    return note_id;
}

TrackerResult<bool> FtrackConnector::SetStatus(const std::string& version_id, const std::string& status) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    const TrackerResult<std::string> status_id = FindStatus(status);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    const TrackerResult<json> answer = CallApi(
        json::array({EntityOperation("update", "AssetVersion", {version_id}, {{"status_id", std::get<std::string>(status_id)}})}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    return true;
}

json FileComponentBatch(const std::vector<FtrackConnector::Upload>& uploads) {
    json batch = json::array();
    for (const FtrackConnector::Upload& upload : uploads)
        batch.push_back(EntityOperation("create", "FileComponent", {upload.component_id},
                                        {{"id", upload.component_id},
                                         {"name", upload.stem},
                                         {"file_type", upload.extension},
                                         {"size", upload.bytes.size()},
                                         {"system_type", "file"}}));
    return batch;
}

TrackerResult<std::vector<std::string>> FtrackConnector::DryRunPublish(const TrackerNote& note) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(note.version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    const TrackerResult<std::vector<Upload>> uploads = ReadUploads(note, true);
    if (const TrackerError* error = ErrorOf(uploads)) return *error;
    const std::vector<Upload>& files = std::get<std::vector<Upload>>(uploads);
    std::vector<std::string> texts;
    std::string location_id;
    if (!files.empty()) {
        const TrackerResult<std::string> location = ServerLocationId();
        if (const TrackerError* error = ErrorOf(location)) return *error;
        location_id = std::get<std::string>(location);
        texts.push_back(DescribeTrackerRequest(ApiRequest(FileComponentBatch(files), site_.user, api_key_)));
        for (const Upload& upload : files) {
            texts.push_back(DescribeTrackerRequest(ApiRequest(json::array({{{"action", "get_upload_metadata"},
                                                                            {"component_id", upload.component_id},
                                                                            {"file_name", upload.stem + upload.extension},
                                                                            {"file_size", upload.bytes.size()},
                                                                            {"checksum", Md5Base64(upload.bytes)}}}),
                                                              site_.user, api_key_)));
            texts.push_back("PUT <signed upload URL>: " + upload.stem + upload.extension + ", " + upload.content_type + ", " +
                            std::to_string(upload.bytes.size()) + " bytes\n");
        }
    }
    const TrackerResult<json> batch = NoteBatch(note, kNewNoteId, files, location_id);
    if (const TrackerError* error = ErrorOf(batch)) return *error;
    texts.push_back(DescribeTrackerRequest(ApiRequest(std::get<json>(batch), site_.user, api_key_)));
    return texts;
}

TrackerResult<std::vector<std::string>> FtrackConnector::DryRunStatus(const std::string& version_id, const std::string& status) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(version_id)) return TrackerError{"bad_request", "ftrack: not an AssetVersion id"};
    const TrackerResult<std::string> status_id = FindStatus(status);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    const json batch =
        json::array({EntityOperation("update", "AssetVersion", {version_id}, {{"status_id", std::get<std::string>(status_id)}})});
    return std::vector<std::string>{DescribeTrackerRequest(ApiRequest(batch, site_.user, api_key_))};
}

TrackerResult<int64_t> FtrackConnector::Download(const std::string& url, const std::function<void()>& restart,
                                                 const std::function<bool(const char*, std::size_t)>& on_body) {
    const std::string prefix = site_url_ + kComponentReference;
    if (url.rfind(prefix, 0) != 0 || url.size() == prefix.size())
        return TrackerError{"bad_request", "this row's media is not served by its tracker"};
    const std::string component_id = url.substr(prefix.size(), url.find('&', prefix.size()) - prefix.size());
    if (!std::all_of(component_id.begin(), component_id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
        return TrackerError{"bad_request", "ftrack: not a component reference"};
    const TrackerResult<std::string> signed_url = ComponentMediaUrl(component_id);
    if (const TrackerError* error = ErrorOf(signed_url)) return *error;
    const std::string& address = std::get<std::string>(signed_url);
    const std::size_t target_start = address.rfind("https://", 0) == 0 ? address.find_first_of("/?", 8) : std::string::npos;
    const HttpUrl media = ParseHttpUrl(address.substr(0, target_start));
    if (address.rfind("https://", 0) != 0 || !media.ok)
        return TrackerError{"config", "ftrack: the media's signed URL is not an https:// URL"};
    // The signed URL alone grants access: no key of the site goes with it.
    const std::shared_ptr<ITransport> transport = TransportForHost(media.Origin());
    if (!transport) return TrackerError{"config", "ftrack: no transport to the media host " + SiteKeyOfUrl(address)};
    if (Cancelled()) return FtrackCancelled();
    HttpRequest request;
    request.url = target_start == std::string::npos ? "/" : address.substr(target_start);
    if (request.url.front() == '?') request.url.insert(0, "/");
    request.content_type.clear();
    request.total_timeout_s = kMediaDownloadSeconds;
    int64_t received = 0;
    request.on_chunk = [&](const char* data, std::size_t size) {
        received += static_cast<int64_t>(size);
        return received <= kLargestTrackerPreview && on_body(data, size);
    };
    restart();
    const std::string label = SiteKeyOfUrl(address) + " (signed media URL)";
    const HttpResponse response = SendAndLog(transport.get(), request, "https://" + label, log_, {api_key_}, cancel);
    if (received > kLargestTrackerPreview) return TrackerError{"bad_response", "the preview is larger than 2 GB: not kept in this version"};
    if (Cancelled()) return FtrackCancelled();
    if (response.status < 200 || response.status > 299) return Scrub(TrackerErrorFromHttpStatus(response, "GET " + label));
    return received;
}
