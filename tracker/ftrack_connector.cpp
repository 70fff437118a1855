#include "tracker/ftrack_connector.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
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

namespace {

using nlohmann::json;

constexpr int32_t kFtrackLastPage = 200;
constexpr std::size_t kVersionBatch = 50;
constexpr const char* kNewNoteId = "<new note id>";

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

}  // namespace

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
    if (offset.is_number_unsigned()) return offset.get<uint64_t>() <= INT32_MAX ? static_cast<int32_t>(offset.get<uint64_t>()) : -1;
    if (offset.is_number_integer()) {
        const int64_t value = offset.get<int64_t>();
        return value >= 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : -1;
    }
    return -1;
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
                                             site_url_ + "/api" + (label.empty() ? "" : " [" + label + "]"), log_, {api_key_});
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
        if (next <= offset) return pages;
        if (page == kFtrackLastPage) {
            // The rows read are kept; the cut is said, never silent.
            if (log_) log_("ftrack: the query stopped after " + std::to_string(kFtrackLastPage) + " pages; later records are not listed");
            return pages;
        }
        offset = next;
    }
}

TrackerResult<std::string> FtrackConnector::SignIn() {
    user_id_.clear();
    user_name_.clear();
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
    std::set<std::string> seen;
    for (const json& page : std::get<std::vector<json>>(objects))
        for (const json& record : QueryData(page)) {
            const std::string id = JsonStringMember(record, session ? "version_id" : "entity_id");
            if (IsFtrackId(id) && seen.insert(id).second) ids.push_back(id);
        }
    std::map<std::string, json> versions;
    for (std::size_t start = 0; start < ids.size(); start += kVersionBatch) {
        std::string in;
        for (std::size_t i = start; i < std::min(ids.size(), start + kVersionBatch); ++i)
            in += (in.empty() ? "" : ", ") + Quoted(ids[i]);
        const TrackerResult<std::vector<json>> pages =
            QueryAll("select id, version, asset.name, asset.parent.id, asset.parent.name, task.id, task.name, status.name "
                     "from AssetVersion where id in (" + in + ")");
        if (const TrackerError* error = ErrorOf(pages)) return *error;
        for (const json& page : std::get<std::vector<json>>(pages))
            for (const json& record : QueryData(page))
                if (IsFtrackId(JsonStringMember(record, "id"))) versions[JsonStringMember(record, "id")] = record;
    }
    std::vector<TrackerItem> items;
    for (const std::string& id : ids) {
        const auto found = versions.find(id);
        if (found == versions.end()) continue;  // not a version, or not visible to the API user
        const json& record = found->second;
        const json asset = record.value("asset", json::object());
        const json parent = asset.is_object() ? asset.value("parent", json::object()) : json::object();
        const json task = record.value("task", json::object());
        TrackerItem item;
        item.shot_id = JsonStringMember(parent, "id");
        item.shot_name = JsonStringMember(parent, "name");
        item.task_id = JsonStringMember(task, "id");
        item.task = JsonStringMember(task, "name");
        item.version_id = id;
        const json number = record.value("version", json());
        const std::string asset_name = JsonStringMember(asset, "name");
        item.version_name = number.is_number_integer() && number.get<int64_t>() >= 0 && number.get<int64_t>() < 1000000
                                ? asset_name + " v" + std::to_string(number.get<int64_t>())
                                : asset_name;
        item.status = JsonStringMember(record.value("status", json::object()), "name");
        items.push_back(std::move(item));
    }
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
    const TrackerResult<json> answer = CallWithRetry(json::array({Query("select id from Location where name is \"ftrack.server\"")}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    const json& records = QueryData(std::get<json>(answer)[0]);
    if (records.empty() || !IsFtrackId(JsonStringMember(records[0], "id")))
        return TrackerError{"config", "ftrack: the site has no ftrack.server location"};
    return JsonStringMember(records[0], "id");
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
    const HttpResponse response = SendAndLog(transport.get(), put, origin + "/<signed upload URL>", log_, {api_key_});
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

TrackerResult<int64_t> FtrackConnector::Download(const std::string&, const std::function<void()>&,
                                                 const std::function<bool(const char*, std::size_t)>&) {
    return TrackerError{"not_implemented", "ftrack: component media is not downloaded in this version"};
}
