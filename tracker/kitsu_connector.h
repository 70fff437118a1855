#pragma once
// The connector of a Kitsu site: sign-in with e-mail and password, bearer
// tokens renewed once on 401, reads retried on rate limits and server errors,
// playlists as rows, comments with pictures, and statuses.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/http_types.h"
#include "tracker/tracker_connector.h"

class KitsuConnector final : public TrackerConnector {
public:
    KitsuConnector(TrackerSiteConfig site, std::string password, std::shared_ptr<ITransport> transport,
                   std::function<void(const std::string&)> log);

    TrackerResult<std::string> SignIn() override;
    TrackerResult<std::vector<TrackerProject>> ListProjects() override;
    TrackerResult<std::vector<TrackerPlaylist>> ListPlaylists(const std::string& project_id) override;
    TrackerResult<std::vector<TrackerItem>> GetPlaylistItems(const std::string& playlist_id) override;
    TrackerResult<std::vector<TrackerItem>> OpenTaskLink(const std::vector<std::string>& ids) override;
    TrackerResult<std::string> PublishNote(const TrackerNote& note) override;
    TrackerResult<bool> SetStatus(const std::string& task_id, const std::string& status) override;
    TrackerResult<std::vector<TrackerStatus>> ListStatuses() override;
    TrackerResult<int64_t> Download(const std::string& url, const std::function<void()>& restart,
                                    const std::function<bool(const char*, std::size_t)>& on_body) override;
    void Abort() override;

    // The one request a publish or a status change would send, described
    // with its token hidden; reads the site as the real one would, posts nothing.
    TrackerResult<std::vector<std::string>> DryRunPublish(const TrackerNote& note);
    TrackerResult<std::vector<std::string>> DryRunStatus(const std::string& task_id, const std::string& status);

private:
    HttpResponse Send(const HttpRequest& request);
    TrackerResult<bool> Login();
    TrackerResult<bool> RefreshToken();
    TrackerResult<HttpResponse> CallAuthorized(HttpRequest request);
    TrackerResult<std::string> CallWithRetry(const std::string& path);
    TrackerError MaskError(TrackerError error) const;
    TrackerResult<bool> LoadTaskTypesAndStatuses();
    // One row of a task link; no value for a task the site no longer shows this account.
    TrackerResult<std::optional<TrackerItem>> TaskLinkItem(const std::string& task_id,
                                                           std::map<std::string, double>& project_fps);
    TrackerResult<std::string> ReadTaskEntity(const std::string& entity_id);
    TrackerResult<std::string> FindTaskStatusId(const std::string& wanted);
    TrackerResult<std::string> StatusIdForNote(const TrackerNote& note);
    TrackerResult<std::vector<std::string>> ReadNoteImages(const TrackerNote& note) const;
    // The site's person who wrote the note, or "" for the account signed in.
    std::string NoteAuthorId(const TrackerNote& note);
    TrackerResult<HttpRequest> PrepareComment(const TrackerNote& note, const std::string& token);

    TrackerSiteConfig site_;
    std::string password_;
    std::shared_ptr<ITransport> transport_;
    std::function<void(const std::string&)> log_;
    std::string api_base_;
    std::string access_token_;
    std::string refresh_token_;
    std::string display_name_;
    std::map<std::string, std::string> task_type_names_;
    std::map<std::string, std::string> status_short_names_;
    std::vector<TrackerStatus> statuses_;
    bool types_and_statuses_loaded_ = false;
    // "e-mail\nname" of a reviewer to the site's person id ("" when none or unreadable).
    std::map<std::string, std::string> person_ids_;
};

std::unique_ptr<KitsuConnector> MakeKitsuConnector(const TrackerSiteConfig& site, const std::string& password,
                                                   std::function<void(const std::string&)> log, std::string* error);

bool IsKitsuId(const std::string& text);
HttpRequest MakeBearerGetRequest(const std::string& path, const std::string& token);
// The newest usable preview of the task among a preview-file list, or none.
TrackerResult<std::optional<nlohmann::json>> ChooseTaskPreview(const std::string& body, const std::string& task_id);
// The site-relative path that plays or shows a preview file.
std::string KitsuPreviewMediaPath(const nlohmann::json& preview_file);
// The status id whose name matches `wanted` (through the name map first), or "".
std::string MatchStatusName(const std::string& wanted, const std::map<std::string, std::string>& name_map,
                            const std::map<std::string, std::string>& statuses);

std::string KitsuCommentPath(const std::string& task_id);
// The comment of a note: JSON without pictures, else form parts with one file per picture.
HttpRequest MakeKitsuCommentRequest(const TrackerNote& note, const std::string& status_id,
                                    const std::vector<std::string>& files, const std::string& token,
                                    const std::string& person_id);
HttpRequest MakeKitsuStatusRequest(const std::string& task_id, const std::string& status_id, const std::string& token);
// The one active person of the people list with this e-mail, else with this
// full name; "" when none or more than one.
std::string FindKitsuPersonId(const std::string& body, const std::string& email, const std::string& name);
