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

// One location of a component: its name ("ftrack.server", a studio disk) and where it lies there.
struct FtrackComponentLocation {
    std::string location_name;
    std::string resource_identifier;
};

struct FtrackComponent {
    std::string id;
    std::string name;
    std::string file_type;
    std::string system_type;
    int64_t size = -1;
    std::vector<FtrackComponentLocation> locations;
};

// What a playlist row needs of one AssetVersion, its references resolved.
struct FtrackVersionRecord {
    std::string id;
    std::string asset_name;
    int64_t version = 0;
    std::string parent_id;
    std::string parent_name;
    std::string project_id;
    std::string grandparent_id;
    std::string grandparent_name;
    std::string grandparent_type;
    std::string task_id;
    std::string task_name;
    std::string status_name;
    std::vector<FtrackComponent> components;
};

class FtrackConnector final : public TrackerConnector {
public:
    FtrackConnector(TrackerSiteConfig site, std::string api_key, std::shared_ptr<ITransport> transport,
                    std::function<void(const std::string&)> log);

    TrackerResult<std::string> SignIn() override;
    TrackerResult<std::vector<TrackerProject>> ListProjects() override;
    TrackerResult<std::vector<TrackerPlaylist>> ListPlaylists(const std::string& project_id) override;
    TrackerResult<std::vector<TrackerItem>> GetPlaylistItems(const std::string& playlist_id) override;
    TrackerResult<std::vector<TrackerItem>> OpenVersionLink(const std::vector<std::string>& ids) override;
    TrackerResult<std::string> PublishNote(const TrackerNote& note) override;
    TrackerResult<bool> SetStatus(const std::string& version_id, const std::string& status) override;
    TrackerResult<std::vector<TrackerStatus>> ListStatuses() override;
    // `url` is a row's component reference on this site; the file comes from
    // the signed URL the site gives for it, without the site's key.
    TrackerResult<int64_t> Download(const std::string& url, const std::function<void()>& restart,
                                    const std::function<bool(const char*, std::size_t)>& on_body) override;
    void Abort() override;

    // The signed download URL of the component on the site's server location.
    TrackerResult<std::string> ComponentMediaUrl(const std::string& component_id);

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
    TrackerResult<std::vector<TrackerItem>> ReadVersionItems(const std::vector<std::string>& ids);
    TrackerResult<bool> LoadStatuses();
    TrackerResult<std::string> FindStatus(const std::string& wanted);
    TrackerResult<std::vector<Upload>> ReadUploads(const TrackerNote& note, bool placeholders);
    TrackerResult<std::string> ServerLocationId();
    std::shared_ptr<ITransport> TransportForHost(const std::string& origin);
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
    std::string server_location_id_;                   // "ftrack.server", looked up once per sign-in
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
// The answer's next page offset; -1 when it names none, -2 when it is not a
// whole number from 0 to 2^31-1 (a wrapped offset must not restart paging).
int32_t NextPageOffset(const nlohmann::json& page);
// The kind and message of a refused batch; `what` names the request.
TrackerError FtrackErrorOfReply(const HttpResponse& response, const std::string& what);

// The versions of the answer pages of an AssetVersion query, by id; an entity
// sent in full once and by reference elsewhere reads the same everywhere.
std::map<std::string, FtrackVersionRecord> ReadVersionRecords(const std::vector<nlohmann::json>& pages);
// The review encode on the site's server, else null.
const FtrackComponent* ReviewComponentOf(const FtrackVersionRecord& record);
// The disk path of the version's media as the site records it, the sequence's
// first frame written in; empty when no location on a disk qualifies or the
// path is relative with no "location_prefix" to put it under.
std::string ComponentMediaPath(const FtrackVersionRecord& record, const std::map<std::string, std::string>& field_map,
                               int32_t first_frame);
// "shot.%04d.exr [1001-1100]" or "shot.####.exr" with the first frame written
// in (taken from the range when `first_frame` is -1).
std::string FirstFrameFileName(std::string pattern, int32_t first_frame);
// "comp_v007"; the asset name alone for version 0.
std::string FtrackVersionLabel(const std::string& asset_name, int64_t version);
