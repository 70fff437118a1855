#pragma once
// The process's one tracker controller: the sites of "trackers.json", the
// connected site, and every operation on it (connect, list, load a playlist,
// download previews, publish notes). Operations start on the main thread,
// run as jobs on the tracker worker and finish in Tick on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/playlist_item.h"
#include "tracker/download_all.h"
#include "tracker/publish_renders.h"
#include "tracker/tracker_connector.h"
#include "tracker/tracker_link.h"
#include "tracker/tracker_records.h"
#include "tracker/tracker_secrets.h"
#include "tracker/tracker_worker.h"

struct TrackerCommandArgs;

// What the controller asks of the player. Each may be empty.
struct TrackerControllerHooks {
    std::function<void(const std::string& event_line)> send_event;
    std::function<std::vector<PlaylistItem>()> playlist_rows;
    std::function<std::string()> reviewer_name;
    // The e-mail of the local user, by which a site finds the note's author.
    std::function<std::string()> reviewer_email;
    // Whether the user chose a name of their own; publishing asks for one first
    // when this answers false. Empty: never asked.
    std::function<bool()> reviewer_name_set;
    // Keeps the name typed at that question as the user's name.
    std::function<void(const std::string& name)> set_reviewer_name;
    // Brings up the Tracker window, where a waiting publication asks for the
    // name; false when it cannot be shown now.
    std::function<bool()> show_tracker_window;
    // Replaces the playlist with the rows, or appends them.
    std::function<void(std::vector<PlaylistItem> rows, bool append)> load_items;
    // A publication's record for the row still showing that shot and version.
    std::function<void(int32_t row, const std::string& shot_id, const std::string& version_id,
                       const PublishedNote& note)>
        record_published;
    // A downloaded preview for the row still showing that version.
    std::function<void(int32_t row, const std::string& version_id, const std::string& media_path)> record_download;
    // Makes the last row of that tracker version on that site the current row.
    std::function<void(const std::string& version_id, const std::string& site_key)> show_linked_version;
    // Opens and focuses the Tracker window.
    std::function<void()> open_tracker_window;
    // A short text over the picture.
    std::function<void(const std::string& text)> show_notice;
    // How the row numbers its frames; the default numbering when empty.
    std::function<TrackerRowNumbering(const PlaylistItem& row, int32_t index)> row_numbering;
    // The function that writes the PNG of one drawn frame with its drawings
    // burnt in. Empty while the export engine cannot draw: a row with drawn
    // frames then fails rather than going out without them.
    std::function<TrackerRender(const PlaylistItem& row, int32_t clip_index, int32_t frame, const std::string& folder,
                                int32_t row_index)>
        make_render;
    // Whether the path still waits for its media check.
    std::function<bool(const std::string& path)> media_check_pending;
    // Playing, scrubbing or seeking: downloads wait.
    std::function<bool()> viewer_busy;
    std::function<bool()> in_review_session;
};

// One row's line of the last or running publication.
struct TrackerPublishResultLine {
    int32_t row = -1;
    std::string outcome;  // "published", "skipped", "dry_run" or "failed"
    std::string error_kind;
    std::string error_message;
    std::vector<std::string> requests;  // what a dry run would have sent
    std::string status_refusal;         // why the row's status was not sent
};

struct TrackerPublishOptions {
    bool publish_status = false;  // also set each row's status on the site
    bool dry_run = false;         // send nothing; collect the requests
    // Without a reviewer name, wait for it (the Tracker window asks) rather than refuse.
    bool may_ask_name = false;
};

using TrackerConnectorFactory =
    std::function<std::shared_ptr<TrackerConnector>(const TrackerSiteConfig& site, const std::string& secret,
                                                    std::function<void(const std::string&)> log, std::string* error)>;

class TrackerController {
public:
    TrackerController();
    ~TrackerController();

    TrackerControllerHooks hooks;
    TrackerConnectorFactory connector_factory;
    std::shared_ptr<TrackerSecretStore> secret_store;
    std::string profile_folder;  // holds "tracker-media"

    void LoadSites(const std::string& path);
    bool SaveSites(std::string* error);
    const TrackerSiteConfig* FindSite(const std::string& id) const;

    // Checks a site from the site form and adds it (empty `editing_id`) or
    // replaces the one with that id, then writes "trackers.json"; the problems
    // found otherwise. A typed secret is kept in memory for the run.
    std::vector<std::string> SaveTrackerSite(const TrackerSiteConfig& site, const std::string& editing_id,
                                             const std::string& typed_secret);
    void Connect(const std::string& site_id, const std::string& typed_secret, bool remember);
    void Forget(const std::string& site_id);
    void ResetSession();
    void RefreshSecrets();
    void ListProjects();
    void ListPlaylists(const std::string& project_id);
    // Fetches the playlist's rows; `mode` -1 only keeps them for the preview,
    // 0 then replaces the playlist with them, 1 appends them.
    void FetchPlaylist(const std::string& playlist_id, int32_t mode);
    // Hands the fetched rows to the playlist (again, if asked twice); their count.
    int32_t ApplyLoadedRows(bool append);
    const std::vector<TrackerItem>& LoadedItems() const { return loaded_items_; }
    const std::vector<TrackerPlaylistRow>& LoadedRows() const { return loaded_rows_; }
    // Whether a preview download for the playlist row is on its way.
    bool DownloadingRow(int32_t row) const { return downloading_rows_.count(row) > 0; }
    bool StartDownload(int32_t index, std::string& error);
    // The answer to "download all?": yes queues the missing previews of the
    // connected site's rows (fetched one at a time by Tick); their count.
    int32_t AnswerDownloadAll(bool yes);
    // The pending question: no rows when there is none.
    const MissingPreviews& DownloadQuestion() const { return download_question_; }
    std::size_t DownloadsQueued() const { return download_queue_.size(); }
    // Queues one job per row with something new to say; false with `error` when none may start.
    // True with nothing queued when it now waits for the reviewer's name.
    bool Publish(const std::optional<std::vector<int32_t>>& items, const TrackerPublishOptions& options,
                 int32_t& queued, std::string& error);
    // Resumes the publication that waits for the reviewer's name; false, `error`
    // untouched, when none waits or the name is empty once cleaned.
    bool ContinuePublishWithName(const std::string& name, std::string& error);
    // The waiting publication is dropped; nothing is sent.
    void DropWaitingPublish();
    bool WaitingForName() const { return waiting_for_name_; }
    // The name notes are signed with; empty without the hook.
    std::string ReviewerName() const;
    // The e-mail notes carry as their author's; empty without the hook.
    std::string ReviewerEmail() const;
    // Whether publishing must first ask for the reviewer's name.
    bool NeedsReviewerName() const;
    void Cancel();
    // Opens what a "dovranereview:" link names, connecting to its site first when needed.
    void OpenTrackerLink(const std::string& link);
    // Puts the rows of a link that waits for the choice in place of the playlist or after it.
    void ApplyLinkRows(bool append);
    const std::string& LinkState() const { return link_state_; }
    const std::string& LinkMessage() const { return link_message_; }
    bool LinkWaitingChoice() const { return link_waiting_choice_; }
    std::size_t LinkRowCount() const { return link_rows_.size(); }
    // The "tracker_cache_days" preference, copied at every main-loop pass.
    void SetCacheDays(int32_t days) { cache_days_ = days; }

    // The answer of one "tracker-..." automation command, as one JSON line.
    std::string HandleCommand(const std::string& command, const TrackerCommandArgs& args);
    // Runs the completions of finished jobs; called once per main-loop pass.
    void Tick();
    // Stops the worker for good, breaking a request in flight; bounded wait.
    void Shutdown();

    bool Connected() const { return connector_ != nullptr; }
    std::string StateLabel() const { return worker_.StateLabel(); }
    bool Busy() const { return worker_.Busy(); }
    // Progress of the current burst of jobs: finished and queued since the worker was last idle.
    int32_t JobsDone() const { return jobs_done_; }
    int32_t JobsQueued() const { return jobs_queued_; }
    // The last failed job's text; empty while no job failed.
    std::string LastErrorText() const { return last_error_kind_.empty() ? std::string() : last_error_text_; }
    const std::vector<TrackerSiteConfig>& Sites() const { return sites_; }
    const std::string& ConnectedSiteId() const { return site_.id; }
    const std::string& ConnectionText() const { return connection_text_; }
    // The site of the last sign-in asked for, and whether it succeeded.
    const std::string& LastConnectSite() const { return last_connect_site_; }
    bool ConnectionOk() const { return connection_ok_; }
    const std::string& SiteFileNotice() const { return site_file_notice_; }
    const std::vector<TrackerProject>& Projects() const { return projects_; }
    const std::vector<TrackerPlaylist>& Playlists() const { return playlists_; }
    const std::vector<TrackerStatus>& Statuses() const { return statuses_; }
    const std::string& UserName() const { return user_name_; }
    const std::string& ConnectingSite() const { return connecting_site_; }
    // Whether a secret is kept for the site; no value until the store was asked.
    std::optional<bool> SecretKept(const std::string& site_id) const;
    bool SecretsRefreshStarted() const { return secrets_refresh_started_; }
    // Whether the credential store encrypts; no value until it was used.
    std::optional<bool> StoreEncrypted() const { return store_encrypted_; }
    bool Publishing() const { return publishing_ != nullptr; }
    bool PublishDryRun() const { return publish_dry_run_; }
    // Rows of the running publication not finished yet.
    int32_t PublishOutstanding() const;
    const std::vector<TrackerPublishResultLine>& PublishResults() const { return publish_results_; }
    // The site status a publication with statuses would send for the row's
    // decision; none for a pending row or one the status map cannot place
    // (`refusal` then says why).
    std::optional<std::string> StatusToSend(const PlaylistItem& row, std::string* refusal = nullptr) const;
    // What the "status" reply's "tracker" member shows.
    nlohmann::json StatusJson() const;
    // The connected site's key ("host[:port]"), which rows carry as their tracker site.
    std::string SiteKey() const;

private:
    struct PublishTally;
    // Queues a job on the worker and counts it in the current burst.
    void Enqueue(const std::string& label, TrackerWorker::Job job);
    // Forgets the chosen playlist (a new load or link, a project chosen, a
    // connection made or reset): the fetched rows, the answer of a load still
    // on its way (dropped when it comes) and a link waiting for Replace or Append.
    void ForgetChosenPlaylist();
    // The rows of `items`; those of a playlist carry its id (empty for a version or task link).
    std::vector<TrackerPlaylistRow> BuildPreviewRows(const std::vector<TrackerItem>& items,
                                                     const std::string& playlist_id) const;
    void SendEvent(const nlohmann::json& event);
    void Log(const std::string& line) const;
    // A renamed site keeps the secrets typed or found for it this run.
    void MoveSiteSecrets(const std::string& from, const std::string& to);
    // Keeps the error for the status; its text as shown.
    std::string NoteError(const TrackerError& error);
    std::string ErrorText(const TrackerError& error) const;
    std::function<void(const std::string&)> LogFunction() const;
    std::vector<PlaylistItem> TrackerItemsToRows(const std::vector<TrackerItem>& items,
                                                 const std::string& playlist_id) const;
    bool IsStaleListing(const std::shared_ptr<TrackerConnector>& asked_on) const;
    // Fills an empty status map of the connected site from its statuses and saves it.
    void ProposeStatusMapIfEmpty();
    // Loads the rows into the playlist and says so; their count.
    std::size_t HandRowsToPlaylist(std::vector<PlaylistItem> rows, bool append, const std::string& source);
    void RunPendingLinkJob();
    // Works out the question after a load, and starts the next queued download.
    void DownloadAllTick();
    void RunPendingLinkDone(const TrackerResult<std::vector<TrackerItem>>& result, const PendingOpen& open,
                            uint64_t generation);
    void ReportLinkOutcome(bool ok, const std::string& state, const std::string& reason, std::size_t items = 0);
    // A new playlist or a reset ends a link that waits for Replace or Append.
    void EndLinkWait();
    void FinishPublishRow(int32_t row, const std::string& shot_id, const std::string& version_id,
                          const TrackerResult<std::string>& outcome, const std::string& hash,
                          const PublishedNote& previous, const std::string& content, bool status_sent, bool dry_run,
                          const std::vector<std::string>& described, const std::string& status_refusal);

    std::vector<TrackerSiteConfig> sites_;
    std::string site_file_path_;
    std::string site_file_notice_;
    std::map<std::string, std::string> typed_secrets_;
    std::map<std::string, bool> secret_available_;
    bool secrets_refresh_started_ = false;
    std::optional<bool> store_encrypted_;

    TrackerSiteConfig site_;  // the connected site
    std::string secret_;      // "***" once the connector holds it
    std::shared_ptr<TrackerConnector> connector_;
    std::string user_name_;
    std::string connection_text_;
    std::string connecting_site_;
    std::string last_connect_site_;
    bool connection_ok_ = false;
    std::string last_error_kind_;
    std::string last_error_text_;
    std::vector<TrackerProject> projects_;
    std::vector<TrackerPlaylist> playlists_;
    std::string listing_project_;          // the project whose playlists were asked for last
    std::vector<TrackerStatus> statuses_;  // the connected site's

    struct PendingLink {
        std::string site_id;
        PendingOpen open;
    };
    std::optional<PendingLink> pending_open_;
    std::string link_state_ = "none";
    std::string link_message_;
    std::string link_focus_id_;
    bool link_waiting_choice_ = false;
    std::vector<PlaylistItem> link_rows_;
    std::vector<TrackerItem> loaded_items_;
    std::vector<TrackerPlaylistRow> loaded_rows_;
    std::string loaded_playlist_id_;
    std::set<int32_t> downloading_rows_;
    int32_t jobs_done_ = 0;
    int32_t jobs_queued_ = 0;
    uint64_t load_generation_ = 0;  // raised by every playlist or link load; a stale result is dropped

    std::unique_ptr<PublishTally> publishing_;
    TrackerWorker worker_;
    bool shut_down_ = false;
    int32_t cache_days_ = 7;
    int32_t publish_count_ = 0;
    bool publish_dry_run_ = false;
    std::vector<TrackerPublishResultLine> publish_results_;
    bool waiting_for_name_ = false;
    std::optional<std::vector<int32_t>> deferred_rows_;
    TrackerPublishOptions deferred_options_;
    bool media_offer_pending_ = false;  // the question is to be worked out
    MissingPreviews download_question_;
    std::vector<TrackingMetadata> download_queue_;
    int32_t downloads_in_flight_ = 0;  // names each publication's work folder
};

// The process's controller, made at first use.
TrackerController& Tracker();
