#include "tracker/flow_connector.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/kitsu_connector.h"  // MakeBearerGetRequest
#include "tracker/request_helpers.h"
#include "tracker/tracker_dry_run.h"
#include "tracker/tracker_media_cache.h"  // kLargestTrackerPreview

namespace {

using nlohmann::json;

constexpr const char* kApi = "/api/v1.1";
constexpr int32_t kPageSize = 500;
constexpr int32_t kLastPage = 200;
constexpr const char* kTokenPlaceholder = "<access token>";

TrackerError FlowCancelled() { return {"cancelled", "Flow: canceled"}; }
TrackerError FlowUnexpected(const std::string& what) { return {"bad_response", "Flow: unexpected answer to " + what}; }
json ParseFlow(const std::string& body) { return json::parse(body, nullptr, false); }

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string EntityPath(const std::string& entity) { return std::string(kApi) + "/entity/" + entity; }

std::string FieldsQuery(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        if (!joined.empty()) joined += ",";
        joined += name;
    }
    return joined.empty() ? std::string() : "fields=" + FlowPercentEncode(joined);
}

std::string ReadPath(const std::string& entity, const std::string& id, const std::vector<std::string>& names) {
    const std::string query = FieldsQuery(names);
    return EntityPath(entity) + "/" + id + (query.empty() ? "" : "?" + query);
}

HttpRequest SearchRequest(const std::string& entity, const json& filters, const std::vector<std::string>& names,
                          const std::string& sort, int32_t page, const std::string& token) {
    std::string query = FieldsQuery(names);
    if (!sort.empty()) query += (query.empty() ? "" : "&") + std::string("sort=") + FlowPercentEncode(sort);
    query += (query.empty() ? "" : "&") + std::string("page%5Bsize%5D=") + std::to_string(kPageSize) +
             "&page%5Bnumber%5D=" + std::to_string(page);
    HttpRequest request = MakeBearerGetRequest(EntityPath(entity) + "/_search?" + query, token);
    request.method = "POST";
    request.content_type = "application/vnd+shotgun.api3_array+json";
    request.body = JsonText(json{{"filters", filters}});
    return request;
}

HttpRequest JsonBodyRequest(const std::string& method, const std::string& path, const json& body, const std::string& token) {
    HttpRequest request = MakeBearerGetRequest(path, token);
    request.method = method;
    request.body = JsonText(body);
    return request;
}

std::string FlowIdOf(const json& value) {
    if (value.is_string()) return IsFlowIdText(value.get<std::string>()) ? value.get<std::string>() : std::string();
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer()) return value.get<int64_t>() >= 0 ? std::to_string(value.get<int64_t>()) : std::string();
    return "";
}

std::string RecordId(const json& record) { return record.is_object() ? FlowIdOf(record.value("id", json())) : ""; }

const json& Attribute(const json& record, const std::string& name) {
    static const json null_value;
    if (name.empty() || !record.is_object()) return null_value;
    const auto attributes = record.find("attributes");
    if (attributes == record.end() || !attributes->is_object()) return null_value;
    const auto found = attributes->find(name);
    return found == attributes->end() ? null_value : *found;
}

std::string AttributeText(const json& record, const std::string& name) {
    const json& value = Attribute(record, name);
    return value.is_string() ? value.get<std::string>() : std::string();
}

json Link(const json& record, const std::string& name) {
    if (name.empty() || !record.is_object()) return nullptr;
    const auto relationships = record.find("relationships");
    if (relationships != record.end() && relationships->is_object()) {
        const auto found = relationships->find(name);
        if (found != relationships->end() && found->is_object() && found->contains("data")) return (*found)["data"];
    }
    const json& attribute = Attribute(record, name);
    return attribute.is_object() && attribute.contains("id") ? attribute : json(nullptr);
}

TrackerResult<std::vector<json>> RecordList(const std::string& body, const std::string& what) {
    const json parsed = ParseFlow(body);
    if (!parsed.is_object() || !parsed.contains("data") || !parsed["data"].is_array()) return FlowUnexpected(what);
    std::vector<json> records;
    for (const json& element : parsed["data"])
        if (!RecordId(element).empty()) records.push_back(element);
    return records;
}

TrackerResult<json> OneRecord(const std::string& body, const std::string& what) {
    const json parsed = ParseFlow(body);
    if (!parsed.is_object() || !parsed.contains("data") || RecordId(parsed["data"]).empty()) return FlowUnexpected(what);
    return parsed["data"];
}

json EntityLink(const std::string& type, const std::string& id) {
    return json{{"id", std::strtoll(id.c_str(), nullptr, 10)}, {"type", type}};
}

double FlowFps(const json& value) {
    if (value.is_number()) {
        const double fps = value.get<double>();
        return std::isfinite(fps) && fps > 0 && fps < 1000 ? fps : 0;
    }
    if (!value.is_string()) return 0;
    const std::string text = value.get<std::string>();
    char* end = nullptr;
    const double fps = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(fps) && fps > 0 && fps < 1000 ? fps : 0;
}

bool IsStatusCode(const std::string& code) { return IsFlowFieldName(code); }

std::string MapSiteStatus(const std::string& status, const std::map<std::string, std::string>& map) {
    const auto found = map.find(status);
    return found == map.end() ? status : found->second;
}

int64_t NonNegativeSize(const json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= INT64_MAX ? static_cast<int64_t>(value.get<uint64_t>()) : -1;
    if (value.is_number_integer()) return value.get<int64_t>() >= 0 ? value.get<int64_t>() : -1;
    return -1;
}

// The uploaded-movie field of a version: a file uploaded to the site, not a web link.
struct MovieLink {
    bool usable = false;
    std::string url;
    std::string name;
    std::string content_type;
    std::string attachment_id;
    int64_t size = -1;
};

MovieLink ReadMovieLink(const json& value) {
    MovieLink link;
    if (!value.is_object()) return link;
    const std::string type = JsonStringMember(value, "link_type");
    link.url = JsonStringMember(value, "url");
    link.usable = (type.empty() || type == "upload") &&
                  (link.url.rfind("https://", 0) == 0 || link.url.rfind("http://", 0) == 0 || link.url.rfind('/', 0) == 0);
    link.name = JsonStringMember(value, "name");
    link.content_type = JsonStringMember(value, "content_type");
    link.attachment_id = FlowIdOf(value.value("id", json()));
    link.size = NonNegativeSize(value.value("file_size", json()));
    if (link.size < 0) link.size = NonNegativeSize(value.value("size", json()));
    return link;
}

// Where a row names its uploaded movie; the download reads the version id back out of it.
std::string UploadedMovieReference(const std::string& version_id, const std::string& attachment_id) {
    return std::string(kApi) + "/entity/versions/" + version_id + "/uploaded_movie" +
           (IsFlowIdText(attachment_id) ? "/" + attachment_id : std::string());
}

// An absolute URL split into the origin a transport is made for and the target sent to it.
struct AbsoluteUrl {
    bool ok = false;
    HttpUrl url;
    std::string target;
};

AbsoluteUrl SplitAbsoluteUrl(const std::string& text, bool allow_http) {
    AbsoluteUrl split;
    const std::size_t scheme_end = text.find("://");
    if (scheme_end == std::string::npos) return split;
    const std::size_t target_start = text.find_first_of("/?#", scheme_end + 3);
    split.url = ParseHttpUrl(text.substr(0, target_start));
    if (!split.url.ok || (split.url.scheme != "https" && !(allow_http && split.url.scheme == "http"))) return split;
    split.target = target_start == std::string::npos ? "/" : text.substr(target_start);
    split.target = split.target.substr(0, split.target.find('#'));
    if (split.target.empty() || split.target.front() != '/') split.target.insert(0, "/");
    split.ok = true;
    return split;
}

}  // namespace

struct FlowConnector::Version {
    std::string id;
    std::string code;
    std::string entity_type;
    std::string entity_id;
    std::string project_id;
    std::string task_id;
};

// What a publish sends, in order: the note, then the status.
struct FlowConnector::PublishPlan {
    HttpRequest note;
    std::optional<HttpRequest> status;
};

bool IsFlowIdText(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool IsFlowFieldName(const std::string& text) {
    return !text.empty() && text.size() <= 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c < 128 && (std::isalnum(c) || c == '_');
    });
}

std::string FlowPercentEncode(const std::string& text) { return PercentEncodeUnreserved(text); }

std::string FlowSiteRoot(std::string url) {
    const auto trim = [&url] {
        while (!url.empty() && url.back() == '/') url.pop_back();
    };
    trim();
    for (const std::string suffix : {"/api/v1.1", "/api/v1", "/api"})
        if (url.size() >= suffix.size() && url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
            url.resize(url.size() - suffix.size());
            break;
        }
    trim();
    return url;
}

FlowFieldMap ReadFlowFieldMap(const std::map<std::string, std::string>& field_map) {
    FlowFieldMap fields;
    const std::pair<const char*, std::string*> entries[] = {
        {"frames_path", &fields.frames_path}, {"movie_path", &fields.movie_path}, {"first_frame", &fields.first_frame},
        {"last_frame", &fields.last_frame},   {"fps", &fields.fps},               {"status", &fields.status},
        {"task", &fields.task},               {"colorspace", &fields.colorspace}, {"uploaded_movie", &fields.uploaded_movie}};
    for (const auto& [key, field] : entries) {
        const auto found = field_map.find(key);
        if (found == field_map.end()) continue;
        const std::string& value = found->second;
        if (value.empty()) {
            if (std::string(key) != "status") field->clear();
            continue;
        }
        const bool name_like = value.size() <= 128 && std::all_of(value.begin(), value.end(), [](unsigned char c) {
                                   return c < 128 && (std::isalnum(c) || c == '_' || c == '.');
                               });
        if (name_like) *field = value;
    }
    return fields;
}

int32_t FlowInt32(const json& value, int32_t fallback) {
    double number = 0;
    if (value.is_number_unsigned()) number = static_cast<double>(value.get<uint64_t>());
    else if (value.is_number_integer()) number = static_cast<double>(value.get<int64_t>());
    else if (value.is_number_float()) number = std::trunc(value.get<double>());
    else return fallback;
    return std::isfinite(number) && number >= INT32_MIN && number <= INT32_MAX ? static_cast<int32_t>(number) : fallback;
}

std::string FillFramePattern(const std::string& path, int32_t first_frame) {
    if (first_frame < 0) return path;
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(name_start);
    const auto padded = [first_frame](std::size_t width) {
        std::string digits = std::to_string(first_frame);
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return digits.substr(0, 127);
    };
    std::string out;
    bool replaced = false;
    for (std::size_t i = 0; i < name.size();) {
        if (name[i] == '#') {
            std::size_t run = 0;
            while (i + run < name.size() && name[i + run] == '#') ++run;
            out += padded(std::min<std::size_t>(run, 64));
            i += run;
            replaced = true;
            continue;
        }
        if (name[i] == '%') {
            std::size_t j = i + 1;
            const bool zero = j < name.size() && name[j] == '0';
            if (zero) ++j;
            int width = 0;
            std::size_t digits = 0;
            while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])) && width <= 99) {
                width = width * 10 + (name[j] - '0');
                ++j;
                ++digits;
            }
            const bool ends = j < name.size() && name[j] == 'd';
            if (ends && (zero || digits == 0)) {
                out += padded(static_cast<std::size_t>(width));
                i = j + 1;
                replaced = true;
                continue;
            }
        }
        out += name[i++];
    }
    return replaced ? path.substr(0, name_start) + out : path;
}

std::unique_ptr<FlowConnector> MakeFlowConnector(const TrackerSiteConfig& site, const std::string& script_key,
                                                 std::function<void(const std::string&)> log, std::string* error) {
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site, FlowSiteRoot(site.base_url), error);
    if (!transport) return nullptr;
    return std::make_unique<FlowConnector>(site, script_key, std::move(transport), std::move(log));
}

FlowConnector::FlowConnector(TrackerSiteConfig site, std::string script_key, std::shared_ptr<ITransport> transport,
                             std::function<void(const std::string&)> log)
    : site_(std::move(site)), script_key_(std::move(script_key)), transport_(std::move(transport)), log_(std::move(log)),
      site_root_(FlowSiteRoot(site_.base_url)), fields_(ReadFlowFieldMap(site_.field_map)) {}

void FlowConnector::Abort() {
    if (transport_) transport_->Abort();
}

TrackerError FlowConnector::MaskError(TrackerError error) const {
    error.message = MaskSecretValues(RedactForLog(error.message), {script_key_, access_token_, refresh_token_});
    return error;
}

void FlowConnector::ForgetTokens() {
    access_token_.clear();
    refresh_token_.clear();
}

HttpResponse FlowConnector::Send(const HttpRequest& request) {
    return SendAndLog(transport_.get(), request, site_root_ + request.url, log_, {script_key_, access_token_, refresh_token_}, cancel);
}

TrackerResult<std::string> FlowConnector::SignIn() {
    ForgetTokens();
    if (!ParseHttpUrl(site_root_).ok) return TrackerError{"config", "Flow: the site URL is not an http:// or https:// URL"};
    const TrackerResult<bool> token = RequestAccessToken();
    if (const TrackerError* error = ErrorOf(token)) return *error;
    return site_.user;
}

TrackerResult<bool> FlowConnector::RequestAccessToken() {
    if (Cancelled()) return FlowCancelled();
    if (site_.user.empty() || script_key_.empty())
        return TrackerError{"auth_failed", "Flow: no script name or no script key for this site"};
    const bool refreshing = !refresh_token_.empty();
    HttpRequest request;
    request.method = "POST";
    request.url = std::string(kApi) + "/auth/access_token";
    request.content_type = "application/x-www-form-urlencoded";
    request.headers = {{"Accept", "application/json"}};
    request.body = refreshing ? "grant_type=refresh_token&refresh_token=" + FlowPercentEncode(refresh_token_)
                              : "grant_type=client_credentials&client_id=" + FlowPercentEncode(site_.user) +
                                    "&client_secret=" + FlowPercentEncode(script_key_);
    const HttpResponse response = Send(request);
    if (response.status == 0) return MaskError(TrackerErrorFromHttpStatus(response, "POST " + request.url));
    if (refreshing && response.status != 200) {
        // A refused refresh grant falls back to the script's own credentials.
        refresh_token_.clear();
        return RequestAccessToken();
    }
    if (response.status == 400 || response.status == 401 || response.status == 403)
        return TrackerError{"auth_failed",
                            "Flow: this script key does not go with this script name. In Flow, Admin > Scripts: type the "
                            "script's name exactly as it is there, and that script's key (shown once, when the script was made)"};
    if (response.status != 200) return MaskError(TrackerErrorFromHttpStatus(response, "POST " + request.url));
    const json body = ParseFlow(response.body);
    const std::string access = JsonStringMember(body, "access_token");
    if (access.empty()) return FlowUnexpected("the token request");
    access_token_ = access;
    if (const std::string refresh = JsonStringMember(body, "refresh_token"); !refresh.empty()) refresh_token_ = refresh;
    const int64_t expires = body.is_object() ? FlowInt32(body.value("expires_in", json()), 0) : 0;
    token_expiry_ns_ = NowNs() + (expires > 0 ? expires : 600) * 1000000000LL;
    return true;
}

TrackerResult<bool> FlowConnector::RenewOrForget() {
    const TrackerResult<bool> renewed = RequestAccessToken();
    if (const TrackerError* error = ErrorOf(renewed)) {
        if (error->kind == "auth_failed") ForgetTokens();
        return MaskError(*error);
    }
    return true;
}

TrackerResult<HttpResponse> FlowConnector::CallAuthorized(HttpRequest request) {
    if (access_token_.empty()) return TrackerError{"not_connected", "Flow: not connected"};
    if (Cancelled()) return FlowCancelled();
    if (NowNs() + 60 * 1000000000LL >= token_expiry_ns_) {
        const TrackerResult<bool> renewed = RenewOrForget();
        if (const TrackerError* error = ErrorOf(renewed)) return *error;
    }
    const auto set_bearer = [this](HttpRequest& out) {
        for (auto& [name, value] : out.headers)
            if (name == "Authorization") value = "Bearer " + access_token_;
    };
    set_bearer(request);
    HttpResponse response = Send(request);
    if (response.status == 401) {
        const TrackerResult<bool> renewed = RenewOrForget();
        if (const TrackerError* error = ErrorOf(renewed)) return *error;
        if (Cancelled()) return FlowCancelled();
        set_bearer(request);
        response = Send(request);
        if (response.status == 401) ForgetTokens();
    }
    if (response.status >= 200 && response.status <= 299) return response;
    return MaskError(TrackerErrorFromHttpStatus(response, request.method + " " + request.url.substr(0, request.url.find('?'))));
}

TrackerResult<std::string> FlowConnector::CallWithRetry(const HttpRequest& request) {
    for (int attempt = 1;; ++attempt) {
        TrackerResult<HttpResponse> answer = CallAuthorized(request);
        if (auto* response = std::get_if<HttpResponse>(&answer)) return std::move(response->body);
        const TrackerError error = std::get<TrackerError>(answer);
        const int wait = RetryDelayMs(error, attempt);
        if (wait < 0) return error;
        if (!WaitUnlessCancelled(wait, [this] { return Cancelled(); })) return FlowCancelled();
    }
}

TrackerResult<std::vector<std::string>> FlowConnector::SearchAll(const std::function<HttpRequest(int32_t)>& page_request) {
    std::vector<std::string> bodies;
    for (int32_t page = 1; page <= kLastPage; ++page) {
        TrackerResult<std::string> body = CallWithRetry(page_request(page));
        if (const TrackerError* error = ErrorOf(body)) return *error;
        const TrackerResult<std::vector<json>> records = RecordList(std::get<std::string>(body), "a search");
        if (const TrackerError* error = ErrorOf(records)) return *error;
        bodies.push_back(std::move(std::get<std::string>(body)));
        if (std::get<std::vector<json>>(records).size() < static_cast<std::size_t>(kPageSize)) return bodies;
    }
    // The rows read are kept; the cut is said, never silent.
    const std::string cut = "Flow: the search stopped after " + std::to_string(kLastPage) + " pages of " +
                            std::to_string(kPageSize) + " records; later records are not listed";
    if (log_) log_(cut);
    NoteCut(cut);
    return bodies;
}

TrackerResult<std::vector<TrackerProject>> FlowConnector::ListProjects() {
    const TrackerResult<std::vector<std::string>> pages = SearchAll([this](int32_t page) {
        return SearchRequest("projects", json::array({json::array({"archived", "is", false}), json::array({"is_template", "is", false})}),
                             {"name"}, "name", page, access_token_);
    });
    if (const TrackerError* error = ErrorOf(pages)) return *error;
    std::vector<TrackerProject> projects;
    for (const std::string& body : std::get<std::vector<std::string>>(pages)) {
        const TrackerResult<std::vector<json>> records = RecordList(body, "the project list");
        if (const TrackerError* error = ErrorOf(records)) return *error;
        for (const json& record : std::get<std::vector<json>>(records)) projects.push_back({RecordId(record), AttributeText(record, "name")});
    }
    return projects;
}

TrackerResult<std::vector<TrackerPlaylist>> FlowConnector::ListPlaylists(const std::string& project_id) {
    if (!IsFlowIdText(project_id)) return TrackerError{"bad_request", "Flow: not a project id"};
    const TrackerResult<std::vector<std::string>> pages = SearchAll([&](int32_t page) {
        return SearchRequest("playlists", json::array({json::array({"project", "is", EntityLink("Project", project_id)})}),
                             {"code", "updated_at"}, "-updated_at", page, access_token_);
    });
    if (const TrackerError* error = ErrorOf(pages)) return *error;
    std::vector<TrackerPlaylist> playlists;
    for (const std::string& body : std::get<std::vector<std::string>>(pages)) {
        const TrackerResult<std::vector<json>> records = RecordList(body, "the playlist list");
        if (const TrackerError* error = ErrorOf(records)) return *error;
        for (const json& record : std::get<std::vector<json>>(records))
            playlists.push_back({RecordId(record), AttributeText(record, "code"), AttributeText(record, "updated_at")});
    }
    return playlists;
}

TrackerResult<std::vector<TrackerItem>> FlowConnector::GetPlaylistItems(const std::string& playlist_id) {
    if (!IsFlowIdText(playlist_id)) return TrackerError{"bad_request", "Flow: not a playlist id"};
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(ReadPath("playlists", playlist_id, {"code", "project", "versions"}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> playlist = OneRecord(std::get<std::string>(body), "the playlist");
    if (const TrackerError* error = ErrorOf(playlist)) return *error;
    std::vector<std::string> ids;
    const json versions = Link(std::get<json>(playlist), "versions");
    if (versions.is_array())
        for (const json& link : versions)
            if (link.is_object() && !FlowIdOf(link.value("id", json())).empty()) ids.push_back(FlowIdOf(link["id"]));
    const TrackerResult<std::vector<std::string>> sorted = ConnectionVersionIds(playlist_id);
    if (const TrackerError* error = ErrorOf(sorted)) return *error;
    return ReadVersionItems(OrderFlowPlaylistVersions(ids, std::get<std::vector<std::string>>(sorted)));
}

// The playlist's versions as its connections sort them (the order people
// arranged in the playlist). A site that does not let the script read the
// connections gives none, and the playlist's own order stands.
TrackerResult<std::vector<std::string>> FlowConnector::ConnectionVersionIds(const std::string& playlist_id) {
    const TrackerResult<std::vector<std::string>> pages = SearchAll([&](int32_t page) {
        return SearchRequest("playlist_version_connections",
                             json::array({json::array({"playlist", "is", EntityLink("Playlist", playlist_id)})}),
                             {"version", "sg_sort_order"}, "sg_sort_order,id", page, access_token_);
    });
    if (const TrackerError* error = ErrorOf(pages)) {
        if (error->kind == "forbidden") return std::vector<std::string>();
        return *error;
    }
    std::vector<std::string> ids;
    for (const std::string& body : std::get<std::vector<std::string>>(pages)) {
        const TrackerResult<std::vector<json>> records = RecordList(body, "the playlist's versions");
        if (const TrackerError* error = ErrorOf(records)) return *error;
        for (const json& record : std::get<std::vector<json>>(records)) {
            const json version = Link(record, "version");
            if (!version.is_object()) continue;
            std::string id = FlowIdOf(version.value("id", json()));
            if (!id.empty()) ids.push_back(std::move(id));
        }
    }
    return ids;
}

std::vector<std::string> OrderFlowPlaylistVersions(const std::vector<std::string>& playlist_ids,
                                                   const std::vector<std::string>& connection_ids) {
    std::vector<std::string> order;
    std::set<std::string> taken;
    const std::set<std::string> listed(playlist_ids.begin(), playlist_ids.end());
    for (const std::string& id : connection_ids)
        if (listed.count(id) && taken.insert(id).second) order.push_back(id);
    for (const std::string& id : playlist_ids)
        if (taken.insert(id).second) order.push_back(id);
    return order;
}

TrackerResult<std::vector<TrackerItem>> FlowConnector::OpenVersionLink(const std::vector<std::string>& ids) {
    for (const std::string& id : ids)
        if (!IsFlowIdText(id)) return TrackerError{"bad_request", "Flow: not a version id"};
    return ReadVersionItems(ids);
}

// The rows of the versions, in the order of `ids` (a repeated id gives a
// repeated row); a version the script cannot see is left out.
TrackerResult<std::vector<TrackerItem>> FlowConnector::ReadVersionItems(const std::vector<std::string>& ids) {
    std::vector<TrackerItem> items;
    if (ids.empty()) return items;
    const std::vector<std::string> names = {"code",           "entity",          "project",           fields_.task,
                                            fields_.status,   fields_.frames_path, fields_.movie_path, fields_.colorspace,
                                            fields_.first_frame, fields_.last_frame, fields_.fps,       fields_.uploaded_movie};
    std::map<std::string, json> found;
    for (std::size_t start = 0; start < ids.size(); start += kPageSize) {
        json batch = json::array();
        for (std::size_t i = start; i < std::min(ids.size(), start + kPageSize); ++i)
            batch.push_back(std::strtoll(ids[i].c_str(), nullptr, 10));
        const TrackerResult<std::vector<std::string>> pages = SearchAll([&](int32_t page) {
            return SearchRequest("versions", json::array({json::array({"id", "in", batch})}), names, "", page, access_token_);
        });
        if (const TrackerError* error = ErrorOf(pages)) return *error;
        for (const std::string& page : std::get<std::vector<std::string>>(pages)) {
            const TrackerResult<std::vector<json>> records = RecordList(page, "the versions");
            if (const TrackerError* error = ErrorOf(records)) return *error;
            for (const json& record : std::get<std::vector<json>>(records)) found[RecordId(record)] = record;
        }
    }
    for (const std::string& id : ids) {
        const auto record = found.find(id);
        if (record == found.end()) continue;  // deleted, or not visible to the script
        const json& version = record->second;
        TrackerItem item;
        const json entity = Link(version, "entity");
        if (entity.is_object()) {
            item.shot_id = FlowIdOf(entity.value("id", json()));
            item.shot_name = JsonStringMember(entity, "name");
        }
        const json task = Link(version, fields_.task);
        if (task.is_object()) {
            item.task_id = FlowIdOf(task.value("id", json()));
            item.task = JsonStringMember(task, "name");
        }
        item.version_id = id;
        item.version_name = AttributeText(version, "code");
        item.status = AttributeText(version, fields_.status);
        item.first_frame = FlowInt32(Attribute(version, fields_.first_frame), -1);
        item.last_frame = FlowInt32(Attribute(version, fields_.last_frame), -1);
        item.fps = FlowFps(Attribute(version, fields_.fps));
        item.colorspace = AttributeText(version, fields_.colorspace);
        const std::string frames = AttributeText(version, fields_.frames_path);
        item.local_path = frames.empty() ? AttributeText(version, fields_.movie_path) : FillFramePattern(frames, item.first_frame);
        if (const MovieLink movie = ReadMovieLink(Attribute(version, fields_.uploaded_movie)); movie.usable) {
            item.media_url = site_root_ + UploadedMovieReference(id, movie.attachment_id);
            item.media_size = movie.size;
        }
        items.push_back(std::move(item));
    }
    return items;
}

TrackerResult<std::vector<TrackerStatus>> FlowConnector::ListStatuses() {
    if (!IsFlowFieldName(fields_.status)) return TrackerError{"config", "Flow: the status field's name is not a field name"};
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(std::string(kApi) + "/schema/versions/fields/" + fields_.status, access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const json schema = ParseFlow(std::get<std::string>(body));
    const auto property = [&](const char* name) -> json {
        if (!schema.is_object() || !schema.contains("data") || !schema["data"].is_object()) return nullptr;
        const json& properties = schema["data"].value("properties", json());
        if (!properties.is_object() || !properties.contains(name) || !properties[name].is_object()) return nullptr;
        return properties[name].value("value", json());
    };
    const json valid = property("valid_values");
    const json display = property("display_values");
    if (!valid.is_array()) return FlowUnexpected("the status field's schema");
    std::vector<TrackerStatus> statuses;
    for (const json& value : valid) {
        if (!value.is_string() || !IsFlowFieldName(value.get<std::string>())) continue;
        const std::string code = value.get<std::string>();
        const std::string name = JsonStringMember(display, code.c_str());
        statuses.push_back({code, name.empty() ? code : name, code});
    }
    return statuses;
}

std::string FlowConnector::NoteAuthorId(const TrackerNote& note) {
    if (note.author_email.empty() && note.author_name.empty()) return "";
    const std::string key = note.author_email + "\n" + note.author_name;
    if (const auto known = author_ids_.find(key); known != author_ids_.end()) return known->second;
    std::string id;
    for (const auto& [field, value] : {std::pair<std::string, std::string>{"email", note.author_email}, {"name", note.author_name}}) {
        if (value.empty() || (field == "email" && value.find('@') == std::string::npos)) continue;
        const TrackerResult<std::string> body = CallWithRetry(SearchRequest(
            "human_users", json::array({json::array({field, "is", value}), json::array({"sg_status_list", "is", "act"})}),
            {"name"}, "id", 1, access_token_));
        if (const TrackerError* error = ErrorOf(body)) {
            if (log_) log_("Flow: the people could not be read (" + error->kind + "): the script stays the note's author");
            break;
        }
        const TrackerResult<std::vector<json>> people = RecordList(std::get<std::string>(body), "the people");
        if (const auto* list = std::get_if<std::vector<json>>(&people); list != nullptr && list->size() == 1)
            id = RecordId(list->front());
        if (!id.empty()) break;
    }
    author_ids_[key] = id;
    return id;
}

// Everything is read and checked before the first write: a publish that
// cannot finish sends nothing. The note goes first and the status last, so a
// status never changes for a note that did not arrive.
TrackerResult<FlowConnector::PublishPlan> FlowConnector::PlanPublish(const TrackerNote& note, const std::string& token) {
    if (!IsFlowIdText(note.version_id)) return TrackerError{"bad_request", "Flow: the note has no version id"};
    if (!note.task_id.empty() && !IsFlowIdText(note.task_id)) return TrackerError{"bad_request", "Flow: not a task id"};
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::string bytes;
        if (!ReadWholeFileBytes(attachment.file, bytes))
            return TrackerError{"bad_request", "Flow: cannot read the image of frame " + std::to_string(attachment.frame)};
    }
    std::optional<std::string> code;
    if (note.status) {
        code = MapSiteStatus(*note.status, site_.status_map);
        if (!IsStatusCode(*code)) return TrackerError{"bad_request", "Flow: not a status code"};
    }
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(ReadPath("versions", note.version_id, {"code", "entity", "project", fields_.task}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> record = OneRecord(std::get<std::string>(body), "a version");
    if (const TrackerError* error = ErrorOf(record)) return *error;
    const json& version = std::get<json>(record);
    const json project = Link(version, "project");
    const std::string project_id = project.is_object() ? FlowIdOf(project.value("id", json())) : "";
    if (!IsFlowIdText(project_id)) return TrackerError{"bad_response", "Flow: the version has no project"};
    const std::string code_name = AttributeText(version, "code");
    json links = json::array({EntityLink("Version", note.version_id)});
    const json entity = Link(version, "entity");
    if (entity.is_object() && !JsonStringMember(entity, "type").empty() && !FlowIdOf(entity.value("id", json())).empty())
        links.push_back(EntityLink(JsonStringMember(entity, "type"), FlowIdOf(entity["id"])));
    json created = {{"project", EntityLink("Project", project_id)},
                    {"subject", code_name.empty() ? "Dovrane Review" : "Dovrane Review: " + code_name},
                    {"content", note.text},
                    {"note_links", links}};
    const json task = Link(version, fields_.task);
    const std::string task_id = IsFlowIdText(note.task_id) ? note.task_id
                                : task.is_object()         ? FlowIdOf(task.value("id", json()))
                                                           : std::string();
    if (IsFlowIdText(task_id)) created["tasks"] = json::array({EntityLink("Task", task_id)});
    const std::string author = NoteAuthorId(note);
    if (IsFlowIdText(author)) created["user"] = EntityLink("HumanUser", author);
    PublishPlan plan{JsonBodyRequest("POST", EntityPath("notes"), created, token), std::nullopt};
    if (code)
        plan.status = JsonBodyRequest("PUT", EntityPath("versions") + "/" + note.version_id, json{{fields_.status, *code}}, token);
    return plan;
}

TrackerResult<std::string> FlowConnector::PublishNote(const TrackerNote& note) {
    TrackerResult<PublishPlan> plan = PlanPublish(note, access_token_);
    if (const TrackerError* error = ErrorOf(plan)) return *error;
    const TrackerResult<HttpResponse> created = CallAuthorized(std::get<PublishPlan>(plan).note);
    if (const TrackerError* error = ErrorOf(created)) return WithMayExistHint(*error);
    const TrackerResult<json> record = OneRecord(std::get<HttpResponse>(created).body, "the note");
    if (const TrackerError* error = ErrorOf(record)) return *error;
    const std::string note_id = RecordId(std::get<json>(record));
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::string bytes;
        ReadWholeFileBytes(attachment.file, bytes);
        const bool named = attachment.is_attachment && !attachment.file_name.empty();
        const bool typed = attachment.is_attachment && !attachment.content_type.empty();
        const TrackerResult<bool> uploaded =
            UploadFile(note_id, named ? attachment.file_name : "f" + std::to_string(attachment.frame) + ".png", bytes,
                       typed ? attachment.content_type : "image/png");
        if (const TrackerError* error = ErrorOf(uploaded)) {
            // A note without its pictures is taken back, so publishing again makes one whole note.
            // The withdrawal runs even when the publish was cancelled.
            const std::atomic<bool>* job_cancel = std::exchange(cancel, nullptr);
            const TrackerResult<bool> withdrawn = WithdrawNote(note_id);
            cancel = job_cancel;
            const std::string outcome = ErrorOf(withdrawn) == nullptr ? "; the new note was withdrawn, nothing is left on the site"
                                                                      : "; the new note " + note_id + " could not be withdrawn";
            return MaskError({error->kind, error->message + outcome});
        }
    }
    if (const auto& status = std::get<PublishPlan>(plan).status) {
        const TrackerResult<HttpResponse> set = CallAuthorized(*status);
        if (const TrackerError* error = ErrorOf(set))
            return TrackerError{error->kind, error->message + " (the note " + note_id + " was published; its status was not set)"};
    }
    return note_id;
}

// Deletes the note's attachments, in the order the note lists them, then the
// note; done only when every delete went through.
TrackerResult<bool> FlowConnector::WithdrawNote(const std::string& note_id) {
    const TrackerResult<std::string> body = CallWithRetry(MakeBearerGetRequest(
        ReadPath("notes", note_id, {"subject", "content", "note_links", "tasks", "attachments", "project"}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> note = OneRecord(std::get<std::string>(body), "a note");
    if (const TrackerError* error = ErrorOf(note)) return *error;
    std::optional<TrackerError> first_failure;
    const json attachments = Link(std::get<json>(note), "attachments");
    if (attachments.is_array())
        for (const json& attachment : attachments) {
            const std::string id = RecordId(attachment);
            if (id.empty()) continue;
            HttpRequest remove = MakeBearerGetRequest(EntityPath("attachments") + "/" + id, access_token_);
            remove.method = "DELETE";
            const TrackerResult<HttpResponse> removed = CallAuthorized(remove);
            if (const TrackerError* error = ErrorOf(removed); error != nullptr && !first_failure) first_failure = *error;
        }
    HttpRequest remove = MakeBearerGetRequest(EntityPath("notes") + "/" + note_id, access_token_);
    remove.method = "DELETE";
    const TrackerResult<HttpResponse> removed = CallAuthorized(remove);
    if (const TrackerError* error = ErrorOf(removed)) return *error;
    if (first_failure) return *first_failure;
    return true;
}

std::shared_ptr<ITransport> FlowConnector::TransportForHost(const std::string& origin) {
    if (const auto known = upload_transports_.find(origin); known != upload_transports_.end()) return known->second;
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site_, origin, nullptr, true);
    if (transport) upload_transports_[origin] = transport;
    return transport;
}

TrackerResult<bool> FlowConnector::UploadFile(const std::string& note_id, const std::string& name, const std::string& bytes,
                                              const std::string& content_type) {
    const TrackerResult<std::string> ticket_body = CallWithRetry(MakeBearerGetRequest(
        EntityPath("notes") + "/" + note_id + "/_upload?filename=" + FlowPercentEncode(name), access_token_));
    if (const TrackerError* error = ErrorOf(ticket_body)) return *error;
    const json ticket = ParseFlow(std::get<std::string>(ticket_body));
    if (!ticket.is_object() || !ticket.value("data", json()).is_object() || !ticket.value("links", json()).is_object())
        return FlowUnexpected("the upload request");
    json info = ticket["data"];
    std::string upload_url = JsonStringMember(ticket["links"], "upload");
    std::string complete = JsonStringMember(ticket["links"], "complete_upload");
    if (upload_url.empty() || complete.empty()) return FlowUnexpected("the upload request");
    if (info.value("multipart_upload", json(false)) == json(true)) return FlowUnexpected("the upload request (multi-part)");
    if (upload_url.front() == '/') upload_url = site_root_ + upload_url;
    const HttpUrl site_url = ParseHttpUrl(site_root_);
    const AbsoluteUrl split = SplitAbsoluteUrl(upload_url, site_url.scheme == "http");
    if (!split.ok) return TrackerError{"bad_response", "Flow: the upload URL the site gave is not an https URL"};
    const HttpUrl& storage = split.url;
    const std::string& target = split.target;
    const std::string path = target.substr(0, target.find('?'));
    HttpRequest put;
    put.method = "PUT";
    put.url = target;
    put.body = bytes;
    put.content_type = content_type;
    std::string put_answer;
    if (storage.Origin() == site_url.Origin()) {
        put.headers = {{"Authorization", "Bearer " + access_token_}, {"Accept", "application/json"}};
        const TrackerResult<HttpResponse> answer = CallAuthorized(put);
        if (const TrackerError* error = ErrorOf(answer)) return *error;
        put_answer = std::get<HttpResponse>(answer).body;
    } else {
        // Storage gets the bytes and its own signed URL, never the site's token.
        const std::shared_ptr<ITransport> transport = TransportForHost(storage.Origin());
        if (!transport) return TrackerError{"config", "Flow: no transport for the upload host " + storage.host};
        if (Cancelled()) return FlowCancelled();
        const std::string log_url = storage.scheme + "://" + SiteKeyOfUrl(upload_url) + path;
        const HttpResponse answer = SendAndLog(transport.get(), put, log_url, log_, {script_key_, access_token_, refresh_token_}, cancel);
        if (answer.status < 200 || answer.status > 299) return MaskError(TrackerErrorFromHttpStatus(answer, "PUT " + log_url));
        put_answer = answer.body;
    }
    if (complete.rfind(site_root_ + "/", 0) == 0) complete = complete.substr(site_root_.size());
    if (complete.rfind(std::string(kApi) + "/", 0) != 0)
        return TrackerError{"bad_response", "Flow: the upload's completion link is not on the site"};
    const json answered = ParseFlow(put_answer);
    if (answered.is_object() && answered.value("data", json()).is_object())
        if (const std::string id = JsonStringMember(answered["data"], "upload_id"); !id.empty()) info["upload_id"] = id;
    const TrackerResult<HttpResponse> completed = CallAuthorized(
        JsonBodyRequest("POST", complete, json{{"upload_data", {{"display_name", name}}}, {"upload_info", info}}, access_token_));
    if (const TrackerError* error = ErrorOf(completed)) return *error;
    return true;
}

TrackerResult<bool> FlowConnector::SetStatus(const std::string& version_id, const std::string& status) {
    if (!IsFlowIdText(version_id)) return TrackerError{"bad_request", "Flow: not a version id"};
    const std::string code = MapSiteStatus(status, site_.status_map);
    if (!IsStatusCode(code)) return TrackerError{"bad_request", "Flow: not a status code"};
    const TrackerResult<HttpResponse> set =
        CallAuthorized(JsonBodyRequest("PUT", EntityPath("versions") + "/" + version_id, json{{fields_.status, code}}, access_token_));
    if (const TrackerError* error = ErrorOf(set)) return *error;
    return true;
}

TrackerResult<std::vector<std::string>> FlowConnector::DryRunPublish(const TrackerNote& note) {
    const TrackerResult<PublishPlan> plan = PlanPublish(note, kTokenPlaceholder);
    if (const TrackerError* error = ErrorOf(plan)) return *error;
    std::vector<std::string> texts = {DescribeTrackerRequest(std::get<PublishPlan>(plan).note)};
    // Each picture is uploaded to the new note before the status is set.
    for (const TrackerNoteAttachment& attachment : note.attachments) {
        std::string bytes;
        ReadWholeFileBytes(attachment.file, bytes);
        const bool named = attachment.is_attachment && !attachment.file_name.empty();
        const std::string name = named ? attachment.file_name : "f" + std::to_string(attachment.frame) + ".png";
        texts.push_back(DescribeTrackerRequest(MakeBearerGetRequest(
                            EntityPath("notes") + "/<new note id>/_upload?filename=" + FlowPercentEncode(name), kTokenPlaceholder)) +
                        "then PUT " + std::to_string(bytes.size()) + " bytes to the storage URL it gives, and POST its completion\n");
    }
    if (const auto& status = std::get<PublishPlan>(plan).status) texts.push_back(DescribeTrackerRequest(*status));
    return texts;
}

TrackerResult<std::vector<std::string>> FlowConnector::DryRunStatus(const std::string& version_id, const std::string& status) {
    if (!IsFlowIdText(version_id)) return TrackerError{"bad_request", "Flow: not a version id"};
    const std::string code = MapSiteStatus(status, site_.status_map);
    if (!IsStatusCode(code)) return TrackerError{"bad_request", "Flow: not a status code"};
    return std::vector<std::string>{DescribeTrackerRequest(
        JsonBodyRequest("PUT", EntityPath("versions") + "/" + version_id, json{{fields_.status, code}}, kTokenPlaceholder))};
}

TrackerResult<int64_t> FlowConnector::Download(const std::string& url, const std::function<void()>& restart,
                                               const std::function<bool(const char*, std::size_t)>& on_body) {
    const std::string prefix = site_root_ + kApi + "/entity/versions/";
    if (url.rfind(prefix, 0) != 0) return TrackerError{"config", "Flow: the movie is not on this site"};
    const std::string rest = url.substr(prefix.size());
    const std::string version_id = rest.substr(0, rest.find('/'));
    if (!IsFlowIdText(version_id) || url != site_root_ + UploadedMovieReference(version_id, url.substr(url.find_last_of('/') + 1)))
        return TrackerError{"bad_request", "Flow: not an uploaded movie of this site"};
    return DownloadUploadedMovie(version_id, kLargestTrackerPreview, restart, on_body);
}

int64_t FlowConnector::AttachmentSize(const std::string& attachment_id, TrackerError& cancelled) {
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(ReadPath("attachments", attachment_id, {"file_size"}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) {
        if (error->kind == "cancelled") cancelled = *error;
        return -1;
    }
    const json answer = ParseFlow(std::get<std::string>(body));
    return answer.is_object() && answer.contains("data") ? NonNegativeSize(Attribute(answer["data"], "file_size")) : -1;
}

TrackerResult<int64_t> FlowConnector::DownloadUploadedMovie(const std::string& version_id, int64_t limit,
                                                            const std::function<void()>& restart,
                                                            const std::function<bool(const char*, std::size_t)>& on_body) {
    if (!IsFlowIdText(version_id)) return TrackerError{"bad_request", "Flow: not a version id"};
    if (fields_.uploaded_movie.empty())
        return TrackerError{"bad_request", "Flow: the uploaded movie field is turned off for this site (field_map)"};
    const TrackerResult<std::string> body =
        CallWithRetry(MakeBearerGetRequest(ReadPath("versions", version_id, {fields_.uploaded_movie}), access_token_));
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const TrackerResult<json> version = OneRecord(std::get<std::string>(body), "a version");
    if (const TrackerError* error = ErrorOf(version)) return *error;
    const MovieLink movie = ReadMovieLink(Attribute(std::get<json>(version), fields_.uploaded_movie));
    if (!movie.usable) return TrackerError{"not_found", "Flow: this version has no uploaded movie"};
    int64_t size = movie.size;
    if (size < 0 && IsFlowIdText(movie.attachment_id)) {
        TrackerError cancelled;
        size = AttachmentSize(movie.attachment_id, cancelled);
        if (!cancelled.kind.empty()) return cancelled;
    }
    if (size > limit) return TrackerError{"bad_request", "the preview is larger than 2 GB: not downloaded in this version"};

    const HttpUrl site = ParseHttpUrl(site_root_);
    int64_t received = 0;
    HttpRequest request;
    request.content_type.clear();
    request.total_timeout_s = kMediaDownloadSeconds;
    request.on_chunk = [&](const char* data, std::size_t length) {
        received += static_cast<int64_t>(length);
        return received <= limit && on_body(data, length);
    };
    std::string address = movie.url;
    for (int hop = 0; hop < 2; ++hop) {
        if (address.rfind('/', 0) == 0) address = site_root_ + address;
        const AbsoluteUrl split = SplitAbsoluteUrl(address, site.scheme == "http");
        if (!split.ok) return TrackerError{"bad_response", "Flow: the uploaded movie's URL is not an https URL"};
        // The signed query of the URL is a credential: the log names the host alone.
        const std::string log_text = split.url.scheme + "://" + SiteKeyOfUrl(address) + "/(signed movie URL)";
        request.url = split.target;
        request.headers.clear();
        HttpResponse answer;
        if (split.url.Origin() == site.Origin()) {
            const TrackerResult<HttpResponse> fetched = FetchFromSite(request, log_text, restart, received);
            if (const TrackerError* error = ErrorOf(fetched)) return *error;
            answer = std::get<HttpResponse>(fetched);
        } else {
            // Another host gets no token of the site: the signature in the URL is the credential.
            const std::shared_ptr<ITransport> transport = TransportForHost(split.url.Origin());
            if (!transport) return TrackerError{"config", "Flow: no transport for the movie host " + split.url.host};
            if (Cancelled()) return FlowCancelled();
            restart();
            received = 0;
            answer = SendAndLog(transport.get(), request, log_text, log_, {script_key_, access_token_, refresh_token_}, cancel);
        }
        if (received > limit) return TrackerError{"bad_response", "the preview is larger than 2 GB: not kept in this version"};
        if (Cancelled()) return FlowCancelled();
        const std::string location = FindResponseHeader(answer, "Location");
        if (answer.status >= 300 && answer.status <= 399 && !location.empty() && hop == 0) {
            address = location.rfind('/', 0) == 0 ? split.url.Origin() + location : location;
            continue;
        }
        if (answer.status >= 200 && answer.status <= 299) return received;
        return MaskError(TrackerErrorFromHttpStatus(answer, "GET " + log_text));
    }
    return TrackerError{"network", "Flow: the uploaded movie could not be downloaded"};
}

// A GET of the site's own with its bearer token, renewed once after a 401; the
// sink starts afresh before each send. Any answer comes back, redirects included.
TrackerResult<HttpResponse> FlowConnector::FetchFromSite(HttpRequest request, const std::string& log_text,
                                                         const std::function<void()>& restart, int64_t& received) {
    if (access_token_.empty()) return TrackerError{"not_connected", "Flow: not connected"};
    if (NowNs() + 60 * 1000000000LL >= token_expiry_ns_) {
        const TrackerResult<bool> renewed = RenewOrForget();
        if (const TrackerError* error = ErrorOf(renewed)) return *error;
    }
    for (int attempt = 1;; ++attempt) {
        if (Cancelled()) return FlowCancelled();
        restart();
        received = 0;
        request.headers = {{"Authorization", "Bearer " + access_token_}};
        HttpResponse answer = SendAndLog(transport_.get(), request, log_text, log_, {script_key_, access_token_, refresh_token_}, cancel);
        if (answer.status != 401 || attempt == 2) return answer;
        const TrackerResult<bool> renewed = RenewOrForget();
        if (const TrackerError* error = ErrorOf(renewed)) return *error;
    }
}
