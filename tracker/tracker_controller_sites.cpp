#include "tracker/tracker_controller.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "model/note_attachment.h"
#include "net/http_url.h"
#include "playlist/document_paths.h"
#include "tracker/note_fingerprint.h"
#include "tracker/request_helpers.h"
#include "tracker/tracker_media_cache.h"
#include "tracker/tracker_dry_run.h"
#include "tracker/tracker_note_text.h"
#include "tracker/status_mapping.h"
#include "tracker/tracker_site_file.h"
#include "tracker/ui/row_link_state.h"

namespace {

using nlohmann::json;

constexpr auto kClosePatience = std::chrono::milliseconds(3000);

// The connector a job is using right now, so the close path can break its request.
struct ActiveConnector {
    std::mutex mutex;
    std::shared_ptr<TrackerConnector> connector;
};

ActiveConnector& Active() {
    static ActiveConnector active;
    return active;
}

// Points the connector at the job's cancel flag for the job's span.
class ConnectorUse {
public:
    ConnectorUse(std::shared_ptr<TrackerConnector> connector, const std::atomic<bool>& cancel)
        : connector_(std::move(connector)) {
        connector_->cancel = &cancel;
        std::lock_guard lock(Active().mutex);
        Active().connector = connector_;
    }
    ~ConnectorUse() {
        std::lock_guard lock(Active().mutex);
        Active().connector.reset();
        connector_->cancel = nullptr;
    }
    TrackerConnector& operator*() const { return *connector_; }
    TrackerConnector* operator->() const { return connector_.get(); }

private:
    std::shared_ptr<TrackerConnector> connector_;
};

std::string DecisionWord(int32_t status) {
    return status == 1 ? "approved" : status == 2 ? "not_approved" : "pending";
}

json ProjectsJson(const std::vector<TrackerProject>& projects) {
    json list = json::array();
    for (const TrackerProject& project : projects) list.push_back({{"id", project.id}, {"name", project.name}});
    return list;
}

json PlaylistsJson(const std::vector<TrackerPlaylist>& playlists) {
    json list = json::array();
    for (const TrackerPlaylist& playlist : playlists)
        list.push_back({{"id", playlist.id}, {"name", playlist.name}, {"updated_at", playlist.updated_at}});
    return list;
}


// The work folder of one publication: root + "/tracker-publish/" + UTC time + "-" + number.
std::string TrackerPublishFolder(const std::string& root, std::time_t when, int32_t number) {
    std::tm utc {};
    gmtime_r(&when, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return root + "/tracker-publish/" + stamp + "-" + std::to_string(number);
}

// Renders the drawn frames into the publication's folder, made first.
std::optional<TrackerError> RenderPreparedFrames(const std::vector<TrackerNoteAttachment>& pictures,
                                                 const std::vector<TrackerRender>& renders) {
    if (renders.empty()) return std::nullopt;
    const bool have_renders = std::any_of(renders.begin(), renders.end(), [](const TrackerRender& r) { return bool(r); });
    if (have_renders && !pictures.empty() && !pictures.front().file.empty()) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(pictures.front().file).parent_path();
        std::filesystem::create_directories(folder, error);
        if (error) return TrackerError{"export_failed", "the PNG folder: " + error.message()};
    }
    return RenderFramePictures(pictures, renders);
}

// The frame pictures and the note pictures' copies are made for one sending only.
void RemoveFramePictures(const std::vector<TrackerNoteAttachment>& pictures) {
    std::error_code ignored;
    for (const TrackerNoteAttachment& picture : pictures)
        if (!picture.file.empty()) std::filesystem::remove(picture.file, ignored);
}

}  // namespace

struct TrackerController::PublishTally {
    int32_t pending = 0;
    int32_t published = 0;
    int32_t skipped = 0;
    int32_t statuses = 0;
    bool dry_run = false;
    std::string folder;  // the publication's work folder, under "tracker-publish"
    json statuses_refused = json::array();
    json failed = json::array();
    json requests = json::array();
};

TrackerController& Tracker() {
    static TrackerController controller;
    return controller;
}

TrackerController::TrackerController() = default;
TrackerController::~TrackerController() { Shutdown(); }

void TrackerController::SendEvent(const json& event) {
    if (hooks.send_event) hooks.send_event(JsonText(event));
}

void TrackerController::MoveSiteSecrets(const std::string& from, const std::string& to) {
    if (const auto typed = typed_secrets_.find(from); typed != typed_secrets_.end()) {
        typed_secrets_[to] = typed->second;
        typed_secrets_.erase(from);
    }
    if (const auto found = secret_available_.find(from); found != secret_available_.end()) {
        secret_available_[to] = found->second;
        secret_available_.erase(from);
    }
    Log("site " + from + " renamed " + to);
}

void TrackerController::Log(const std::string& line) const {
    WriteDebugLog("[Tracker] " + MaskSecretValues(RedactForLog(line), {secret_}));
}

std::function<void(const std::string&)> TrackerController::LogFunction() const {
    // Connectors mask their own secrets; the redaction is the safety net.
    return [](const std::string& line) { WriteDebugLog("[Tracker] " + RedactForLog(line)); };
}

std::string TrackerController::ErrorText(const TrackerError& error) const {
    const std::string message = error.message.empty() ? error.kind : error.message;
    return MaskSecretValues(RedactForLog(error.kind + ": " + message), {secret_});
}

std::string TrackerController::NoteError(const TrackerError& error) {
    last_error_kind_ = error.kind;
    last_error_text_ = ErrorText(error);
    return last_error_text_;
}

json TrackerController::StatusJson() const {
    const std::string task = StateLabel();
    json status = {{"connected", Connected()},
                   {"kind", Connected() ? site_.kind : std::string()},
                   {"site", Connected() ? site_.id : std::string()},
                   {"user", user_name_},
                   {"busy", worker_.Busy()},
                   {"task", task.empty() ? "idle" : task},
                   {"done", jobs_done_},
                   {"total", jobs_queued_},
                   {"last_error", nullptr},
                   {"open_link", {{"state", link_state_}, {"reason", link_message_}}},
                   {"download_question", nullptr},
                   {"downloads_queued", download_queue_.size()},
                   {"studio_statuses", json::array()}};
    if (!download_question_.rows.empty()) {
        int64_t known = download_question_.known_bytes;
        status["download_question"] = {{"count", download_question_.rows.size()},
                                       {"bytes", known},
                                       {"text", MissingPreviewsQuestion(download_question_)}};
    }
    if (!last_error_kind_.empty()) status["last_error"] = {{"code", last_error_kind_}, {"reason", last_error_text_}};
    return status;
}

void TrackerController::LoadSites(const std::string& path) {
    site_file_path_ = path;
    TrackerSitesRead read = ReadTrackerSites(path);
    sites_ = std::move(read.sites);
    site_file_notice_ = read.notice;
    if (!site_file_notice_.empty()) Log(site_file_notice_);
}

bool TrackerController::SaveSites(std::string* error) {
    if (site_file_path_.empty()) return true;
    std::string message;
    if (WriteTrackerSites(site_file_path_, sites_, message)) return true;
    Log("trackers.json could not be written: " + message);
    if (error) *error = message;
    return false;
}

const TrackerSiteConfig* TrackerController::FindSite(const std::string& id) const {
    const auto found = std::find_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) { return s.id == id; });
    return found == sites_.end() ? nullptr : &*found;
}

void TrackerController::Connect(const std::string& site_id, const std::string& typed_secret, bool remember) {
    const TrackerSiteConfig* found = FindSite(site_id);
    if (found == nullptr) return;
    struct Outcome {
        std::shared_ptr<TrackerConnector> connector;
        std::string secret;
        std::string store_message;
        std::optional<bool> store_encrypted;
        bool stored = false;
        std::vector<TrackerStatus> statuses;
        std::string statuses_error;
        TrackerResult<std::string> result = TrackerError{"config", "not run"};
    };
    auto outcome = std::make_shared<Outcome>();
    const TrackerSiteConfig site = *found;
    const auto memory = typed_secrets_.find(site_id);
    const std::string memory_secret = memory != typed_secrets_.end() ? memory->second : "";
    // Runs on the worker: the secret from the environment, the form, memory or
    // the store, then the sign-in, then the store keeps a typed secret when asked.
    auto sign_in = [outcome, site, typed_secret, remember, memory_secret, store = secret_store,
                    factory = connector_factory, log = LogFunction()](const std::atomic<bool>& cancel) {
        auto run = [&]() -> TrackerResult<std::string> {
            if (const std::string problem = PlainHttpProblem(site.base_url); !problem.empty())
                return TrackerError{"config", problem};
            const std::string target = TrackerSecretTarget(SiteKeyOfUrl(site.base_url));
            const std::optional<std::string> environment = TrackerSecretFromEnvironment(site.id);
            std::string secret = environment ? *environment : !typed_secret.empty() ? typed_secret : memory_secret;
            if (secret.empty() && store) {
                std::string message;
                if (std::optional<std::string> kept = store->Read(target, site.user, message)) secret = *kept;
                else outcome->store_message = message;
            }
            if (secret.empty())
                return TrackerError{"auth_failed", "no " + TrackerSecretLabel(site.kind) +
                                                       " for this site: type it in File > Tracker... (Edit)"};
            outcome->secret = secret;
            if (store) outcome->store_encrypted = store->IsEncrypted();
            std::string error;
            std::shared_ptr<TrackerConnector> connector = factory ? factory(site, secret, log, &error) : nullptr;
            if (!connector)
                return TrackerError{"config", error.empty() ? "the site cannot be reached as configured" : error};
            outcome->connector = connector;
            ConnectorUse use(connector, cancel);
            TrackerResult<std::string> signed_in = use->SignIn();
            if (!ErrorOf(signed_in) && store && remember && !typed_secret.empty() && !environment) {
                std::string message;
                outcome->stored = store->Store(target, site.user, typed_secret, message);
                if (!outcome->stored) outcome->store_message = message;
            }
            if (!ErrorOf(signed_in)) {
                // A site whose statuses cannot be read still connects: statuses go as the map says.
                TrackerResult<std::vector<TrackerStatus>> statuses = use->ListStatuses();
                if (const TrackerError* error = ErrorOf(statuses)) outcome->statuses_error = error->kind + ": " + error->message;
                else outcome->statuses = std::get<0>(statuses);
            }
            return signed_in;
        };
        outcome->result = run();
    };
    auto completion_state = outcome;
    connecting_site_ = site_id;
    last_connect_site_ = site_id;
    Enqueue("connecting", [this, sign_in, completion_state, site, typed_secret](const std::atomic<bool>& cancel) {
        sign_in(cancel);
        return TrackerWorker::Completion([this, completion_state, site, typed_secret] {
            Outcome& done = *completion_state;
            connecting_site_.clear();
            if (done.stored) {
                secret_available_[site.id] = true;
                if (typed_secrets_.count(site.id) > 0 && typed_secrets_[site.id] == typed_secret) typed_secrets_.erase(site.id);
            }
            if (!done.store_message.empty()) Log("tracker: the credential store: " + done.store_message);
            if (done.store_encrypted) store_encrypted_ = done.store_encrypted;
            if (const std::string* user = std::get_if<std::string>(&done.result)) {
                connector_ = done.connector;
                site_ = site;
                // The connector keeps the secret for renewals; the controller keeps only a mask.
                secret_ = done.secret.size() > 3 ? "***" : done.secret;
                user_name_ = *user;
                secret_available_[site.id] = true;
                projects_.clear();
                playlists_.clear();
                connection_text_ = "Connected as " + user_name_;
                connection_ok_ = true;
                statuses_ = done.statuses;
                if (!done.statuses_error.empty())
                    Log("tracker: the site's statuses could not be read (" +
                        MaskSecretValues(RedactForLog(done.statuses_error), {done.secret}) +
                        "): each status goes as the status map says");
                ProposeStatusMapIfEmpty();
                Log("connected to " + site.id + " as " + user_name_);
                SendEvent({{"event", "tracker-connected"}, {"ok", true}, {"reason", ""}, {"site", site.id}, {"user", user_name_}});
                if (pending_open_ && pending_open_->site_id == site.id) RunPendingLinkJob();
                return;
            }
            std::string text = MaskSecretValues(NoteError(std::get<TrackerError>(done.result)), {done.secret});
            last_error_text_ = text;
            if (Connected() && site_.id == site.id) ResetSession();
            connection_text_ = text;
            connection_ok_ = false;
            Log("connecting to " + site.id + " failed: " + text);
            SendEvent({{"event", "tracker-connected"}, {"ok", false}, {"reason", text}, {"site", site.id}, {"user", ""}});
            if (pending_open_ && pending_open_->site_id == site.id) {
                pending_open_.reset();
                ReportLinkOutcome(false, "failed", "connect to " + site.id + " once in File > Tracker... (" + text + ")");
            }
        });
    });
}

std::string TrackerController::SiteKey() const { return Connected() ? SiteKeyOfUrl(site_.base_url) : std::string(); }

std::optional<bool> TrackerController::SecretKept(const std::string& site_id) const {
    const auto found = secret_available_.find(site_id);
    if (found == secret_available_.end()) return std::nullopt;
    return found->second;
}

namespace {

// A site's name: 1 to 40 ASCII letters, digits, '-' or '_'.
bool IsTrackerSiteId(const std::string& id) {
    return !id.empty() && id.size() <= 40 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The form shows every key a kind knows and every decision word, so blank
// ones arrive with each save: only filled-in entries mean something (a blank
// field name would replace the connector's own), as do rules with a prefix.
TrackerSiteConfig WithoutEmptyEntries(TrackerSiteConfig site) {
    std::map<std::string, std::string> statuses;
    for (const char* decision : {"pending", "approved", "not_approved"})
        if (const auto found = site.status_map.find(decision); found != site.status_map.end())
            if (std::string value = TrimSpaces(found->second); !value.empty()) statuses[decision] = value;
    std::map<std::string, std::string> fields;
    for (const auto& [key, hint] : TrackerFieldMapKeys(site.kind))
        if (const auto found = site.field_map.find(key); found != site.field_map.end())
            if (std::string value = TrimSpaces(found->second); !value.empty()) fields[key] = value;
    std::vector<PathRule> rules;
    for (const PathRule& rule : site.path_map)
        if (!TrimSpaces(rule.from).empty())
            rules.push_back({TrimSpaces(rule.from), TrimSpaces(rule.to_windows), TrimSpaces(rule.to_linux), TrimSpaces(rule.to_macos)});
    site.status_map = std::move(statuses);
    site.field_map = std::move(fields);
    site.path_map = std::move(rules);
    return site;
}

}  // namespace

std::vector<std::string> TrackerController::SaveTrackerSite(const TrackerSiteConfig& edited, const std::string& editing_id,
                                                            const std::string& typed_secret) {
    TrackerSiteConfig site = WithoutEmptyEntries(edited);
    while (!site.base_url.empty() && site.base_url.back() == '/') site.base_url.pop_back();
    std::vector<std::string> problems;
    if (!IsTrackerSiteId(site.id)) problems.push_back("the name: letters, digits, '-' and '_' only");
    if (!IsTrackerKind(site.kind)) problems.push_back("the kind: Kitsu, ftrack or Flow");
    if (!ParseHttpUrl(site.base_url).ok) problems.push_back("the address: an https:// URL");
    else if (const std::string problem = PlainHttpProblem(site.base_url); !problem.empty())
        problems.push_back("the address: " + problem);
    if (site.user.empty()) problems.push_back("the " + TrackerUserLabel(site.kind));
    if (!site.proxy.empty() && site.proxy != "direct" && !ParseProxyAddress(site.proxy).ok)
        problems.push_back("the proxy: http://host:port, or direct");
    if (!problems.empty()) return problems;
    // A site renamed onto another is refused; a new site saved under an
    // existing name takes that site's place.
    if (!editing_id.empty() && site.id != editing_id && FindSite(site.id) != nullptr)
        return {"Name: another site is already named " + site.id};
    const std::string old_id = !editing_id.empty() && FindSite(editing_id) != nullptr ? editing_id : site.id;
    const auto edited_site =
        std::find_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) { return s.id == old_id; });
    if (edited_site != sites_.end()) {
        // A password typed for one address or user must not follow the site to another.
        if (SiteKeyOfUrl(edited_site->base_url) != SiteKeyOfUrl(site.base_url) || edited_site->user != site.user) {
            typed_secrets_.erase(old_id);
            secret_available_.erase(old_id);
        }
        if (old_id != site.id) MoveSiteSecrets(old_id, site.id);
        *edited_site = site;
    } else {
        sites_.push_back(site);
    }
    if (!typed_secret.empty()) typed_secrets_[site.id] = typed_secret;
    std::string error;
    if (!SaveSites(&error)) problems.push_back("trackers.json: " + error);
    return problems;
}

void TrackerController::Forget(const std::string& site_id) {
    // A copy: the caller may pass the connected site's id, which ResetSession empties.
    const std::string id = site_id;
    const TrackerSiteConfig* found = FindSite(id);
    if (found == nullptr) return;
    const TrackerSiteConfig site = *found;
    if (Connected() && site_.id == id) ResetSession();
    typed_secrets_.erase(id);
    secret_available_.erase(id);
    // Forgetting a site removes it with its secret: nothing of it is left to reconnect with.
    sites_.erase(std::remove_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) { return s.id == id; }),
                 sites_.end());
    SaveSites(nullptr);
    // The kept secret belongs to the address and user, not to the site's name:
    // another site on the same ones still needs it.
    const std::string target = TrackerSecretTarget(SiteKeyOfUrl(site.base_url));
    const bool shared = std::any_of(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) {
        return s.user == site.user && TrackerSecretTarget(SiteKeyOfUrl(s.base_url)) == target;
    });
    if (shared) return;
    Enqueue("connecting", [target, user = site.user, store = secret_store](const std::atomic<bool>&)
                                     -> TrackerWorker::Completion {
        std::string message;
        if (store) store->Erase(target, user, message);
        return [] {};
    });
}

void TrackerController::ProposeStatusMapIfEmpty() {
    if (!site_.status_map.empty() || statuses_.empty()) return;
    const std::map<std::string, std::string> proposed = ProposeStatusMap(statuses_);
    if (proposed.empty()) return;
    site_.status_map = proposed;
    for (TrackerSiteConfig& site : sites_)
        if (site.id == site_.id) site.status_map = proposed;
    SaveSites(nullptr);
    const std::string described = DescribeStatusMap(proposed);
    connection_text_ += ". Status map proposed from the site: " + described;
    Log("tracker: status map proposed from " + site_.id + "'s statuses: " + described);
}

void TrackerController::ResetSession() {
    EndLinkWait();
    DropWaitingPublish();
    media_offer_pending_ = false;
    download_question_ = {};
    download_queue_.clear();
    ClearLoadedRows();
    connector_.reset();
    statuses_.clear();
    site_ = {};
    secret_.clear();
    user_name_.clear();
    projects_.clear();
    playlists_.clear();
    listing_project_.clear();
    connection_text_.clear();
}

void TrackerController::RefreshSecrets() {
    secrets_refresh_started_ = true;
    auto known = std::make_shared<std::map<std::string, bool>>();
    auto encrypted = std::make_shared<std::optional<bool>>();
    Enqueue("listing", [this, known, encrypted, sites = sites_, store = secret_store](const std::atomic<bool>&) {
        if (store) *encrypted = store->IsEncrypted();
        for (const TrackerSiteConfig& site : sites) {
            std::string message;
            bool available = TrackerSecretFromEnvironment(site.id).has_value();
            if (!available && store)
                available = store->Read(TrackerSecretTarget(SiteKeyOfUrl(site.base_url)), site.user, message).has_value();
            (*known)[site.id] = available;
        }
        return TrackerWorker::Completion([this, known, encrypted] {
            for (const auto& [id, available] : *known) secret_available_[id] = secret_available_[id] || available;
            if (*encrypted) store_encrypted_ = *encrypted;
        });
    });
}

void TrackerController::ListProjects() {
    if (!connector_) return;  // a disconnect in the same frame
    auto result = std::make_shared<TrackerResult<std::vector<TrackerProject>>>();
    Enqueue("listing", [this, result, connector = connector_](const std::atomic<bool>& cancel) {
        *result = ConnectorUse(connector, cancel)->ListProjects();
        return TrackerWorker::Completion([this, result, connector] {
            if (IsStaleListing(connector)) return;
            if (const TrackerError* error = ErrorOf(*result)) {
                SendEvent({{"event", "tracker-projects"}, {"ok", false}, {"projects", json::array()}, {"reason", NoteError(*error)}});
                return;
            }
            projects_ = std::get<0>(*result);
            SendEvent({{"event", "tracker-projects"}, {"ok", true}, {"projects", ProjectsJson(projects_)}, {"reason", ""}});
        });
    });
}

bool TrackerController::IsStaleListing(const std::shared_ptr<TrackerConnector>& asked_on) const {
    // A listing asked on an earlier connection must not stand for the current one.
    if (asked_on == connector_) return false;
    Log("a listing of an earlier connection was dropped");
    return true;
}

void TrackerController::ListPlaylists(const std::string& project_id) {
    if (!connector_) return;
    auto result = std::make_shared<TrackerResult<std::vector<TrackerPlaylist>>>();
    playlists_.clear();
    listing_project_ = project_id;
    Enqueue("listing", [this, result, project_id, connector = connector_](const std::atomic<bool>& cancel) {
        *result = ConnectorUse(connector, cancel)->ListPlaylists(project_id);
        return TrackerWorker::Completion([this, result, connector, project_id] {
            if (IsStaleListing(connector) || project_id != listing_project_) return;
            if (const TrackerError* error = ErrorOf(*result)) {
                SendEvent({{"event", "tracker-playlists"}, {"ok", false}, {"playlists", json::array()}, {"reason", NoteError(*error)}});
                return;
            }
            playlists_ = std::get<0>(*result);
            SendEvent({{"event", "tracker-playlists"}, {"ok", true}, {"playlists", PlaylistsJson(playlists_)}, {"reason", ""}});
        });
    });
}

namespace {

// A site names paths on our disks: only a regular file or a folder (an image
// sequence) may become a row, never a FIFO or a device that would block or
// never end when the player reads it.
bool IsLocalMediaCandidate(const std::string& path) {
    struct stat facts {};
    return !path.empty() && ::stat(path.c_str(), &facts) == 0 && (S_ISREG(facts.st_mode) || S_ISDIR(facts.st_mode));
}

}  // namespace

std::vector<TrackerPlaylistRow> TrackerController::BuildPreviewRows(const std::vector<TrackerItem>& items,
                                                                   const std::string& playlist_id) const {
    std::vector<TrackerPlaylistRow> rows;
    for (const TrackerItem& item : items) {
        TrackerPlaylistRow built;
        PlaylistItem& row = built.item;
        std::string path = item.local_path.empty() ? std::string() : MapPathByRules(item.local_path, site_.path_map, kRunningPathSystem).path;
        if (!IsLocalMediaCandidate(path)) path.clear();
        if (!path.empty()) built.media_state = path == item.local_path ? 0 : 1;
        row.path = path;
        row.display_name = item.shot_name;
        row.version_label = item.version_name;
        row.preview_size = item.media_size;
        if (item.fps > 0) row.custom_fps = static_cast<float>(item.fps);
        TrackingMetadata& tracking = row.x_tracking;
        tracking.shot_id = item.shot_id;
        tracking.shot_name = item.shot_name;
        tracking.version_id = item.version_id;
        tracking.task = item.task;
        tracking.task_id = item.task_id;
        tracking.tracker_kind = site_.kind;
        tracking.tracker_site = SiteKey();
        tracking.playlist_id = playlist_id;
        tracking.media_ref = item.media_url;
        tracking.studio_status = item.status;
        rows.push_back(std::move(built));
    }
    // Rows without media here play the site's preview when a fresh copy is kept.
    const std::map<std::string, std::string> kept = CachedTrackerMediaOfRows(rows, site_, profile_folder, cache_days_);
    for (TrackerPlaylistRow& built : rows) {
        if (!built.item.path.empty()) continue;
        if (const auto found = kept.find(built.item.x_tracking.media_ref); found != kept.end())
            built.item.path = built.cached_path = found->second;
    }
    return rows;
}

std::vector<PlaylistItem> TrackerController::TrackerItemsToRows(const std::vector<TrackerItem>& items,
                                                         const std::string& playlist_id) const {
    std::vector<PlaylistItem> rows;
    for (TrackerPlaylistRow& built : BuildPreviewRows(items, playlist_id)) rows.push_back(std::move(built.item));
    return rows;
}

void TrackerController::ClearLoadedRows() {
    loaded_items_.clear();
    loaded_rows_.clear();
    loaded_playlist_id_.clear();
}

void TrackerController::FetchPlaylist(const std::string& playlist_id, int32_t mode) {
    if (!connector_) return;
    auto result = std::make_shared<TrackerResult<std::vector<TrackerItem>>>();
    EndLinkWait();
    ClearLoadedRows();
    const uint64_t generation = ++load_generation_;
    Enqueue("loading", [this, result, playlist_id, mode, generation,
                        connector = connector_](const std::atomic<bool>& cancel) {
        *result = ConnectorUse(connector, cancel)->GetPlaylistItems(playlist_id);
        return TrackerWorker::Completion([this, result, playlist_id, mode, generation] {
            if (generation != load_generation_) {
                Log("the items of playlist " + playlist_id + " came after another load was asked for: dropped");
                return;
            }
            if (const TrackerError* error = ErrorOf(*result)) {
                Log("loading playlist " + playlist_id + " failed: " + NoteError(*error));
                // A fetch for the window's preview shows its error there; only a load is announced.
                if (mode >= 0)
                    SendEvent({{"event", "tracker-loaded"}, {"ok", false}, {"items", 0}, {"missing_media", 0}, {"reason", ErrorText(*error)}});
                return;
            }
            loaded_items_ = std::get<0>(*result);
            loaded_rows_ = BuildPreviewRows(loaded_items_, playlist_id);
            loaded_playlist_id_ = playlist_id;
            if (mode >= 0) ApplyLoadedRows(mode == 1);
        });
    });
}

int32_t TrackerController::ApplyLoadedRows(bool append) {
    if (loaded_rows_.empty()) return 0;
    std::vector<PlaylistItem> rows;
    for (const TrackerPlaylistRow& built : loaded_rows_) rows.push_back(built.item);
    return static_cast<int32_t>(HandRowsToPlaylist(std::move(rows), append, "playlist " + loaded_playlist_id_));
}

std::size_t TrackerController::HandRowsToPlaylist(std::vector<PlaylistItem> rows, bool append, const std::string& source) {
    const auto missing = std::count_if(rows.begin(), rows.end(), [](const PlaylistItem& row) { return row.path.empty(); });
    const std::size_t count = rows.size();
    if (hooks.load_items) hooks.load_items(std::move(rows), append);
    if (count > 0) {
        media_offer_pending_ = true;
        download_question_ = {};
    }
    Log("loaded " + source + ": " + std::to_string(count) + " row(s), " + std::to_string(missing) + " without local media");
    SendEvent({{"event", "tracker-loaded"}, {"ok", true}, {"items", count}, {"missing_media", missing}, {"reason", ""}});
    return count;
}

void TrackerController::OpenTrackerLink(const std::string& link) {
    const LinkTarget target = ParseAppLink(link);
    Log(DescribeLinkForLog(target));
    const PendingOpen open = PendingOpenFromLink(target);
    if (!open.ok) {
        ReportLinkOutcome(false, "refused", "Open in Dovrane Review: " + open.message);
        return;
    }
    // The port plays no part: a link names its site by host alone.
    const auto site = std::find_if(sites_.begin(), sites_.end(), [&](const TrackerSiteConfig& s) {
        return s.kind == target.tracker && ParseHttpUrl(s.base_url).host == target.server_hostname;
    });
    if (site == sites_.end()) {
        ReportLinkOutcome(false, "refused", LinkSiteRefusal(target.server_hostname, target.tracker));
        return;
    }
    pending_open_ = PendingLink{site->id, open};
    link_state_ = "opening";
    link_message_.clear();
    if (Connected() && site_.id == site->id) RunPendingLinkJob();
    else if (connecting_site_ != site->id) Connect(site->id, "", false);
}

void TrackerController::RunPendingLinkJob() {
    if (!pending_open_ || !connector_) return;
    const PendingOpen open = std::move(pending_open_->open);
    pending_open_.reset();
    EndLinkWait();
    ClearLoadedRows();
    link_state_ = "opening";
    link_message_.clear();
    const uint64_t generation = ++load_generation_;
    link_focus_id_ = open.focus_id;
    auto result = std::make_shared<TrackerResult<std::vector<TrackerItem>>>();
    Enqueue("loading", [this, result, open, generation, connector = connector_](const std::atomic<bool>& cancel) {
        ConnectorUse use(connector, cancel);
        *result = open.is_playlist ? use->GetPlaylistItems(open.playlist_id)
                  : open.is_task   ? use->OpenTaskLink(open.ids)
                                   : use->OpenVersionLink(open.ids);
        return TrackerWorker::Completion([this, result, open, generation] { RunPendingLinkDone(*result, open, generation); });
    });
}

namespace {

// The version a task link shows first: the first of the focused task's, else the first there is.
std::string FocusVersionOfTaskLink(const std::vector<TrackerItem>& items, const std::string& task_id) {
    for (const TrackerItem& item : items)
        if (item.task_id == task_id && !item.version_id.empty()) return item.version_id;
    for (const TrackerItem& item : items)
        if (!item.version_id.empty()) return item.version_id;
    return {};
}

}  // namespace

void TrackerController::RunPendingLinkDone(const TrackerResult<std::vector<TrackerItem>>& result, const PendingOpen& open,
                                           uint64_t generation) {
    if (const TrackerError* error = ErrorOf(result)) {
        ReportLinkOutcome(false, "failed", "Open in Dovrane Review: " + NoteError(*error));
        return;
    }
    if (generation != load_generation_) {
        ReportLinkOutcome(false, "failed", "another playlist was chosen");
        return;
    }
    const std::vector<TrackerItem>& items = std::get<0>(result);
    if (open.is_task) link_focus_id_ = FocusVersionOfTaskLink(items, open.focus_id);
    link_rows_ = TrackerItemsToRows(items, open.is_playlist ? open.playlist_id : std::string());
    if (link_rows_.empty()) {
        ReportLinkOutcome(false, "failed", "Open in Dovrane Review: the site gave nothing to open");
        return;
    }
    link_state_ = "waiting";
    link_waiting_choice_ = true;
    const bool playlist_empty = !hooks.playlist_rows || hooks.playlist_rows().empty();
    if (playlist_empty) {
        ApplyLinkRows(false);
        return;
    }
    link_message_ = "Replace or Append in the Tracker window";
    if (hooks.open_tracker_window) hooks.open_tracker_window();
    SendEvent({{"event", "open-link"}, {"ok", true}, {"state", link_state_}, {"items", link_rows_.size()},
               {"reason", link_message_}});
}

void TrackerController::ApplyLinkRows(bool append) {
    if (!link_waiting_choice_) return;
    link_waiting_choice_ = false;
    const std::size_t count = HandRowsToPlaylist(std::move(link_rows_), append, "the link's rows");
    link_rows_.clear();
    if (!link_focus_id_.empty() && hooks.show_linked_version) hooks.show_linked_version(link_focus_id_, SiteKey());
    link_focus_id_.clear();
    ReportLinkOutcome(true, "opened", "", count);
}

void TrackerController::ReportLinkOutcome(bool ok, const std::string& state, const std::string& reason, std::size_t items) {
    link_state_ = state;
    link_message_ = reason;
    if (!ok) {
        Log("open-link " + state + ": " + reason);
        if (hooks.show_notice) hooks.show_notice(reason);
    }
    SendEvent({{"event", "open-link"}, {"ok", ok}, {"state", state}, {"items", ok ? items : 0}, {"reason", reason}});
}

void TrackerController::EndLinkWait() {
    if (!link_waiting_choice_) return;
    link_waiting_choice_ = false;
    link_rows_.clear();
    link_focus_id_.clear();
    link_state_ = "failed";
    link_message_ = "another playlist was chosen";
}

bool TrackerController::StartDownload(int32_t index, std::string& error) {
    if (!Connected()) {
        error = "not_connected: connect first (tracker-connect)";
        return false;
    }
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
        error = "'index' " + std::to_string(index) + " is not a playlist row";
        return false;
    }
    const PlaylistItem& row = rows[static_cast<std::size_t>(index)];
    const TrackingMetadata& tracking = row.x_tracking;
    if (const std::string refusal = PreviewSizeRefusal(row.preview_size); !refusal.empty()) {
        error = refusal;
        return false;
    }
    if (tracking.tracker_site != SiteKey()) {
        error = "row " + std::to_string(index + 1) + " does not come from the connected site";
        return false;
    }
    if (tracking.media_ref.empty()) {
        error = "row " + std::to_string(index + 1) + " has no preview on the site";
        return false;
    }
    const std::string target = TrackerMediaPath(profile_folder, SiteKeyOfUrl(site_.base_url), tracking.media_ref);
    auto outcome = std::make_shared<TrackerResult<int64_t>>();
    const std::string url = tracking.media_ref;
    const std::string version_id = tracking.version_id;
    ++downloads_in_flight_;
    downloading_rows_.insert(index);
    Enqueue("downloading", [this, outcome, url, target, index, version_id, days = cache_days_,
                                   announced = row.preview_size,
                                   connector = connector_](const std::atomic<bool>& cancel) {
        *outcome = DownloadPreview(*ConnectorUse(connector, cancel), url, target, days, announced);
        return TrackerWorker::Completion([this, outcome, target, index, version_id] {
            --downloads_in_flight_;
            downloading_rows_.erase(index);
            if (const TrackerError* failure = ErrorOf(*outcome)) {
                Log("download of row " + std::to_string(index + 1) + " failed: " + NoteError(*failure));
                SendEvent({{"event", "tracker-download-done"}, {"index", index}, {"ok", false}, {"reason", ErrorText(*failure)}});
                return;
            }
            if (hooks.record_download) hooks.record_download(index, version_id, target);
            Log("downloaded the preview of row " + std::to_string(index + 1));
            SendEvent({{"event", "tracker-download-done"}, {"index", index}, {"ok", true}, {"path", target}});
        });
    });
    return true;
}

int32_t TrackerController::AnswerDownloadAll(bool yes) {
    media_offer_pending_ = false;
    download_question_ = {};
    if (!yes || !Connected()) return 0;
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    const MissingPreviews missing = SummariseMissingPreviews(rows, site_.kind, SiteKey(), hooks.media_check_pending);
    int32_t queued = 0;
    for (const int32_t index : missing.rows) {
        const TrackingMetadata& tracking = rows[static_cast<std::size_t>(index)].x_tracking;
        const bool already = std::any_of(download_queue_.begin(), download_queue_.end(),
                                         [&](const TrackingMetadata& q) { return SameTrackedMedia(q, tracking); });
        if (already) continue;
        download_queue_.push_back(tracking);
        ++queued;
    }
    Log("download all: " + std::to_string(queued) + " previews queued");
    return queued;
}

void TrackerController::DownloadAllTick() {
    if (!Connected() || (!media_offer_pending_ && download_queue_.empty())) return;
    const bool busy = hooks.viewer_busy && hooks.viewer_busy();
    const bool in_session = hooks.in_review_session && hooks.in_review_session();
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    if (media_offer_pending_ && !busy) {
        const MissingPreviews missing = SummariseMissingPreviews(rows, site_.kind, SiteKey(), hooks.media_check_pending);
        if (missing.complete) {
            media_offer_pending_ = false;
            download_question_ = missing;
            if (!missing.rows.empty()) Log("asking: " + MissingPreviewsQuestion(missing));
        }
    }
    if (download_queue_.empty() || downloads_in_flight_ > 0 || busy || in_session) return;
    const MissingPreviews missing = SummariseMissingPreviews(rows, site_.kind, SiteKey(), hooks.media_check_pending);
    // Identities whose row is here now, was removed or no longer qualifies leave the queue.
    int32_t first = -1;
    std::vector<TrackingMetadata> kept;
    for (const TrackingMetadata& queued : download_queue_) {
        const auto row = std::find_if(missing.rows.begin(), missing.rows.end(), [&](int32_t index) {
            return SameTrackedMedia(rows[static_cast<std::size_t>(index)].x_tracking, queued);
        });
        if (row == missing.rows.end()) continue;
        kept.push_back(queued);
        if (first < 0 || *row < first) first = *row;
    }
    download_queue_ = std::move(kept);
    if (first < 0) return;
    const TrackingMetadata& chosen = rows[static_cast<std::size_t>(first)].x_tracking;
    std::erase_if(download_queue_, [&](const TrackingMetadata& q) { return SameTrackedMedia(q, chosen); });
    std::string refusal;
    if (!StartDownload(first, refusal))
        Log("download all: row " + std::to_string(first + 1) + " skipped: " + refusal);
}

// Cancel stops what runs and what waits, the downloads still to start included.
void TrackerController::Cancel() {
    worker_.Cancel();
    download_queue_.clear();
}

bool TrackerController::Publish(const std::optional<std::vector<int32_t>>& items, const TrackerPublishOptions& options,
                                int32_t& queued, std::string& error) {
    queued = 0;
    const bool publish_status = options.publish_status;
    const bool dry_run = options.dry_run;
    if (!Connected()) {
        error = "not_connected: connect first (tracker-connect)";
        return false;
    }
    if (publishing_) {
        error = "a publication is running";
        return false;
    }
    if (waiting_for_name_) {
        error = "a publication waits for the reviewer's name (File > Tracker...)";
        return false;
    }
    const std::vector<PlaylistItem> rows = hooks.playlist_rows ? hooks.playlist_rows() : std::vector<PlaylistItem>();
    std::vector<int32_t> picked;
    if (items) {
        for (const int32_t index : *items) {
            if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
                error = "'items' holds " + std::to_string(index) + ", which is not a playlist row";
                return false;
            }
            picked.push_back(index);
        }
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i) picked.push_back(static_cast<int32_t>(i));
    }
    const std::string author = ReviewerName();
    const std::string author_email = ReviewerEmail();
    auto tally = std::make_unique<PublishTally>();
    tally->dry_run = dry_run;
    struct Prepared {
        int32_t row;
        TrackerNote note;
        std::string shot_id;
        PublishedNote previous;
        std::string content;  // the row's content fingerprint, kept with the published record
        std::vector<TrackerRender> renders;
        std::string status_refusal;
    };
    std::vector<Prepared> work;
    const std::string folder = TrackerPublishFolder(profile_folder, std::time(nullptr), publish_count_ + 1);
    for (const int32_t index : picked) {
        const PlaylistItem& row = rows[static_cast<std::size_t>(index)];
        const TrackingMetadata& tracking = row.x_tracking;
        if (tracking.shot_id.empty() || tracking.tracker_site != SiteKey()) continue;
        const std::string body = TrackerNoteBody(row);
        std::optional<std::string> status;
        std::string refusal;
        if (publish_status) {
            status = StatusToSend(row, &refusal);
            if (!refusal.empty()) tally->statuses_refused.push_back({{"index", index}, {"reason", refusal}});
        }
        const TrackerRowNumbering numbering = hooks.row_numbering ? hooks.row_numbering(row, index) : TrackerRowNumbering{};
        std::vector<TrackerNoteAttachment> frames = TrackerNoteFrameImages(row, index, numbering, folder);
        const std::vector<NoteAttachment> attached_files = TrackerNotePictures(row);
        if (body.empty() && attached_files.empty() && frames.empty() && !status) continue;
        TrackerNote note;
        note.version_id = tracking.version_id;
        note.task_id = tracking.task_id;
        // A status alone goes without a note; anything else carries the reviewer's line.
        const bool status_only = body.empty() && attached_files.empty() && frames.empty();
        note.text = status_only ? std::string() : TrackerNoteText(author, body, OnlineDecisionLine(row));
        std::vector<TrackerRender> renders;
        for (const TrackerNoteAttachment& frame : frames)
            renders.push_back(hooks.make_render ? hooks.make_render(row, frame.index, frame.frame, folder, index)
                                                : TrackerRender());
        note.attachments = std::move(frames);
        for (TrackerNoteAttachment& picture : TrackerAttachmentsOf(row, index, folder))
            note.attachments.push_back(std::move(picture));
        note.text = AppendFrameNoteTags(note);
        note.status = status;
        note.author_name = author;
        note.author_email = author_email;
        work.push_back({index, note, tracking.shot_id, tracking.published, TrackerRowContentFingerprint(row),
                        std::move(renders), refusal});
    }
    if (work.empty()) {
        error = "no row of the connected site has a note, an attachment or a decision to publish";
        return false;
    }
    // Notes go out signed: a user who never chose a name is asked once, and
    // the publication waits; a dry run sends nothing and needs no name.
    if (!dry_run && NeedsReviewerName()) {
        if (options.may_ask_name && (!hooks.show_tracker_window || hooks.show_tracker_window())) {
            deferred_rows_ = items;
            deferred_options_ = options;
            waiting_for_name_ = true;
            publish_results_.clear();
            Log("publication waits for the reviewer's name");
            return true;
        }
        error = kNameNeededText;
        return false;
    }
    publish_results_.clear();
    publish_dry_run_ = dry_run;
    tally->pending = static_cast<int32_t>(work.size());
    tally->folder = folder;
    ++publish_count_;
    publishing_ = std::move(tally);
    for (Prepared& prepared : work) {
        auto outcome = std::make_shared<TrackerResult<std::string>>(std::string());
        auto hash = std::make_shared<std::string>();
        auto status_sent = std::make_shared<bool>(false);
        auto described = std::make_shared<std::vector<std::string>>();
        const std::string decision = DecisionWord(rows[static_cast<std::size_t>(prepared.row)].status);
        Enqueue("publishing", [this, prepared, outcome, hash, status_sent, dry_run, decision, described,
                                      kind = site_.kind, connector = connector_](const std::atomic<bool>& cancel) {
            std::string error = CopyNotePicturesForSending(prepared.note.attachments).value_or("");
            std::optional<TrackerError> unrendered;
            if (error.empty()) unrendered = RenderPreparedFrames(prepared.note.attachments, prepared.renders);
            const std::string note_print =
                error.empty() && !unrendered ? NoteFingerprintOfFiles(prepared.note, &error) : std::string();
            if (unrendered) *outcome = *unrendered;
            else if (note_print.empty()) *outcome = TrackerError{"bad_request", error};
            else {
                *hash = PublishHash(note_print, prepared.note.status, decision);
                const std::string old_note_part = prepared.previous.hash.substr(0, prepared.previous.hash.find('+'));
                const bool note_changed = old_note_part != note_print;
                const bool status_changed = *hash != prepared.previous.hash;
                if (!note_changed && !status_changed) *outcome = std::string("unchanged");
                else if (dry_run) *outcome = DescribePublish(*ConnectorUse(connector, cancel), kind, prepared.note,
                                                             note_changed, *described);
                else if (note_changed && (!prepared.note.text.empty() || !prepared.note.attachments.empty())) {
                    *outcome = ConnectorUse(connector, cancel)->PublishNote(prepared.note);
                    *status_sent = prepared.note.status.has_value() && !ErrorOf(*outcome);
                } else if (prepared.note.status) {
                    // A Kitsu status belongs to the task; the other sites keep it on the version.
                    const std::string& target = kind == "kitsu" ? prepared.note.task_id : prepared.note.version_id;
                    const TrackerResult<bool> set = ConnectorUse(connector, cancel)->SetStatus(target, *prepared.note.status);
                    if (const TrackerError* failure = ErrorOf(set)) *outcome = *failure;
                    else {
                        *outcome = std::string("status");
                        *status_sent = true;
                    }
                } else {
                    *outcome = std::string("unchanged");
                }
            }
            RemoveFramePictures(prepared.note.attachments);
            return TrackerWorker::Completion([this, prepared, outcome, hash, status_sent, dry_run, described] {
                FinishPublishRow(prepared.row, prepared.shot_id, prepared.note.version_id, *outcome, *hash,
                                 prepared.previous, prepared.content, *status_sent, dry_run, *described,
                                 prepared.status_refusal);
            });
        });
        ++queued;
    }
    return true;
}

bool TrackerController::ContinuePublishWithName(const std::string& name, std::string& error) {
    const std::string cleaned = CleanPersonName(name);
    if (!waiting_for_name_ || cleaned.empty()) return false;
    const std::optional<std::vector<int32_t>> rows = std::move(deferred_rows_);
    TrackerPublishOptions options = deferred_options_;
    options.may_ask_name = false;
    DropWaitingPublish();
    if (hooks.set_reviewer_name) hooks.set_reviewer_name(cleaned);
    int32_t queued = 0;
    return Publish(rows, options, queued, error);
}

void TrackerController::DropWaitingPublish() {
    waiting_for_name_ = false;
    deferred_rows_.reset();
    deferred_options_ = {};
}

std::string TrackerController::ReviewerName() const { return hooks.reviewer_name ? hooks.reviewer_name() : std::string(); }

std::string TrackerController::ReviewerEmail() const {
    return hooks.reviewer_email ? hooks.reviewer_email() : std::string();
}

bool TrackerController::NeedsReviewerName() const {
    if (!hooks.reviewer_name_set) return false;
    return !hooks.reviewer_name_set() || CleanPersonName(ReviewerName()).empty();
}

std::optional<std::string> TrackerController::StatusToSend(const PlaylistItem& row, std::string* refusal) const {
    const std::string decision = DecisionWord(row.status);
    if (!Connected() || decision == "pending") return std::nullopt;
    const auto mapped = site_.status_map.find(decision);
    if (mapped != site_.status_map.end() && !mapped->second.empty()) return mapped->second;
    if (statuses_.empty()) return decision;  // a site that lists no statuses receives the word itself
    if (refusal) *refusal = MissingStatusMessage(TrackerKindLabel(site_.kind), decision);
    return std::nullopt;
}

int32_t TrackerController::PublishOutstanding() const { return publishing_ ? publishing_->pending : 0; }

void TrackerController::FinishPublishRow(int32_t row, const std::string& shot_id, const std::string& version_id,
                                         const TrackerResult<std::string>& outcome, const std::string& hash,
                                         const PublishedNote& previous, const std::string& content, bool status_sent,
                                         bool dry_run, const std::vector<std::string>& described,
                                         const std::string& status_refusal) {
    if (!publishing_) return;
    PublishTally& tally = *publishing_;
    TrackerPublishResultLine line;
    line.row = row;
    line.status_refusal = status_refusal;
    if (const TrackerError* failure = ErrorOf(outcome)) {
        tally.failed.push_back({{"index", row}, {"reason", ErrorText(*failure)}});
        Log("publishing row " + std::to_string(row + 1) + " failed: " + NoteError(*failure));
        line.outcome = "failed";
        line.error_kind = failure->kind;
        line.error_message = MaskSecretValues(RedactForLog(failure->message), {secret_});
    } else {
        const std::string& note_id = std::get<std::string>(outcome);
        line.outcome = note_id == "unchanged" ? "skipped" : note_id == "dry_run" ? "dry_run" : "published";
        if (note_id == "unchanged") {
            ++tally.skipped;
            // A record kept before rows carried their content fingerprint learns it,
            // so the panels stop offering a note the site already has.
            if (previous.content != content && hooks.record_published) {
                PublishedNote record = previous;
                record.content = content;
                hooks.record_published(row, shot_id, version_id, record);
            }
        } else if (note_id == "dry_run") {
            tally.requests.push_back({{"index", row}, {"requests", described}});
            line.requests = described;
        } else {
            ++tally.published;
            if (status_sent) ++tally.statuses;
            PublishedNote record;
            record.note_id = note_id == "status" ? std::string() : note_id;
            record.hash = hash;
            record.at = UtcTimestamp(static_cast<int64_t>(std::time(nullptr)));
            record.content = content;
            if (hooks.record_published) hooks.record_published(row, shot_id, version_id, record);
        }
    }
    publish_results_.push_back(line);
    if (--tally.pending > 0) return;
    json event = {{"event", "tracker-publish-done"}, {"dry_run", dry_run},       {"published", tally.published},
                  {"skipped", tally.skipped},        {"failed", tally.failed}, {"statuses", tally.statuses},
                  {"statuses_refused", tally.statuses_refused}};
    if (dry_run) event["requests"] = tally.requests;
    Log("publication done: " + std::to_string(tally.published) + " published, " + std::to_string(tally.skipped) +
        " unchanged, " + std::to_string(tally.failed.size()) + " failed");
    std::error_code ignored;
    if (std::filesystem::is_empty(tally.folder, ignored)) std::filesystem::remove(tally.folder, ignored);
    publishing_.reset();
    SendEvent(event);
}

void TrackerController::Tick() {
    for (TrackerWorker::Completion& completion : worker_.TakeCompletions()) {
        ++jobs_done_;
        if (completion) completion();
    }
    if (const std::string cut = connector_ ? connector_->TakeCutNotice() : std::string(); !cut.empty() && hooks.show_notice)
        hooks.show_notice(cut);
    DownloadAllTick();
}

void TrackerController::Enqueue(const std::string& label, TrackerWorker::Job job) {
    // A new burst starts once every earlier job has finished and been collected.
    if (!worker_.Busy() && jobs_done_ >= jobs_queued_) jobs_done_ = jobs_queued_ = 0;
    ++jobs_queued_;
    // Every job hands back a completion, a throwing one too, so the burst's count ends.
    const bool queued = worker_.Submit(label, [this, job = std::move(job)](const std::atomic<bool>& cancel) {
        try {
            if (TrackerWorker::Completion completion = job(cancel)) return completion;
            return TrackerWorker::Completion([] {});
        } catch (const std::exception&) {
            return TrackerWorker::Completion([this] { NoteError({"bad_response", "the tracker job failed with an exception"}); });
        }
    });
    if (!queued) --jobs_queued_;
}

void TrackerController::Shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    const bool ended = worker_.Stop(
        [] {
            std::lock_guard lock(Active().mutex);
            if (Active().connector) Active().connector->Abort();
        },
        kClosePatience);
    if (!ended) Log("the tracker thread did not stop in time; closing without it");
    if (connector_) connector_->Abort();
}
