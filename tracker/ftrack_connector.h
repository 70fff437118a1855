#pragma once
// The connector of an ftrack site: one POST of a batch of operations per call
// to "/api", signed by the API user's name and key; queries paged by the
// site's next offset; review sessions and lists as playlists; notes with the
// version's new status in the same batch.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/http_types.h"
#include "tracker/tracker_connector.h"

class FtrackConnector final : public TrackerConnector {
public:
    FtrackConnector(TrackerSiteConfig site, std::string api_key, std::shared_ptr<ITransport> transport,
                    std::function<void(const std::string&)> log);

    TrackerResult<std::string> SignIn() override;
    TrackerResult<std::vector<TrackerProject>> ListProjects() override;
    TrackerResult<std::vector<TrackerPlaylist>> ListPlaylists(const std::string& project_id) override;
    TrackerResult<std::vector<TrackerItem>> GetPlaylistItems(const std::string& playlist_id) override;
    TrackerResult<std::string> PublishNote(const TrackerNote& note) override;
    TrackerResult<bool> SetStatus(const std::string& version_id, const std::string& status) override;
    TrackerResult<std::vector<TrackerStatus>> ListStatuses() override;
    TrackerResult<int64_t> Download(const std::string& url, const std::function<void()>& restart,
                                    const std::function<bool(const char*, std::size_t)>& on_body) override;
    void Abort() override;

    // The batches a publish or a status change would send, ids it would
    // create shown as placeholders and the key hidden; reads as the real one would.
    TrackerResult<std::vector<std::string>> DryRunPublish(const TrackerNote& note);
    TrackerResult<std::vector<std::string>> DryRunStatus(const std::string& version_id, const std::string& status);

    // One picture of a note on its way to the site's server location.
    struct Upload;

private:
    TrackerResult<nlohmann::json> CallApi(const nlohmann::json& operations);
    TrackerResult<nlohmann::json> CallWithRetry(const nlohmann::json& operations);
    TrackerResult<std::vector<nlohmann::json>> QueryAll(const std::string& expression);
    TrackerResult<bool> LoadStatuses();
    TrackerResult<std::string> FindStatus(const std::string& wanted);
    TrackerResult<std::vector<Upload>> ReadUploads(const TrackerNote& note, bool placeholders);
    TrackerResult<std::string> ServerLocationId();
    TrackerResult<nlohmann::json> NoteBatch(const TrackerNote& note, const std::string& note_id,
                                            const std::vector<Upload>& uploads, const std::string& location_id);
    TrackerResult<bool> PutToStorage(const nlohmann::json& target, const Upload& upload);
    // The site's User who wrote the note, else the API user.
    std::string NoteAuthorId(const TrackerNote& note);
    TrackerError Scrub(TrackerError error) const;

    TrackerSiteConfig site_;
    std::string api_key_;
    std::shared_ptr<ITransport> transport_;
    std::function<void(const std::string&)> log_;
    std::string site_url_;
    std::string user_id_;
    std::string user_name_;
    std::map<std::string, std::string> status_names_;  // id to name
    std::vector<TrackerStatus> statuses_;
    bool statuses_loaded_ = false;
    // "e-mail\nname" of a reviewer to the site's User id ("" when none or unreadable).
    std::map<std::string, std::string> author_ids_;
    // Transports to storage hosts, by origin; they carry no credential of the site.
    std::map<std::string, std::shared_ptr<ITransport>> upload_transports_;
};

std::unique_ptr<FtrackConnector> MakeFtrackConnector(const TrackerSiteConfig& site, const std::string& api_key,
                                                     std::function<void(const std::string&)> log, std::string* error);

// 1 to 64 hexadecimal digits or "-".
bool IsFtrackId(const std::string& text);
// 1 to 256 bytes without control characters, double quotes or backslashes.
bool IsSafeQueryText(const std::string& text);
// The answer's next page offset, or -1 when none or not a 32-bit whole number.
int32_t NextPageOffset(const nlohmann::json& page);
// The kind and message of a refused batch; `what` names the request.
TrackerError FtrackErrorOfReply(const HttpResponse& response, const std::string& what);
