/*
 * Signs in to a Kitsu site, turns its playlists and tasks into tracker rows, posts comments and
 * statuses, and downloads previews. JSON reads go through CallWithRetry, which repeats
 * CallAuthorized; that one renews the sign-in after a 401 and sends through Send. Comments and
 * status changes call CallAuthorized directly, so a failed write is not repeated by the retry
 * loop. SignIn has to succeed first, because it fills the access token the other calls test. Task
 * type and status names are read once per sign-in and shared by the code that builds rows and
 * resolves statuses.
 */
#include "tracker/kitsu_connector.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "net/http_url.h"
#include "tracker/connector_calls.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_dry_run.h"
#include "tracker/tracker_media_cache.h"

namespace {

using nlohmann::json;

constexpr int64_t kLargestPreview = kLargestTrackerPreview;
// Stands for the access token in a dry run; the described request never shows it.
constexpr const char* kSessionPlaceholder = "<session token>";

// The class has a Cancelled() of its own that hides this one inside its methods, which is why they
// write ::Cancelled() for the error and plain Cancelled() for the question.
TrackerError Cancelled() { return {"cancelled", "Kitsu: canceled"}; }
TrackerError UnexpectedAnswer(const std::string& what) {
    return {"bad_response", "Kitsu: unexpected answer to " + what};
}

// Exceptions are off: a body that is not JSON gives a discarded value, which is neither object nor
// array, so the callers' type checks turn it into an error instead of a throw.
json Parse(const std::string& body) { return json::parse(body, nullptr, false); }

// Names a request for error texts without its query: "GET /api/data/preview-files?task_id=x"
// becomes "GET /api/data/preview-files". A URL with no '?' is kept whole.
std::string Label(const HttpRequest& request) {
    return request.method + " " + request.url.substr(0, request.url.find('?'));
}

// A number the site sent, or `fallback` when it is missing, not a number,
// not finite or beyond 64 bits: a wild value never wraps into a frame.
int64_t ReadKitsuInt(const json& value, const char* key, int64_t fallback) {
    if (!value.is_object()) return fallback;
    const auto found = value.find(key);
    if (found == value.end()) return fallback;
    // Unsigned is tested first because is_number_integer() is also true for unsigned values; in
    // the other order a number above INT64_MAX would skip the range check and wrap.
    if (found->is_number_unsigned()) {
        const uint64_t read = found->get<uint64_t>();
        return read <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(read) : fallback;
    }
    if (found->is_number_integer()) return found->get<int64_t>();
    if (found->is_number_float()) {
        const double read = found->get<double>();
        // The bounds lie just inside the 64-bit range of about 9.22e18, which keeps the cast
        // defined. A fraction is cut off, so 1001.7 reads as 1001.
        return std::isfinite(read) && read > -9.2e18 && read < 9.2e18 ? static_cast<int64_t>(read) : fallback;
    }
    if (found->is_string()) {
        const std::string text = found->get<std::string>();
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old value has to
        // be wiped before the call.
        errno = 0;
        const long long read = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be used up: "1001" reads as 1001, while "1001a" and an empty text
        // give the fallback.
        if (!text.empty() && end == text.c_str() + text.size() && errno == 0) return read;
    }
    return fallback;
}

// A frame number that fits the row, else -1.
int32_t FrameOrUnknown(int64_t frame) {
    return frame >= INT32_MIN && frame <= INT32_MAX ? static_cast<int32_t>(frame) : -1;
}

// Reads a rate sent as a number or as text, with 0 meaning unknown so that the caller can try its
// next source. "24" gives 24, "24 fps" gives 0 because text is left over, and anything not above 0
// and below 1000, NaN included, gives 0 as well.
double ReadKitsuFps(const json& value, const char* key) {
    if (!value.is_object() || !value.contains(key)) return 0;
    const json& member = value[key];
    double fps = 0;
    if (member.is_number()) fps = member.get<double>();
    else if (member.is_string()) {
        const std::string text = member.get<std::string>();
        char* end = nullptr;
        fps = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) fps = 0;
    }
    return fps > 0 && fps < 1000 ? fps : 0;
}

// One entity of a playlist as a row: the shot's names and frames, the preview
// it plays and the task the preview belongs to.
TrackerItem MakeKitsuItem(const json& shot, const json* preview, const std::string& playlist_task_type,
                          const std::map<std::string, std::string>& task_type_names,
                          const std::map<std::string, std::string>& status_short_names, double project_fps,
                          const std::string& site_url, const std::map<std::string, std::string>& field_map) {
    TrackerItem item;
    item.shot_id = JsonStringMember(shot, "id");
    const std::string sequence = JsonStringMember(shot, "sequence_name");
    const std::string name = JsonStringMember(shot, "name");
    // Sequence "sq010" and shot "sh020" show as "sq010_sh020"; without a sequence the name stands
    // alone.
    item.shot_name = sequence.empty() ? name : sequence + "_" + name;
    const json data = shot.contains("data") && shot["data"].is_object() ? shot["data"] : json::object();
    // The shot's own member wins, then the one in its "data" object, then -1 for unknown. A value
    // that cannot be read falls through in the same way as a missing one.
    item.first_frame = FrameOrUnknown(ReadKitsuInt(shot, "frame_in", ReadKitsuInt(data, "frame_in", -1)));
    item.last_frame = FrameOrUnknown(ReadKitsuInt(shot, "frame_out", ReadKitsuInt(data, "frame_out", -1)));
    const int64_t frame_count = ReadKitsuInt(shot, "nb_frames", 0);
    // The last frame is worked out only when it is unknown and the first is known: first 1001 with
    // 100 frames ends at 1100. The sum is made in 64 bits, so one too large for a frame becomes -1
    // and does not wrap.
    if (item.last_frame < 0 && item.first_frame >= 0 && frame_count > 0 && frame_count <= INT32_MAX)
        item.last_frame = FrameOrUnknown(item.first_frame + frame_count - 1);
    item.fps = ReadKitsuFps(shot, "fps");
    if (item.fps == 0) item.fps = ReadKitsuFps(data, "fps");
    if (item.fps == 0) item.fps = project_fps;
    // The site's field map says which key of "data" holds each of these texts. A field without a
    // mapping stays empty.
    const auto mapped = [&](const char* field) {
        const auto found = field_map.find(field);
        return found == field_map.end() ? std::string() : JsonStringMember(data, found->second.c_str());
    };
    item.local_path = mapped("media_path");
    item.colorspace = mapped("colorspace");

    // `chosen` below points into this vector, so nothing may be added to it after the choice is
    // made.
    std::vector<json> tasks;
    if (shot.contains("tasks") && shot["tasks"].is_array())
        for (const json& task : shot["tasks"])
            if (task.is_object()) tasks.push_back(task);
    // With a preview, only the task it names can be chosen; if the shot does not list that task,
    // the row keeps the id but gets no task or status name. Without a preview, the playlist's task
    // type decides, and failing that a shot's single task. Two tasks and no match leave the row
    // without a task.
    const json* chosen = nullptr;
    if (preview != nullptr) {
        item.task_id = JsonStringMember(*preview, "task_id");
        for (const json& task : tasks)
            if (!item.task_id.empty() && JsonStringMember(task, "id") == item.task_id) chosen = &task;
    } else {
        for (const json& task : tasks)
            if (!playlist_task_type.empty() && JsonStringMember(task, "task_type_id") == playlist_task_type)
                chosen = &task;
        if (chosen == nullptr && tasks.size() == 1) chosen = &tasks.front();
    }
    if (chosen != nullptr) {
        item.task_id = JsonStringMember(*chosen, "id");
        const auto type = task_type_names.find(JsonStringMember(*chosen, "task_type_id"));
        if (type != task_type_names.end()) item.task = type->second;
        const auto status = status_short_names.find(JsonStringMember(*chosen, "task_status_id"));
        if (status != status_short_names.end()) item.status = status->second;
    }
    if (preview != nullptr) {
        item.version_id = JsonStringMember(*preview, "id");
        const int64_t revision = ReadKitsuInt(*preview, "revision", 0);
        // Revision 7 becomes "v007" and 1234 becomes "v1234", since the width is only a minimum. A
        // missing or non-positive revision leaves the version name empty.
        if (revision > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "v%03lld", static_cast<long long>(revision));
            item.version_name = text;
        }
        const std::string state = ToLowerAscii(JsonStringMember(*preview, "status"));
        // A preview in another state keeps its version id and name but gets no media URL. A
        // missing status counts as ready.
        if (state.empty() || state == "ready") item.media_url = site_url + KitsuPreviewMediaPath(*preview);
        item.media_size = ReadKitsuInt(*preview, "file_size", -1);
    }
    return item;
}

}  // namespace

// Ids are pasted into request paths, so characters that would change a path, such as '/', '?', '.'
// and '%', are refused along with empty texts and those over 64 bytes. The test for c < 128 keeps
// a locale's extra letters out, and the unsigned char parameter is what isalnum needs for bytes
// above 127.
bool IsKitsuId(const std::string& text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c < 128 && (std::isalnum(c) || c == '-' || c == '_');
    });
}

// `path` is relative to the site, because Send puts the base URL in front. The header order
// matters: Download rewrites the first header as the bearer and removes the last one.
HttpRequest MakeBearerGetRequest(const std::string& path, const std::string& token) {
    HttpRequest request;
    request.method = "GET";
    request.url = path;
    request.headers = {{"Authorization", "Bearer " + token}, {"Accept", "application/json"}};
    return request;
}

// Chooses the path by kind of preview. A movie is asked for as .mp4 whatever its extension says,
// so id "a1" with "mov" gives "/api/movies/originals/preview-files/a1.mp4". A picture keeps its
// lowercased extension if that is fit for a path; an empty or odd one takes the "/download" path
// instead.
std::string KitsuPreviewMediaPath(const json& preview_file) {
    const std::string id = JsonStringMember(preview_file, "id");
    const std::string ext = ToLowerAscii(JsonStringMember(preview_file, "extension"));
    // value() throws on anything but an object, so that test comes first. A missing "is_movie"
    // reads as null and, like any other non-boolean, counts as false.
    const bool movie = preview_file.is_object() && preview_file.value("is_movie", json()).is_boolean() &&
                       preview_file["is_movie"].get<bool>();
    if (movie || ext == "mp4" || ext == "mov") return "/api/movies/originals/preview-files/" + id + ".mp4";
    if (IsKitsuId(ext)) return "/api/pictures/originals/preview-files/" + id + "." + ext;
    return "/api/pictures/originals/preview-files/" + id + "/download";
}

// Finds the id of a status in three steps: the site's own renaming, then a match of names that
// ignores case, then the text taken as an id itself. With "approved" mapped to "WFA" and a status
// s1 called "wfa", the answer is "s1". The lookup in name_map is exact in case. If two statuses
// share a name, the lower id wins, because the map is walked in key order; no match gives an empty
// string.
std::string MatchStatusName(const std::string& wanted, const std::map<std::string, std::string>& name_map,
                            const std::map<std::string, std::string>& statuses) {
    const auto mapped = name_map.find(wanted);
    const std::string name = mapped != name_map.end() ? mapped->second : wanted;
    for (const auto& [id, status_name] : statuses)
        if (ToLowerAscii(status_name) == ToLowerAscii(name)) return id;
    return statuses.count(name) > 0 ? name : std::string();
}

// Returns null when no transport could be made; MakeSiteTransport is given `error` for the reason.
// The transport and the connector both work from the base URL without its API suffix.
std::unique_ptr<KitsuConnector> MakeKitsuConnector(const TrackerSiteConfig& site, const std::string& password,
                                                   std::function<void(const std::string&)> log, std::string* error) {
    std::shared_ptr<ITransport> transport = MakeSiteTransport(site, StripApiSuffix(site.base_url), error);
    if (!transport) return nullptr;
    return std::make_unique<KitsuConnector>(site, password, std::move(transport), std::move(log));
}

// api_base_ is built from the member site_, since the parameter has been moved from by then.
// Members are initialized in the order the class declares them, so site_ has to stay declared
// ahead of api_base_.
KitsuConnector::KitsuConnector(TrackerSiteConfig site, std::string password, std::shared_ptr<ITransport> transport,
                               std::function<void(const std::string&)> log)
    : site_(std::move(site)),
      password_(std::move(password)),
      transport_(std::move(transport)),
      log_(std::move(log)),
      api_base_(StripApiSuffix(site_.base_url)) {}

void KitsuConnector::Abort() {
    if (transport_) transport_->Abort();
}

// Login, token refresh, ordinary calls and downloads all pass here, which makes it the one place
// where the base URL is added and the secrets to keep out of the log are listed. The list is built
// per call, so it holds the tokens of the moment.
HttpResponse KitsuConnector::Send(const HttpRequest& request) {
    return SendAndLog(transport_.get(), request, api_base_ + request.url, log_,
                      {password_, access_token_, refresh_token_}, cancel);
}

// Changes only the message; the kind stays as it was, because callers decide on retries and
// renewals by it.
TrackerError KitsuConnector::MaskError(TrackerError error) const {
    error.message = MaskSecretValues(RedactForLog(error.message), {password_, access_token_, refresh_token_});
    return error;
}

// Starts from nothing: the old tokens are dropped before the URL is even checked, so a failed
// sign-in leaves the connector not connected. Clearing the loaded flag makes the next use read
// task types and statuses again. Returns the name to show for the account.
TrackerResult<std::string> KitsuConnector::SignIn() {
    access_token_.clear();
    refresh_token_.clear();
    types_and_statuses_loaded_ = false;
    if (!ParseHttpUrl(api_base_).ok)
        return TrackerError{"config", "Kitsu: the site URL is not an http:// or https:// URL"};
    const TrackerResult<bool> login = Login();
    if (const TrackerError* error = ErrorOf(login)) return *error;
    return display_name_;
}

// Used for the first sign-in and again when a refresh fails, so the password is kept for the
// connector's lifetime. The tokens are replaced only after the answer has passed every check;
// until then the earlier ones stay.
TrackerResult<bool> KitsuConnector::Login() {
    if (Cancelled()) return ::Cancelled();
    if (site_.user.empty() || password_.empty())
        return TrackerError{"auth_failed", "Kitsu: no user or no password for this site"};
    HttpRequest request;
    request.method = "POST";
    request.url = "/api/auth/login";
    request.headers = {{"Accept", "application/json"}};
    request.body = JsonText(json{{"email", site_.user}, {"password", password_}});
    const HttpResponse response = Send(request);
    const int32_t status = response.status;
    // The three codes are all taken as a refusal of the account. The body is read only to tell a
    // missing or wrong second factor from a wrong password, and a body that is not JSON counts as
    // the latter.
    if (status == 400 || status == 401 || status == 403) {
        const json body = Parse(response.body);
        const bool second_factor = body.is_object() && (body.contains("wrong_OTP") || body.contains("missing_OTP"));
        return TrackerError{"auth_failed", second_factor
                                               ? "Kitsu: this account needs a second factor, which is not supported"
                                               : "Kitsu: the e-mail or the password was refused"};
    }
    if (status != 200) return MaskError(TrackerErrorFromHttpStatus(response, "POST /api/auth/login"));
    const json body = Parse(response.body);
    // Status 200 is not enough: the body must also say "login": true and carry an access token.
    const bool logged_in = body.is_object() && body.value("login", json()).is_boolean() && body["login"].get<bool>();
    const std::string access = JsonStringMember(body, "access_token");
    if (!logged_in || access.empty()) return MaskError(UnexpectedAnswer("the login"));
    access_token_ = access;
    // This may be empty. RefreshToken then answers auth_failed without a request, and its callers
    // go on to a full login.
    refresh_token_ = JsonStringMember(body, "refresh_token");
    // contains() has to come before the index, because operator[] on a const object with a missing
    // key is undefined behaviour.
    const std::string full_name = body.contains("user") ? JsonStringMember(body["user"], "full_name") : "";
    display_name_ = full_name.empty() ? site_.user : full_name;
    return true;
}

// Sends the refresh token as the bearer in place of the access token. Only the access token is
// replaced, so the same refresh token serves the next renewal.
TrackerResult<bool> KitsuConnector::RefreshToken() {
    if (refresh_token_.empty()) return TrackerError{"auth_failed", "Kitsu: no refresh token"};
    if (Cancelled()) return ::Cancelled();
    const HttpResponse response = Send(MakeBearerGetRequest("/api/auth/refresh-token", refresh_token_));
    if (response.status != 200) return MaskError(TrackerErrorFromHttpStatus(response, "GET /api/auth/refresh-token"));
    const std::string token = JsonStringMember(Parse(response.body), "access_token");
    if (token.empty()) return MaskError(UnexpectedAnswer("the token refresh"));
    access_token_ = token;
    return true;
}

// Sends a request and, on a 401, renews the sign-in and sends it once more. With an expired token
// the path is: send, 401, RefreshToken, Login if that failed, second send. Any final status
// outside 200 to 299 becomes an error, so a caller that holds a response knows it succeeded. The
// request is taken by value because its bearer is rewritten.
TrackerResult<HttpResponse> KitsuConnector::CallAuthorized(HttpRequest request) {
    if (access_token_.empty()) return TrackerError{"not_connected", "Kitsu: not connected"};
    if (Cancelled()) return ::Cancelled();
    // Replaces an Authorization header that is already there and adds none. It runs before each
    // send, since the request may have been built with a token that has been renewed in the
    // meantime.
    const auto set_bearer = [this](HttpRequest& out) {
        for (auto& [name, value] : out.headers)
            if (name == "Authorization") value = "Bearer " + access_token_;
    };
    set_bearer(request);
    HttpResponse response = Send(request);
    if (response.status == 401) {
        TrackerResult<bool> renewed = RefreshToken();
        // Any failed refresh leads to a login except a cancelled one, which must end the call and
        // not start another request.
        if (const TrackerError* error = ErrorOf(renewed); error != nullptr && error->kind != "cancelled")
            renewed = Login();
        if (const TrackerError* error = ErrorOf(renewed)) {
            // Only a refused account drops the tokens. After a network failure they are kept, so a
            // later call can try the renewal again.
            if (error->kind == "auth_failed") {
                access_token_.clear();
                refresh_token_.clear();
            }
            return MaskError(*error);
        }
        if (Cancelled()) return ::Cancelled();
        set_bearer(request);
        response = Send(request);
        // A 401 straight after a renewal means the new token is not accepted either; with the
        // tokens gone, later calls answer not_connected until the next SignIn.
        if (response.status == 401) {
            access_token_.clear();
            refresh_token_.clear();
        }
    }
    if (response.status >= 200 && response.status <= 299) return response;
    return MaskError(TrackerErrorFromHttpStatus(response, Label(request)));
}

// Repeats a GET for as long as RetryDelayMs gives a wait for the error and the attempt number,
// counted from 1; a negative wait ends the loop with that error. It is meant for reads, where a
// second send changes nothing on the site. The bearer is taken afresh on each attempt, and a
// cancel during the wait returns at once.
TrackerResult<std::string> KitsuConnector::CallWithRetry(const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        TrackerResult<HttpResponse> answer = CallAuthorized(MakeBearerGetRequest(path, access_token_));
        if (auto* response = std::get_if<HttpResponse>(&answer)) return std::move(response->body);
        const TrackerError error = std::get<TrackerError>(answer);
        const int wait = RetryDelayMs(error, attempt);
        if (wait < 0) return error;
        if (!WaitUnlessCancelled(wait, [this] { return Cancelled(); })) return ::Cancelled();
    }
}

// Both lists are fetched and checked before the old ones are cleared, so a failure leaves the
// earlier names whole. The flag is set last for the same reason: a failed load is tried again on
// the next call.
TrackerResult<bool> KitsuConnector::LoadTaskTypesAndStatuses() {
    if (types_and_statuses_loaded_) return true;
    const TrackerResult<std::string> types = CallWithRetry("/api/data/task-types");
    if (const TrackerError* error = ErrorOf(types)) return *error;
    const TrackerResult<std::string> statuses = CallWithRetry("/api/data/task-status");
    if (const TrackerError* error = ErrorOf(statuses)) return *error;
    const json type_list = Parse(std::get<std::string>(types));
    const json status_list = Parse(std::get<std::string>(statuses));
    if (!type_list.is_array()) return UnexpectedAnswer("the task types");
    if (!status_list.is_array()) return UnexpectedAnswer("the task statuses");
    task_type_names_.clear();
    status_short_names_.clear();
    statuses_.clear();
    for (const json& type : type_list)
        if (IsKitsuId(JsonStringMember(type, "id")))
            task_type_names_[JsonStringMember(type, "id")] = JsonStringMember(type, "name");
    for (const json& status : status_list) {
        const std::string id = JsonStringMember(status, "id");
        // Entries whose id could not be used in a path are left out, so an id found by name can go
        // into a request.
        if (!IsKitsuId(id)) continue;
        const std::string short_name = JsonStringMember(status, "short_name");
        // The lookup map falls back to the long name, while the list for display keeps the short
        // name as sent: an empty short name with "Retake" is stored as "Retake" in the map and as
        // an empty short name in statuses_.
        status_short_names_[id] = short_name.empty() ? JsonStringMember(status, "name") : short_name;
        statuses_.push_back({short_name, JsonStringMember(status, "name"), id});
    }
    types_and_statuses_loaded_ = true;
    return true;
}

// Answers from the list kept since the sign-in, so a status added on the site later appears only
// after the next SignIn.
TrackerResult<std::vector<TrackerStatus>> KitsuConnector::ListStatuses() {
    const TrackerResult<bool> loaded = LoadTaskTypesAndStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    return statuses_;
}

TrackerResult<std::vector<TrackerProject>> KitsuConnector::ListProjects() {
    const TrackerResult<std::string> body = CallWithRetry("/api/data/projects/open");
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const json list = Parse(std::get<std::string>(body));
    if (!list.is_array()) return UnexpectedAnswer("the project list");
    std::vector<TrackerProject> projects;
    for (const json& element : list) {
        TrackerProject project{JsonStringMember(element, "id"), JsonStringMember(element, "name")};
        // A project without an id could not be opened, so it is left out rather than failing the
        // whole list.
        if (!project.id.empty()) projects.push_back(project);
    }
    return projects;
}

// Reads pages from 1 until one brings nothing new. If page 1 holds a and b, page 2 holds b and c,
// and page 3 repeats b and c, the result is a, b, c and reading stops after page 3. An error on
// any page returns the error, not the pages read so far.
TrackerResult<std::vector<TrackerPlaylist>> KitsuConnector::ListPlaylists(const std::string& project_id) {
    if (!IsKitsuId(project_id)) return TrackerError{"bad_request", "Kitsu: not a project id"};
    std::vector<TrackerPlaylist> playlists;
    std::set<std::string> seen;
    for (int page = 1; page <= 500; ++page) {
        const TrackerResult<std::string> body =
            CallWithRetry("/api/data/projects/" + project_id + "/playlists?page=" + std::to_string(page));
        if (const TrackerError* error = ErrorOf(body)) return *error;
        const json list = Parse(std::get<std::string>(body));
        if (!list.is_array()) return UnexpectedAnswer("the playlist list");
        bool added = false;
        bool any = false;
        for (const json& element : list) {
            TrackerPlaylist playlist{JsonStringMember(element, "id"), JsonStringMember(element, "name"),
                                     JsonStringMember(element, "updated_at")};
            if (playlist.id.empty()) continue;
            any = true;
            // insert() reports false for an id seen before, so a playlist that turns up on two
            // pages is listed once.
            if (!seen.insert(playlist.id).second) continue;
            playlists.push_back(playlist);
            added = true;
        }
        // A site that ignores the page number repeats its first page.
        if (!any || !added) return playlists;
    }
    // Rows past the last page read are left out, never silently.
    const std::string cut = "Kitsu: the project has more than 500 pages of playlists; only the first " +
                            std::to_string(playlists.size()) + " are listed";
    if (log_) log_(cut);
    NoteCut(cut);
    return playlists;
}

// Builds one row per playlist entry, in the playlist's order. The project's frame rate and the
// names are read first because every row may need them. An entry without a usable entity id is
// skipped, but a failed or malformed read ends the whole call with an error, so a caller does not
// get a list that is short without notice.
TrackerResult<std::vector<TrackerItem>> KitsuConnector::GetPlaylistItems(const std::string& playlist_id) {
    if (!IsKitsuId(playlist_id)) return TrackerError{"bad_request", "Kitsu: not a playlist id"};
    const TrackerResult<std::string> body = CallWithRetry("/api/data/playlists/" + playlist_id);
    if (const TrackerError* error = ErrorOf(body)) return *error;
    const json playlist = Parse(std::get<std::string>(body));
    if (!playlist.is_object() || !playlist.contains("shots") || !playlist["shots"].is_array())
        return UnexpectedAnswer("the playlist");
    double project_fps = 0;
    const std::string project_id = JsonStringMember(playlist, "project_id");
    if (IsKitsuId(project_id)) {
        const TrackerResult<std::string> project = CallWithRetry("/api/data/projects/" + project_id);
        if (const TrackerError* error = ErrorOf(project)) return *error;
        project_fps = ReadKitsuFps(Parse(std::get<std::string>(project)), "fps");
    }
    const TrackerResult<bool> loaded = LoadTaskTypesAndStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    // Only the path depends on the kind of entity; the entries are under "shots" in the playlist
    // for assets too.
    const std::string for_entity = JsonStringMember(playlist, "for_entity") == "asset" ? "assets" : "shots";
    const std::string task_type = JsonStringMember(playlist, "task_type_id");
    // Both maps keep what this call has already fetched. A shot that appears twice with two
    // previews is read once and still gives two rows.
    std::map<std::string, json> entities;
    std::map<std::string, json> previews;
    std::vector<TrackerItem> items;
    for (const json& entry : playlist["shots"]) {
        const std::string entity_id = JsonStringMember(entry, "entity_id");
        if (!IsKitsuId(entity_id)) continue;
        if (entities.count(entity_id) == 0) {
            const TrackerResult<std::string> shot = CallWithRetry("/api/data/" + for_entity + "/" + entity_id);
            if (const TrackerError* error = ErrorOf(shot)) return *error;
            json value = Parse(std::get<std::string>(shot));
            if (JsonStringMember(value, "id").empty()) return UnexpectedAnswer("a shot");
            entities[entity_id] = std::move(value);
        }
        const std::string preview_id = JsonStringMember(entry, "preview_file_id");
        const json* preview = nullptr;
        if (IsKitsuId(preview_id)) {
            if (previews.count(preview_id) == 0) {
                const TrackerResult<std::string> file = CallWithRetry("/api/data/preview-files/" + preview_id);
                if (const TrackerError* error = ErrorOf(file)) return *error;
                json value = Parse(std::get<std::string>(file));
                if (JsonStringMember(value, "id").empty()) return UnexpectedAnswer("a preview file");
                previews[preview_id] = std::move(value);
            }
            // A pointer into a std::map stays valid when other keys are added, and it is used only
            // for the row built next.
            preview = &previews[preview_id];
        }
        TrackerItem item = MakeKitsuItem(entities[entity_id], preview, task_type, task_type_names_, status_short_names_,
                                         project_fps, api_base_, site_.field_map);
        // The task's own record decides the status, replacing what the shot's task list said. If
        // its status id is not among the loaded names, the status from that list stays.
        if (IsKitsuId(item.task_id)) {
            const TrackerResult<std::string> task = CallWithRetry("/api/data/tasks/" + item.task_id);
            if (const TrackerError* error = ErrorOf(task)) return *error;
            const std::string status_id = JsonStringMember(Parse(std::get<std::string>(task)), "task_status_id");
            if (status_id.empty()) return UnexpectedAnswer("a task");
            const auto known = status_short_names_.find(status_id);
            if (known != status_short_names_.end()) item.status = known->second;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Picks the highest revision among the task's usable previews. With revisions 2, 5 marked broken,
// and 3, the answer is 3; on a tie the first in the list stays. No usable preview is an empty
// optional and not an error, since a task may have none yet.
TrackerResult<std::optional<json>> ChooseTaskPreview(const std::string& body, const std::string& task_id) {
    const json list = Parse(body);
    if (!list.is_array()) return UnexpectedAnswer("the task's previews");
    std::optional<json> chosen;
    int64_t best = 0;
    for (const json& file : list) {
        // The answer is filtered by task again, so previews of another task in the list cannot be
        // picked.
        if (!file.is_object() || JsonStringMember(file, "task_id") != task_id) continue;
        if (!IsKitsuId(JsonStringMember(file, "id")) || JsonStringMember(file, "status") == "broken") continue;
        const auto revision =
            static_cast<int32_t>(std::clamp<int64_t>(ReadKitsuInt(file, "revision", 0), INT32_MIN, INT32_MAX));
        // The first usable preview is taken whatever its revision; without that test, one with
        // revision 0 or a negative number would lose to the starting value of `best`.
        if (!chosen || revision > best) {
            chosen = file;
            best = revision;
        }
    }
    return chosen;
}

// Tries shots, then assets, then entities, and goes on only after "not_found". Any other error is
// returned at once, because it says nothing about the kind of entity. If all three fail this way,
// the caller gets the last "not_found". The id must already have passed IsKitsuId.
TrackerResult<std::string> KitsuConnector::ReadTaskEntity(const std::string& entity_id) {
    // A task belongs to a shot, an asset or another kind of entity.
    TrackerResult<std::string> body = CallWithRetry("/api/data/shots/" + entity_id);
    for (const char* kind : {"/api/data/assets/", "/api/data/entities/"}) {
        const TrackerError* error = ErrorOf(body);
        if (error == nullptr || error->kind != "not_found") break;
        body = CallWithRetry(kind + entity_id);
    }
    return body;
}

// Makes the row of one task from its record, its entity, its best preview and the project's frame
// rate. An empty optional means the task is gone or not visible to this account; every other
// failure is an error. The task id must be checked and the type and status names loaded
// beforehand, as OpenTaskLink does.
TrackerResult<std::optional<TrackerItem>> KitsuConnector::TaskLinkItem(const std::string& task_id,
                                                                       std::map<std::string, double>& project_fps) {
    const TrackerResult<std::string> task_body = CallWithRetry("/api/data/tasks/" + task_id);
    if (const TrackerError* error = ErrorOf(task_body)) {
        if (error->kind == "not_found" || error->kind == "forbidden") return std::optional<TrackerItem>();
        return *error;
    }
    const json task = Parse(std::get<std::string>(task_body));
    const std::string id = JsonStringMember(task, "id");
    const std::string entity_id = JsonStringMember(task, "entity_id");
    if (!IsKitsuId(id) || !IsKitsuId(entity_id)) return UnexpectedAnswer("a task");
    // The row takes its status and entity from this record, so a record for a different task is
    // refused.
    if (id != task_id) return UnexpectedAnswer("the task asked");
    const TrackerResult<std::string> entity_body = ReadTaskEntity(entity_id);
    if (const TrackerError* error = ErrorOf(entity_body)) return *error;
    const json entity = Parse(std::get<std::string>(entity_body));
    if (JsonStringMember(entity, "id").empty()) return UnexpectedAnswer("a shot");
    const TrackerResult<std::string> previews = CallWithRetry("/api/data/preview-files?task_id=" + task_id);
    if (const TrackerError* error = ErrorOf(previews)) return *error;
    const TrackerResult<std::optional<json>> preview = ChooseTaskPreview(std::get<std::string>(previews), task_id);
    if (const TrackerError* error = ErrorOf(preview)) return *error;
    const std::string project_id = JsonStringMember(task, "project_id");
    // The map belongs to the caller and spans all ids of the link: ten tasks of one project read
    // that project once. A rate of 0 is stored too, so a project without one is not asked again.
    if (IsKitsuId(project_id) && project_fps.count(project_id) == 0) {
        const TrackerResult<std::string> project = CallWithRetry("/api/data/projects/" + project_id);
        if (const TrackerError* error = ErrorOf(project)) return *error;
        project_fps[project_id] = ReadKitsuFps(Parse(std::get<std::string>(project)), "fps");
    }
    const std::optional<json>& file = std::get<std::optional<json>>(preview);
    const std::string task_type = JsonStringMember(task, "task_type_id");
    TrackerItem item = MakeKitsuItem(entity, file ? &*file : nullptr, task_type, task_type_names_, status_short_names_,
                                     IsKitsuId(project_id) ? project_fps[project_id] : 0, api_base_, site_.field_map);
    // These lines override what MakeKitsuItem chose. It looks for the task in the entity's own
    // task list, which may lack it, while the record read here is the task that was asked for.
    item.task_id = id;
    if (const auto name = task_type_names_.find(task_type); name != task_type_names_.end()) item.task = name->second;
    const auto status = status_short_names_.find(JsonStringMember(task, "task_status_id"));
    if (status != status_short_names_.end()) item.status = status->second;
    return std::optional<TrackerItem>(std::move(item));
}

// All ids are checked before the first request, so one bad id refuses the link as a whole. Rows
// keep the order of the ids.
TrackerResult<std::vector<TrackerItem>> KitsuConnector::OpenTaskLink(const std::vector<std::string>& ids) {
    if (!std::all_of(ids.begin(), ids.end(), IsKitsuId)) return TrackerError{"bad_request", "Kitsu: not a task id"};
    // all_of is true for an empty list, so this case needs its own answer: no rows and no request.
    if (ids.empty()) return std::vector<TrackerItem>();
    const TrackerResult<bool> loaded = LoadTaskTypesAndStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    std::map<std::string, double> project_fps;
    std::vector<TrackerItem> items;
    for (const std::string& id : ids) {
        TrackerResult<std::optional<TrackerItem>> item = TaskLinkItem(id, project_fps);
        if (const TrackerError* error = ErrorOf(item)) return *error;
        // A task deleted or hidden from this account since the link was made gives no row.
        if (auto& found = std::get<std::optional<TrackerItem>>(item)) items.push_back(std::move(*found));
    }
    return items;
}

// Accepts a status name, a name the site's status map translates, or a status id. An unknown one
// is refused here, before anything is written.
TrackerResult<std::string> KitsuConnector::FindTaskStatusId(const std::string& wanted) {
    const TrackerResult<bool> loaded = LoadTaskTypesAndStatuses();
    if (const TrackerError* error = ErrorOf(loaded)) return *error;
    const std::string id = MatchStatusName(wanted, site_.status_map, status_short_names_);
    if (id.empty()) return TrackerError{"bad_request", "Kitsu: no task status '" + wanted + "' on this site"};
    return id;
}

// Gives the status id the comment request needs in either case. The task id goes into a path, so
// PrepareComment checks it before calling this.
TrackerResult<std::string> KitsuConnector::StatusIdForNote(const TrackerNote& note) {
    if (note.status) return FindTaskStatusId(*note.status);
    // Without a new status the task keeps the one it has.
    const TrackerResult<std::string> task = CallWithRetry("/api/data/tasks/" + note.task_id);
    if (const TrackerError* error = ErrorOf(task)) return *error;
    const std::string id = JsonStringMember(Parse(std::get<std::string>(task)), "task_status_id");
    if (id.empty()) return UnexpectedAnswer("a task");
    return id;
}

// Reads every image into memory, with files[i] belonging to attachments[i]. One unreadable image
// refuses the note, so no comment is posted with an image left out.
TrackerResult<std::vector<std::string>> KitsuConnector::ReadNoteImages(const TrackerNote& note) const {
    std::vector<std::string> files(note.attachments.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const TrackerNoteAttachment& attachment = note.attachments[i];
        if (!ReadWholeFileBytes(attachment.file, files[i]))
            return TrackerError{"bad_request",
                                "Kitsu: cannot read the image of frame " + std::to_string(attachment.frame)};
    }
    return files;
}

// Finds the person a note is posted for; an empty id leaves the signed-in account as the author.
// That is the answer when the note names no e-mail or the account's own, compared without case.
// Failing to read the people is only logged and does not stop the note.
std::string KitsuConnector::NoteAuthorId(const TrackerNote& note) {
    if (note.author_email.empty() || ToLowerAscii(note.author_email) == ToLowerAscii(site_.user)) return "";
    // The line break keeps the two parts apart, so that "ab" with "c" and "a" with "bc" do not
    // share a key.
    const std::string key = note.author_email + "\n" + note.author_name;
    const auto known = person_ids_.find(key);
    if (known != person_ids_.end()) return known->second;
    std::string id;
    const TrackerResult<std::string> people = CallWithRetry("/api/data/persons");
    if (const TrackerError* error = ErrorOf(people)) {
        if (log_)
            log_("Kitsu: the people could not be read (" + error->kind + "): the account signed in stays the author");
    } else {
        id = FindKitsuPersonId(std::get<std::string>(people), note.author_email, note.author_name);
    }
    // An empty answer is stored as well, so an author the site does not know costs one read of the
    // people and not one per note.
    person_ids_[key] = id;
    return id;
}

// The comment a note makes, everything read and checked first; `token` is
// the access token, or a placeholder for a dry run.
TrackerResult<HttpRequest> KitsuConnector::PrepareComment(const TrackerNote& note, const std::string& token) {
    if (!IsKitsuId(note.task_id)) return TrackerError{"bad_request", "Kitsu: the note has no task id"};
    // The images are read before the site is asked anything, so a missing file fails without a
    // request.
    TrackerResult<std::vector<std::string>> files = ReadNoteImages(note);
    if (const TrackerError* error = ErrorOf(files)) return *error;
    const TrackerResult<std::string> status_id = StatusIdForNote(note);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    const std::string person_id = NoteAuthorId(note);
    return MakeKitsuCommentRequest(note, std::get<std::string>(status_id), std::get<std::vector<std::string>>(files),
                                   token, person_id);
}

TrackerResult<std::string> KitsuConnector::PublishNote(const TrackerNote& note) {
    TrackerResult<HttpRequest> comment = PrepareComment(note, access_token_);
    if (const TrackerError* error = ErrorOf(comment)) return *error;
    // Sent without the retry loop: if only the answer was lost, the comment may already exist and
    // a repeat would post it twice. The error carries a hint to that effect. CallAuthorized still
    // sends again after a 401, and it sets the bearer anew in case a read in PrepareComment
    // renewed the token.
    const TrackerResult<HttpResponse> answer = CallAuthorized(std::move(std::get<HttpRequest>(comment)));
    if (const TrackerError* error = ErrorOf(answer)) return WithMayExistHint(*error);
    const std::string id = JsonStringMember(Parse(std::get<HttpResponse>(answer).body), "id");
    if (id.empty()) return UnexpectedAnswer("the comment");
    return id;
}

// Resolves the status first, so an unknown name changes nothing on the site. The change itself is
// sent outside the retry loop, like a comment.
TrackerResult<bool> KitsuConnector::SetStatus(const std::string& task_id, const std::string& status) {
    if (!IsKitsuId(task_id)) return TrackerError{"bad_request", "Kitsu: not a task id"};
    const TrackerResult<std::string> status_id = FindTaskStatusId(status);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    const TrackerResult<HttpResponse> answer =
        CallAuthorized(MakeKitsuStatusRequest(task_id, std::get<std::string>(status_id), access_token_));
    if (const TrackerError* error = ErrorOf(answer)) return WithMayExistHint(*error);
    return true;
}

// Takes the same steps as PublishNote up to the finished request, then describes it and does not
// send it. Reading the images, the status and the author still happens, so the same mistakes show
// up, and the site must be connected for those reads.
TrackerResult<std::vector<std::string>> KitsuConnector::DryRunPublish(const TrackerNote& note) {
    const TrackerResult<HttpRequest> comment = PrepareComment(note, kSessionPlaceholder);
    if (const TrackerError* error = ErrorOf(comment)) return *error;
    return std::vector<std::string>{DescribeTrackerRequest(std::get<HttpRequest>(comment))};
}

// Looks the status up as SetStatus does, which may read the lists from the site, and returns the
// description of the request in place of sending it.
TrackerResult<std::vector<std::string>> KitsuConnector::DryRunStatus(const std::string& task_id,
                                                                     const std::string& status) {
    if (!IsKitsuId(task_id)) return TrackerError{"bad_request", "Kitsu: not a task id"};
    const TrackerResult<std::string> status_id = FindTaskStatusId(status);
    if (const TrackerError* error = ErrorOf(status_id)) return *error;
    return std::vector<std::string>{
        DescribeTrackerRequest(MakeKitsuStatusRequest(task_id, std::get<std::string>(status_id), kSessionPlaceholder))};
}

// Streams a preview into `on_body` and returns the number of bytes received. `restart` is called
// before each send and must empty the sink. The URL has to begin with the base URL plus a slash;
// without the slash, a longer host name that starts with the same text would match too.
TrackerResult<int64_t> KitsuConnector::Download(const std::string& url, const std::function<void()>& restart,
                                                const std::function<bool(const char*, std::size_t)>& on_body) {
    // The bearer token only ever goes to the site itself.
    if (url.rfind(api_base_ + "/", 0) != 0) return TrackerError{"config", "Kitsu: the preview is not on this site"};
    if (access_token_.empty()) return TrackerError{"not_connected", "Kitsu: not connected"};
    int64_t received = 0;
    // The base URL is cut off again because Send adds it.
    HttpRequest request = MakeBearerGetRequest(url.substr(api_base_.size()), access_token_);
    request.headers.pop_back();  // a picture or a movie, not JSON
    request.total_timeout_s = kMediaDownloadSeconds;
    // Returning false stops the transfer, for a preview over the limit, a cancel or a sink that
    // refuses data. The bytes are counted before the test, so `received` ends above the limit when
    // size was the reason and the check after the send can tell. The chunk that goes over is not
    // passed on.
    request.on_chunk = [&](const char* data, std::size_t size) {
        received += static_cast<int64_t>(size);
        return received <= kLargestPreview && !Cancelled() && on_body(data, size);
    };
    request.on_progress = [this](uint64_t, uint64_t) { return !Cancelled(); };
    // Each send starts the sink afresh: a renewed sign-in sends a second time.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (Cancelled()) return ::Cancelled();
        restart();
        // Counts one send only; otherwise the body of a refused first answer would add to the size
        // of the second.
        received = 0;
        // Authorization is the first header MakeBearerGetRequest sets. It is written again here
        // because the second pass follows a renewal.
        request.headers.front().second = "Bearer " + access_token_;
        const HttpResponse response = Send(request);
        // Asked before the size and the status, so a stopped transfer is reported as canceled
        // whatever status it ended with.
        if (Cancelled()) return ::Cancelled();
        if (received > kLargestPreview) return TrackerError{"bad_response", "Kitsu: the preview is larger than 2 GB"};
        if (response.status >= 200 && response.status <= 299) return received;
        // Only a 401 on the first send leads to a renewal and a second pass. Any other failure, or
        // a second 401, is final; a broken transfer is not resumed or repeated here.
        if (response.status != 401 || attempt == 2)
            return MaskError(TrackerErrorFromHttpStatus(response, Label(request)));
        TrackerResult<bool> renewed = RefreshToken();
        if (const TrackerError* error = ErrorOf(renewed); error != nullptr && error->kind != "cancelled")
            renewed = Login();
        if (const TrackerError* error = ErrorOf(renewed)) return MaskError(*error);
    }
    return TrackerError{"network", "Kitsu: the preview could not be downloaded"};
}
