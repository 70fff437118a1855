#pragma once
// The connector of a Flow Production Tracking site (REST API 1.1): a script's
// client-credentials token renewed before it runs out and once on 401, paged
// searches, versions as rows, notes on versions and the version status field.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/http_types.h"
#include "tracker/tracker_connector.h"

// The Flow names of the version fields a site may rename through its field map.
struct FlowFieldMap {
    std::string frames_path = "sg_path_to_frames";
    std::string movie_path = "sg_path_to_movie";
    std::string first_frame = "sg_first_frame";
    std::string last_frame = "sg_last_frame";
    std::string fps = "sg_uploaded_movie_frame_rate";
    std::string status = "sg_status_list";
    std::string task = "sg_task";
    std::string colorspace;
    std::string uploaded_movie = "sg_uploaded_movie";
};

class FlowConnector final : public TrackerConnector {
public:
    FlowConnector(TrackerSiteConfig site, std::string script_key, std::shared_ptr<ITransport> transport,
                  std::function<void(const std::string&)> log);

    TrackerResult<std::string> SignIn() override;
    TrackerResult<std::vector<TrackerProject>> ListProjects() override;
    TrackerResult<std::vector<TrackerPlaylist>> ListPlaylists(const std::string& project_id) override;
    TrackerResult<std::vector<TrackerItem>> GetPlaylistItems(const std::string& playlist_id) override;
    TrackerResult<std::vector<TrackerItem>> OpenVersionLink(const std::vector<std::string>& ids) override;
    TrackerResult<std::string> PublishNote(const TrackerNote& note) override;
    TrackerResult<bool> SetStatus(const std::string& version_id, const std::string& status) override;
    TrackerResult<std::vector<TrackerStatus>> ListStatuses() override;
    // `url` is a row's movie reference on this site: the version's uploaded movie.
    TrackerResult<int64_t> Download(const std::string& url, const std::function<void()>& restart,
                                    const std::function<bool(const char*, std::size_t)>& on_body) override;
    void Abort() override;

    // Streams the movie uploaded to the version into `on_body`, following one
    // redirect; a movie known or found to be larger than `limit` is refused.
    TrackerResult<int64_t> DownloadUploadedMovie(const std::string& version_id, int64_t limit,
                                                 const std::function<void()>& restart,
                                                 const std::function<bool(const char*, std::size_t)>& on_body);

    // The requests a publish or a status change would send, in the order it
    // sends them, tokens hidden; reads the site as the real one would.
    TrackerResult<std::vector<std::string>> DryRunPublish(const TrackerNote& note);
    TrackerResult<std::vector<std::string>> DryRunStatus(const std::string& version_id, const std::string& status);

private:
    struct Version;
    struct PublishPlan;
    HttpResponse Send(const HttpRequest& request);
    TrackerResult<bool> RequestAccessToken();
    TrackerResult<bool> RenewOrForget();
    TrackerResult<HttpResponse> CallAuthorized(HttpRequest request);
    TrackerResult<std::string> CallWithRetry(const HttpRequest& request);
    TrackerResult<std::vector<TrackerItem>> ReadVersionItems(const std::vector<std::string>& ids);
    TrackerResult<std::vector<std::string>> ConnectionVersionIds(const std::string& playlist_id);
    TrackerResult<bool> WithdrawNote(const std::string& note_id);
    // The attachment's file size, -1 when unknown; a cancel is handed back in `cancelled`.
    int64_t AttachmentSize(const std::string& attachment_id, TrackerError& cancelled);
    TrackerResult<HttpResponse> FetchFromSite(HttpRequest request, const std::string& log_text,
                                              const std::function<void()>& restart, int64_t& received);
    // The records of every page of a search, each page read once.
    TrackerResult<std::vector<nlohmann::json>> SearchAll(const std::function<HttpRequest(int32_t page)>& page_request);
    TrackerResult<PublishPlan> PlanPublish(const TrackerNote& note, const std::string& token);
    std::string NoteAuthorId(const TrackerNote& note);
    // Uploads one file to the note through the site's ticket, storage PUT and completion.
    TrackerResult<bool> UploadFile(const std::string& note_id, const std::string& name, const std::string& bytes,
                                   const std::string& content_type);
    std::shared_ptr<ITransport> TransportForHost(const std::string& origin);
    TrackerError MaskError(TrackerError error) const;
    void ForgetTokens();

    TrackerSiteConfig site_;
    std::string script_key_;
    std::shared_ptr<ITransport> transport_;
    std::function<void(const std::string&)> log_;
    std::string site_root_;
    FlowFieldMap fields_;
    std::string access_token_;
    std::string refresh_token_;
    int64_t token_expiry_ns_ = 0;
    std::map<std::string, std::string> author_ids_;
    // Transports to storage hosts, by origin; they carry no credential of the site.
    std::map<std::string, std::shared_ptr<ITransport>> upload_transports_;
};

std::unique_ptr<FlowConnector> MakeFlowConnector(const TrackerSiteConfig& site, const std::string& script_key,
                                                 std::function<void(const std::string&)> log, std::string* error);

// The site URL without a trailing "/api/v1.1", "/api/v1" or "/api".
std::string FlowSiteRoot(std::string url);
FlowFieldMap ReadFlowFieldMap(const std::map<std::string, std::string>& field_map);
bool IsFlowIdText(const std::string& text);
// 1 to 32 ASCII letters, digits or "_": a field name or a status code.
bool IsFlowFieldName(const std::string& text);
std::string FlowPercentEncode(const std::string& text);
// A whole number that fits an int32, else `fallback`: a wild number never wraps into a frame.
int32_t FlowInt32(const nlohmann::json& value, int32_t fallback);
// "shot.####.exr" or "shot.%04d.exr" with the first frame written in.
std::string FillFramePattern(const std::string& path, int32_t first_frame);
// The playlist's version ids in the order its connections give (those the
// playlist holds, once each), then the rest in the playlist's own order.
std::vector<std::string> OrderFlowPlaylistVersions(const std::vector<std::string>& playlist_ids,
                                                   const std::vector<std::string>& connection_ids);
