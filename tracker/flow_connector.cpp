// The connector's session with its site: the script's token asked for,
// renewed before it runs out and once after a 401, calls retried and
// searches read page by page up to a bound that is said; and what it lists
// for the chooser: projects, playlists and the version statuses.
#include "tracker/flow_connector.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/flow_connector_parts.h"
#include "tracker/kitsu_connector.h"  // MakeBearerGetRequest
#include "tracker/request_helpers.h"

using namespace flow_connector_parts;

namespace {

using nlohmann::json;

constexpr int32_t kLastPage = 200;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::unique_ptr<FlowConnector> MakeFlowConnector(const TrackerSiteConfig& site, const std::string& script_key,
                                                 std::function<void(const std::string&)> log, std::string* error) {
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site, FlowSiteRoot(site.base_url), error);
    if (!transport) return nullptr;
    return std::make_unique<FlowConnector>(site, script_key, std::move(transport), std::move(log));
}

FlowConnector::FlowConnector(TrackerSiteConfig site, std::string script_key, std::shared_ptr<ITransport> transport,
                             std::function<void(const std::string&)> log)
    : site_(std::move(site)),
      script_key_(std::move(script_key)),
      transport_(std::move(transport)),
      log_(std::move(log)),
      site_root_(FlowSiteRoot(site_.base_url)),
      fields_(ReadFlowFieldMap(site_.field_map)) {}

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
    return SendAndLog(transport_.get(), request, site_root_ + request.url, log_,
                      {script_key_, access_token_, refresh_token_}, cancel);
}

TrackerResult<std::string> FlowConnector::SignIn() {
    ForgetTokens();
    if (!ParseHttpUrl(site_root_).ok)
        return TrackerError{"config", "Flow: the site URL is not an http:// or https:// URL"};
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
        return TrackerError{
            "auth_failed",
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
    return MaskError(
        TrackerErrorFromHttpStatus(response, request.method + " " + request.url.substr(0, request.url.find('?'))));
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

TrackerResult<std::vector<json>> FlowConnector::SearchAll(const std::function<HttpRequest(int32_t)>& page_request) {
    std::vector<json> all;
    for (int32_t page = 1; page <= kLastPage; ++page) {
        const TrackerResult<std::string> body = CallWithRetry(page_request(page));
        if (const TrackerError* error = ErrorOf(body)) return *error;
        TrackerResult<std::vector<json>> records = RecordList(std::get<std::string>(body), "a search");
        if (const TrackerError* error = ErrorOf(records)) return *error;
        std::vector<json>& found = std::get<std::vector<json>>(records);
        const bool last = found.size() < static_cast<std::size_t>(kPageSize);
        all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        if (last) return all;
    }
    // The rows read are kept; the cut is said, never silent.
    const std::string cut = "Flow: the search stopped after " + std::to_string(kLastPage) + " pages of " +
                            std::to_string(kPageSize) + " records; later records are not listed";
    if (log_) log_(cut);
    NoteCut(cut);
    return all;
}

TrackerResult<std::vector<TrackerProject>> FlowConnector::ListProjects() {
    const TrackerResult<std::vector<json>> records = SearchAll([this](int32_t page) {
        return SearchRequest(
            "projects",
            json::array({json::array({"archived", "is", false}), json::array({"is_template", "is", false})}), {"name"},
            "name", page, access_token_);
    });
    if (const TrackerError* error = ErrorOf(records)) return *error;
    std::vector<TrackerProject> projects;
    for (const json& record : std::get<std::vector<json>>(records))
        projects.push_back({RecordId(record), AttributeText(record, "name")});
    return projects;
}

TrackerResult<std::vector<TrackerPlaylist>> FlowConnector::ListPlaylists(const std::string& project_id) {
    if (!IsFlowIdText(project_id)) return TrackerError{"bad_request", "Flow: not a project id"};
    const TrackerResult<std::vector<json>> records = SearchAll([&](int32_t page) {
        return SearchRequest("playlists",
                             json::array({json::array({"project", "is", EntityLink("Project", project_id)})}),
                             {"code", "updated_at"}, "-updated_at", page, access_token_);
    });
    if (const TrackerError* error = ErrorOf(records)) return *error;
    std::vector<TrackerPlaylist> playlists;
    for (const json& record : std::get<std::vector<json>>(records))
        playlists.push_back({RecordId(record), AttributeText(record, "code"), AttributeText(record, "updated_at")});
    return playlists;
}

TrackerResult<std::vector<TrackerStatus>> FlowConnector::ListStatuses() {
    if (!IsFlowFieldName(fields_.status))
        return TrackerError{"config", "Flow: the status field's name is not a field name"};
    const TrackerResult<std::string> body = CallWithRetry(
        MakeBearerGetRequest(std::string(kApi) + "/schema/versions/fields/" + fields_.status, access_token_));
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

std::shared_ptr<ITransport> FlowConnector::TransportForHost(const std::string& origin) {
    if (const auto known = upload_transports_.find(origin); known != upload_transports_.end()) return known->second;
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site_, origin, nullptr, true);
    if (transport) upload_transports_[origin] = transport;
    return transport;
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
        HttpResponse answer =
            SendAndLog(transport_.get(), request, log_text, log_, {script_key_, access_token_, refresh_token_}, cancel);
        if (answer.status != 401 || attempt == 2) return answer;
        const TrackerResult<bool> renewed = RenewOrForget();
        if (const TrackerError* error = ErrorOf(renewed)) return *error;
    }
}
