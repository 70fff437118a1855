#pragma once
// One picture of publishing for the panels that show it (the Tracker window,
// the notes panel's tracker strip): what Publish would send, why it cannot be
// pressed, and how far a publication has come. Every sentence about
// publishing is made here so it reads the same everywhere. Only reads.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/playlist_item.h"
#include "tracker/tracker_controller.h"  // TrackerPublishResultLine

struct TrackerRowPublishState {
    int32_t row = -1;
    bool linked = false;  // can be published to the connected site
    int32_t annotated_frames = 0;
    bool has_media = false;
    bool note_published = false;  // published and unchanged since; true for a status alone
    bool status_to_send = false;  // the decision differs from what the site last received
    bool status_only = false;     // no note and no drawing, only a decision
    // What the Publish section of the Tracker window lists of the row.
    std::string label;
    std::string reason;             // why it cannot be published: "other_site", "missing_id"
    bool linked_elsewhere = false;  // loaded from another tracker site
    std::string preview;            // the note text as it will be sent
};

struct TrackerPublishCounts {
    int32_t notes = 0;
    int32_t annotated_frames = 0;
    int32_t statuses = 0;
    int32_t unchanged = 0;
    int32_t status_only = 0;
    int32_t not_linked = 0;
    int32_t not_linked_with_notes = 0;
    bool operator==(const TrackerPublishCounts&) const = default;
};

struct TrackerPublishRowResult {
    std::string label;
    std::string detail;
    bool ok = false;
    bool failed = false;
};

// One entry of the tracker chooser; an empty `site` cannot be chosen.
struct TrackerChoice {
    std::string label;
    std::string site;
    bool enabled = false;
    bool operator==(const TrackerChoice&) const = default;
};

struct TrackerPublishSummary {
    std::vector<TrackerChoice> entries;  // what the tracker chooser offers
    bool connected = false;
    std::string site;        // the connected site's id
    std::string kind;        // the connected site's kind
    std::string kind_label;  // "Kitsu", ...
    std::string connecting;  // a site whose connect is queued or running
    bool can_publish = false;
    std::string publish_why;  // why Publish may not be pressed
    std::vector<TrackerRowPublishState> rows;
    bool publishing = false;    // a publication runs, or waits for the reviewer's name
    bool name_missing = false;  // publishing asks for the reviewer's name first
    std::string note_header;    // "Each note begins with ..."
    bool dry_run = false;
    std::string reviewer_name;                      // what notes are signed with now
    std::map<std::string, std::string> status_map;  // the connected site's
    std::vector<TrackerStatus> site_statuses;
    std::vector<TrackerPublishResultLine> result_lines;  // the controller's, as they came
    int32_t results_done = 0;
    int32_t results_total = 0;
    std::vector<TrackerPublishRowResult> results;
};

struct TrackerPublishReadinessResult {
    bool ok = false;
    std::string reason;
};

// `pipeline_connected`: the automation client connected now is the pipeline
// tool that sent tracked rows; the chooser's first entry says so.
TrackerPublishSummary TrackerPublishSummaryNow(const TrackerController& tracker, const std::vector<PlaylistItem>& rows,
                                               bool pipeline_connected = false);
// "Dovrane Engine (coming soon)", which cannot be chosen, then one entry per
// (site id, kind label): "<id> (<label>)".
std::vector<TrackerChoice> PublishTargetList(const std::vector<std::pair<std::string, std::string>>& sites);
std::string PipelineEntryLabel(bool pipeline_connected, const std::string& label);
TrackerPublishCounts CountTrackerPublishRows(const std::vector<TrackerRowPublishState>& states, bool include_statuses);
TrackerPublishReadinessResult TrackerPublishReadiness(bool connected, const std::string& site,
                                                      const std::vector<TrackerRowPublishState>& states,
                                                      bool include_statuses, const std::string& kind_label);
// Rows a press on Publish (with statuses) would send something for.
int32_t RowsToPublish(const TrackerPublishSummary& summary);
// The same without a summary at hand (a review's finish, the reminder at close); 0 when not connected.
int32_t CountTrackerRowsToPublish(const TrackerController& tracker, const std::vector<PlaylistItem>& rows);

std::string NotLinkedShotsText(int32_t count, const std::string& kind_label);
std::string NotLinkedLine(int32_t count);
std::string PublishProgressText(int32_t done, int32_t total, bool dry_run, bool running);
std::string PublishPlanText(const TrackerPublishCounts& counts, const std::string& site);
std::string TrackerConnectionLine(bool connected, const std::string& site, const std::string& connecting);
std::string PublishButtonLabel(int32_t count);

// The Publish section of the Tracker window: why a row cannot go, whether
// the ticked rows hold anything new, the status map in one line, the
// confirmation's question and one report line per row.
// `kind_label`: the kind's display name; the kind itself when null.
std::string PublishRowReasonText(const std::string& reason, bool linked_elsewhere, const std::string& kind,
                                 std::string (*kind_label)(const std::string&));
TrackerPublishReadinessResult PublishReadinessOfTicked(const TrackerPublishSummary& summary,
                                                       const std::vector<int32_t>& ticked, bool publish_status);
std::string StatusMapPreviewText(const std::map<std::string, std::string>& map,
                                 const std::vector<TrackerStatus>& statuses);
std::string PublishQuestionText(int32_t count, const std::string& site, const std::string& kind, bool dry_run);
std::string PublishReportLine(const TrackerPublishResultLine& result);
// Rows the site holds unchanged (a status alone counts), and those of them whose status would still change.
bool RowAlreadyPublished(const TrackerRowPublishState& state);
bool RowStatusWouldChange(const TrackerRowPublishState& state);
