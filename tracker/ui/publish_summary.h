#pragma once
// One picture of publishing for the panels that show it (the Tracker window,
// the notes panel's tracker strip): what Publish would send, why it cannot be
// pressed, and how far a publication has come. Every sentence about
// publishing is made here so it reads the same everywhere. Only reads.
#include <cstdint>
#include <string>
#include <vector>

#include "model/playlist_item.h"

class TrackerController;

struct TrackerRowPublishState {
    int32_t row = -1;
    bool linked = false;  // can be published to the connected site
    int32_t annotated_frames = 0;
    bool has_media = false;
    bool note_published = false;  // published and unchanged since; true for a status alone
    bool status_to_send = false;  // the decision differs from what the site last received
    bool status_only = false;     // no note and no drawing, only a decision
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

struct TrackerPublishSummary {
    bool connected = false;
    std::string site;        // the connected site's id
    std::string kind_label;  // "Kitsu", ...
    std::string connecting;  // a site whose connect is queued or running
    bool can_publish = false;
    std::string publish_why;  // why Publish may not be pressed
    std::vector<TrackerRowPublishState> rows;
    bool publishing = false;
    bool dry_run = false;
    int32_t results_done = 0;
    int32_t results_total = 0;
    std::vector<TrackerPublishRowResult> results;
};

struct TrackerPublishReadinessResult {
    bool ok = false;
    std::string reason;
};

TrackerPublishSummary TrackerPublishSummaryNow(const TrackerController& tracker, const std::vector<PlaylistItem>& rows);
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

// What the user asked of the strip.
struct TrackerStripActions {
    bool publish = false;
    bool dry_run = false;
    bool open_tracker_window = false;
};

// The tracker strip: the connection line, the plan, the reason Publish is
// greyed, Publish and Dry Run, and the progress with one line per row.
TrackerStripActions DrawTrackerPublishStrip(const TrackerPublishSummary& summary, bool include_statuses);
