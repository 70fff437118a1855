// The connector's dealings with its site other than publishing: signing in
// as the API user, the statuses, projects, review sessions and lists, the
// versions a link names, and a preview fetched through the signed URL the
// site gives for it.
#include "tracker/ftrack_connector.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/ftrack_connector_parts.h"
#include "tracker/kitsu_connector.h"  // MatchStatusName
#include "tracker/request_helpers.h"
#include "tracker/tracker_media_cache.h"  // kLargestTrackerPreview

using namespace ftrack_connector_parts;

namespace {

using nlohmann::json;

// Dates come either as plain text or as an object holding the text, and both give the same string.
// A missing key gives an empty string, which lets ListPlaylists try another key.
std::string DateText(const json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return "";
    const json& value = record[key];
    if (value.is_string()) return value.get<std::string>();
    return JsonStringMember(value, "value");  // {"__type__": "datetime", "value": ...}
}

}  // namespace

// Gives null when no transport can be made, with the error pointer handed to MakeSiteTransport.
// The transport is built for the same stripped URL that the constructor stores as site_url_.
std::unique_ptr<FtrackConnector> MakeFtrackConnector(const TrackerSiteConfig& site, const std::string& api_key,
                                                     std::function<void(const std::string&)> log, std::string* error) {
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site, StripApiSuffix(site.base_url), error);
    if (!transport) return nullptr;
    return std::make_unique<FtrackConnector>(site, api_key, std::move(transport), std::move(log));
}

// site_url_ is computed from the member site_, since the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so site_ has to be declared before
// site_url_.
FtrackConnector::FtrackConnector(TrackerSiteConfig site, std::string api_key, std::shared_ptr<ITransport> transport,
                                 std::function<void(const std::string&)> log)
    : site_(std::move(site)),
      api_key_(std::move(api_key)),
      transport_(std::move(transport)),
      log_(std::move(log)),
      site_url_(StripApiSuffix(site_.base_url)) {}

void FtrackConnector::Abort() {
    if (transport_) transport_->Abort();
}

// Looks up the configured user on the site and keeps the id. A non-empty user_id_ is what
// ListStatuses, ListProjects, the playlist calls and ComponentMediaUrl take as being connected.
TrackerResult<std::string> FtrackConnector::SignIn() {
    // What an earlier sign-in learned is dropped first, so a failure below leaves the connector
    // not connected. The cached server location and the statuses are forgotten too, and are asked
    // for again when next needed.
    user_id_.clear();
    user_name_.clear();
    server_location_id_.clear();
    statuses_loaded_ = false;
    if (!ParseHttpUrl(site_url_).ok)
        return TrackerError{"config", "ftrack: the site URL is not an http:// or https:// URL"};
    if (site_.user.empty() || api_key_.empty())
        return TrackerError{"auth_failed", "ftrack: no API user or no API key for this site"};
    // The name is placed inside a quoted string of the query, so text that could end that string
    // is refused.
    if (!IsSafeQueryText(site_.user)) return TrackerError{"config", "ftrack: the API user's name has a quote"};
    const TrackerResult<json> answer = CallWithRetry(json::array(
        {Query("select id, username, first_name, last_name from User where username is " + Quoted(site_.user))}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    // The answer holds one entry for each query sent, in the same order, so the single query's
    // result is at index 0.
    const json& records = QueryData(std::get<json>(answer)[0]);
    if (records.empty() || !records[0].is_object())
        return TrackerError{"auth_failed", "ftrack: the API user is not known on this site"};
    const json& user = records[0];
    const std::string first = JsonStringMember(user, "first_name");
    const std::string last = JsonStringMember(user, "last_name");
    // With both names the result is "first last", with one of them just that one, and with neither
    // the username.
    std::string display = first.empty() ? last : last.empty() ? first : first + " " + last;
    if (display.empty()) display = JsonStringMember(user, "username");
    // The id is checked before either member is set, so user_id_ and user_name_ are filled
    // together or not at all.
    if (!IsFtrackId(JsonStringMember(user, "id"))) return FtrackUnexpected("the user query");
    user_id_ = JsonStringMember(user, "id");
    user_name_ = display;
    return display;
}

// Fills both the map from id to name, used by FindStatus, and the list that ListStatuses returns.
// Later calls return at once until SignIn clears the flag.
TrackerResult<bool> FtrackConnector::LoadStatuses() {
    if (statuses_loaded_) return true;
    const TrackerResult<json> answer = CallWithRetry(json::array({Query("select id, name from Status")}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    // The old entries are cleared after the answer has arrived without error. The flag is set at
    // the end, so a failed load is tried again on the next call.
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

// Matches the wanted name against the loaded statuses with the help of the site's own status map.
// An empty id means no match and becomes an error, so a caller that gets a value has a real id.
TrackerResult<std::string> FtrackConnector::FindStatus(const std::string& wanted) {
    const TrackerResult<bool> loaded = LoadStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    const std::string id = MatchStatusName(wanted, site_.status_map, status_names_);
    if (id.empty()) return TrackerError{"bad_request", "ftrack: no status '" + wanted + "' on this site"};
    return id;
}

// Asks for active projects, sorted by full name. Records without a valid id are left out, and a
// project with no full name is shown under its short one.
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
            if (IsFtrackId(id))
                projects.push_back({id, full_name.empty() ? JsonStringMember(record, "name") : full_name});
        }
    return projects;
}

// A playlist here is either a review session or a version list. Sessions come first and lists
// after them, each newest first; the two groups are not merged by date. If the second query fails,
// the sessions already read are not returned.
TrackerResult<std::vector<TrackerPlaylist>> FtrackConnector::ListPlaylists(const std::string& project_id) {
    if (user_id_.empty()) return FtrackNotConnected();
    // The id becomes part of the query text, so it is checked before the expressions are built.
    if (!IsFtrackId(project_id)) return TrackerError{"bad_request", "ftrack: not a project id"};
    std::vector<TrackerPlaylist> playlists;
    for (const std::string& expression : {"select id, name, created_at from ReviewSession where project_id is " +
                                              Quoted(project_id) + " order by created_at descending",
                                          "select id, name, date from AssetVersionList where project_id is " +
                                              Quoted(project_id) + " order by date descending"}) {
        const TrackerResult<std::vector<json>> pages = QueryAll(expression);
        if (const TrackerError* error = ErrorOf(pages)) return *error;
        for (const json& page : std::get<std::vector<json>>(pages))
            for (const json& record : QueryData(page)) {
                const std::string id = JsonStringMember(record, "id");
                std::string updated = DateText(record, "created_at");
                // The session query selects created_at and the list query selects date, so at most
                // one of them is expected in a record.
                if (updated.empty()) updated = DateText(record, "date");
                if (IsFtrackId(id)) playlists.push_back({id, JsonStringMember(record, "name"), updated});
            }
    }
    return playlists;
}

// The id alone does not tell a review session from a list, so both are asked for in one call. The
// kind found decides which table gives the versions.
TrackerResult<std::vector<TrackerItem>> FtrackConnector::GetPlaylistItems(const std::string& playlist_id) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(playlist_id)) return TrackerError{"bad_request", "ftrack: not a playlist id"};
    const TrackerResult<json> kind = CallWithRetry(
        json::array({Query("select id, name, project_id from ReviewSession where id is " + Quoted(playlist_id)),
                     Query("select id, name, project_id from AssetVersionList where id is " + Quoted(playlist_id))}));
    if (const TrackerError* error = ErrorOf(kind)) return *error;
    // Index 0 is the session query and index 1 the list query, as sent above; swapping the queries
    // would swap the meaning. An id found in both is treated as a session.
    const bool session = !QueryData(std::get<json>(kind)[0]).empty();
    if (!session && QueryData(std::get<json>(kind)[1]).empty())
        return TrackerError{"not_found", "ftrack: no review session or list with this id"};
    // Session objects are sorted by sort_order. The list query names no order, so its versions
    // come as the site returns them.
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

// An empty link is an error here, and one invalid id refuses the whole link before anything is
// requested.
TrackerResult<std::vector<TrackerItem>> FtrackConnector::OpenVersionLink(const std::vector<std::string>& ids) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (ids.empty()) return TrackerError{"bad_request", "ftrack: no version to open"};
    for (const std::string& id : ids)
        if (!IsFtrackId(id)) return TrackerError{"bad_request", "ftrack: not a version id"};
    return ReadVersionItems(ids);
}

// Finds the id of the location named "ftrack.server" and keeps it until the next SignIn, so
// several downloads cost one lookup. Failures are not kept, and the next call asks again.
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

// Asks where the component is stored on the server location and returns that address. It is not
// cached, so each download gets the address anew.
TrackerResult<std::string> FtrackConnector::ComponentMediaUrl(const std::string& component_id) {
    if (user_id_.empty()) return FtrackNotConnected();
    if (!IsFtrackId(component_id)) return TrackerError{"bad_request", "ftrack: not a component id"};
    const TrackerResult<std::string> location = ServerLocationId();
    if (const TrackerError* error = ErrorOf(location)) return *error;
    const TrackerResult<json> answer = CallWithRetry(
        json::array({Query("select url from ComponentLocation where component_id is " + Quoted(component_id) +
                           " and location_id is " + Quoted(std::get<std::string>(location)))}));
    if (const TrackerError* error = ErrorOf(answer)) return *error;
    const json& records = QueryData(std::get<json>(answer)[0]);
    std::string url;
    // The url may be plain text or an object with a "value", as with dates. No record and an empty
    // url are both reported as the component not being on the server.
    if (!records.empty() && records[0].is_object() && records[0].contains("url"))
        url = records[0]["url"].is_string() ? records[0]["url"].get<std::string>()
                                            : JsonStringMember(records[0]["url"], "value");
    if (url.empty()) return TrackerError{"not_found", "ftrack: the component is not on the server"};
    return url;
}

// Keeps one transport for each origin, so repeated downloads from the same media host share it.
// They are separate from transport_, which talks to the site itself.
std::shared_ptr<ITransport> FtrackConnector::TransportForHost(const std::string& origin) {
    std::shared_ptr<ITransport>& transport = upload_transports_[origin];
    if (!transport) transport = MakeSiteTransport(site_, origin, nullptr, true);
    if (!transport) upload_transports_.erase(origin);
    return transport;
}

// The url is not fetched directly. It is a reference made of the site's URL and a component id,
// which is exchanged for a signed address that is then downloaded piece by piece through on_body.
// The result is the number of bytes received.
TrackerResult<int64_t> FtrackConnector::Download(const std::string& url, const std::function<void()>& restart,
                                                 const std::function<bool(const char*, std::size_t)>& on_body) {
    const std::string prefix = site_url_ + kComponentReference;
    // The reference must start with this site's own prefix and have something after it, so a row
    // from another tracker is refused before any request.
    if (url.rfind(prefix, 0) != 0 || url.size() == prefix.size())
        return TrackerError{"bad_request", "this row's media is not served by its tracker"};
    // The id runs up to the next "&". Without one, find gives npos, and the very large count makes
    // substr take the rest of the text.
    const std::string component_id = url.substr(prefix.size(), url.find('&', prefix.size()) - prefix.size());
    if (!std::all_of(component_id.begin(), component_id.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
        return TrackerError{"bad_request", "ftrack: not a component reference"};
    const TrackerResult<std::string> signed_url = ComponentMediaUrl(component_id);
    if (const TrackerError* error = ErrorOf(signed_url)) return *error;
    const std::string& address = std::get<std::string>(signed_url);
    const std::size_t target_start =
        address.rfind("https://", 0) == 0 ? address.find_first_of("/?", 8) : std::string::npos;
    const HttpUrl media = ParseHttpUrl(address.substr(0, target_start));
    // An address with another scheme was parsed whole above and is refused here, before a
    // transport is made for it.
    if (address.rfind("https://", 0) != 0 || !media.ok)
        return TrackerError{"config", "ftrack: the media's signed URL is not an https:// URL"};
    // The signed URL alone grants access: no key of the site goes with it.
    const std::shared_ptr<ITransport> transport = TransportForHost(media.Origin());
    if (!transport) return TrackerError{"config", "ftrack: no transport to the media host " + SiteKeyOfUrl(address)};
    // Finding the signed address took one or more calls, so a cancel made meanwhile is honoured
    // before the download starts and before restart() is called.
    if (Cancelled()) return FtrackCancelled();
    HttpRequest request;
    // front() below needs a non-empty text: the target is "/" or starts with the "/" or "?" that
    // was found. A bare query such as "?sig=1" becomes "/?sig=1".
    request.url = target_start == std::string::npos ? "/" : address.substr(target_start);
    if (request.url.front() == '?') request.url.insert(0, "/");
    request.content_type.clear();
    request.total_timeout_s = kMediaDownloadSeconds;
    int64_t received = 0;
    // The size is counted before the piece is passed on, so the piece that crosses the limit does
    // not reach on_body. Returning false asks the transport to stop, for the limit as well as for
    // a receiver that refuses the data.
    request.on_chunk = [&](const char* data, std::size_t size) {
        received += static_cast<int64_t>(size);
        return received <= kLargestTrackerPreview && on_body(data, size);
    };
    // Called right before the request is sent, so the receiver can begin empty. The errors
    // returned above leave it untouched.
    restart();
    // The log and the error text get this label in place of the full address, whose query can
    // carry the signature that grants access.
    const std::string label = SiteKeyOfUrl(address) + " (signed media URL)";
    const HttpResponse response = SendAndLog(transport.get(), request, "https://" + label, log_, {api_key_}, cancel);
    // The limit is checked before cancellation and status, because a transfer stopped by on_chunk
    // could otherwise be reported as some other failure. A preview of exactly the limit is still
    // accepted.
    if (received > kLargestTrackerPreview)
        return TrackerError{"bad_response", "the preview is larger than 2 GB: not kept in this version"};
    // A cancelled transfer may have no proper status, so it is reported as cancelled before the
    // status is judged.
    if (Cancelled()) return FtrackCancelled();
    // Any 2xx status counts as success. The error text goes through Scrub before it is returned to
    // the caller.
    if (response.status < 200 || response.status > 299)
        return Scrub(TrackerErrorFromHttpStatus(response, "GET " + label));
    return received;
}
