/*
 * Condenses the tracker controller's state and the playlist into one plain summary for the views,
 * and words the texts that go with it. TrackerPublishSummaryNow gathers site, rows and results,
 * and asks TrackerPublishReadiness whether anything can be sent. The row states it builds feed
 * CountTrackerPublishRows, whose counts drive both the readiness reasons and the plan text.
 * Nothing is kept between calls, so a summary is a snapshot and has to be built again once the
 * tracker or the rows change.
 */
#include "tracker/ui/publish_summary.h"

#include <algorithm>

#include "tracker/note_fingerprint.h"
#include "tracker/request_helpers.h"
#include "tracker/status_mapping.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_note_text.h"
#include "tracker/ui/row_link_state.h"

namespace {

// The words carry their own leading space. Only 1 takes the singular, so zero reads "0 shots".
std::string Counted(int32_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

// The status part of a published hash ("<note>+<status>"), compared with what would go now.
bool StatusDiffers(const std::string& published_hash, const std::optional<std::string>& status) {
    // With no status to send there is nothing to compare, so the row never counts as changed.
    if (!status) return false;
    const std::size_t plus = published_hash.find('+');
    // From "ab+cd" this takes "cd". A hash without a plus was published without a status and
    // compares as empty.
    const std::string sent = plus == std::string::npos ? std::string() : published_hash.substr(plus + 1);
    return sent != StatusFingerprint(status);
}

// Used for row states and for results, so a shot has the same name in the plan and in the progress
// lines.
std::string RowLabel(const PlaylistItem& item) {
    return item.display_name.empty() ? item.x_tracking->shot_name : item.display_name;
}

// Rows with neither content nor a status worth sending are left out, so a position in the result
// is not a playlist position; state.row holds that.
std::vector<TrackerRowPublishState> BuildRowPublishStates(const TrackerController& tracker,
                                                          const std::vector<PlaylistItem>& rows) {
    std::vector<TrackerRowPublishState> states;
    const TrackerSiteConfig* site = tracker.FindSite(tracker.ConnectedSiteId());
    // Stays empty when the connected site is not in the list. Then no row counts as belonging to
    // this site and all are reported as "other_site".
    const std::string kind = site != nullptr ? site->kind : std::string();
    const std::string key = tracker.SiteKey();
    const std::string reviewer = tracker.ReviewerName();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlaylistItem& row = rows[i];
        const TrackingMetadata& tracking = row.x_tracking;
        const bool content = RowHasPublishContent(row);
        // A row without a note still counts when its status is no longer pending, or when it
        // carries a studio status while studio_status_of is 0.
        const bool status_only = !content && (row.status != kStatusPending ||
                                              (tracking.studio_status_of == 0 && !tracking.studio_status.empty()));
        if (!content && !status_only) continue;
        TrackerRowPublishState state;
        state.row = static_cast<int32_t>(i);
        state.status_only = status_only;
        state.has_media = !row.path.empty();
        // Counts only frames that have strokes; an annotation entry without any is not an
        // annotated frame.
        state.annotated_frames =
            static_cast<int32_t>(std::count_if(row.annotations.begin(), row.annotations.end(),
                                               [](const auto& frame) { return !frame.second.strokes.empty(); }));
        state.label = RowLabel(row);
        // Kind and site key must both match, so a row from another site of the same kind is not
        // taken for one of this site.
        const bool same_site = !kind.empty() && tracking.tracker_kind == kind && tracking.tracker_site == key;
        state.linked = same_site && TrackerPublishTargetOf(tracking).linked;
        if (!same_site) {
            state.reason = "other_site";
            // Tells a row that has a shot on some other site from one that was never linked.
            // PublishRowReasonText words the two differently.
            state.linked_elsewhere = !tracking.tracker_site.empty() && !tracking.shot_id.empty();
        } else if (!state.linked) {
            state.reason = "missing_id";
        }
        if (content) state.preview = TrackerNoteText(reviewer, TrackerNoteBody(row), OnlineDecisionLine(row));
        if (state.linked) {
            // A status-only row owes no note, so it is treated as if its note were already out.
            // That lets the counting put it under status only or unchanged, never under notes.
            state.note_published = status_only || RowNotePublishState(row, true) == kNotePublished;
            // Worked out only once the note is out. A row whose note is still due has its status
            // counted along with the note in CountTrackerPublishRows.
            if (state.note_published)
                state.status_to_send = StatusDiffers(tracking.published.hash, tracker.StatusToSend(row));
        }
        states.push_back(state);
    }
    return states;
}

std::string ResultLabel(const std::vector<PlaylistItem>& rows, int32_t row) {
    // A result may point outside the rows passed in; it is then named by its number counted from
    // one, so row 7 gives "8". The wider type keeps the addition from overflowing at the largest
    // index.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::to_string(static_cast<int64_t>(row) + 1);
    return RowLabel(rows[static_cast<std::size_t>(row)]);
}

std::string PublishResultDetail(const TrackerPublishResultLine& result) {
    if (result.outcome == "published") return "published";
    if (result.outcome == "skipped") return "already published";
    if (result.outcome == "dry_run")
        return "dry run: " + Counted(static_cast<int32_t>(result.requests.size()), " request", " requests");
    // Any outcome not recognised above ends here too. Kind "x" with message "y" reads "failed: x:
    // y", and without a message just "failed: x".
    return "failed: " + result.error_kind + (result.error_message.empty() ? "" : ": " + result.error_message);
}

}  // namespace

TrackerPublishSummary TrackerPublishSummaryNow(const TrackerController& tracker, const std::vector<PlaylistItem>& rows,
                                               bool pipeline_connected) {
    TrackerPublishSummary summary;
    std::vector<std::pair<std::string, std::string>> sites;
    for (const TrackerSiteConfig& site : tracker.Sites()) sites.emplace_back(site.id, TrackerKindLabel(site.kind));
    summary.entries = PublishTargetList(sites);
    // front() relies on PublishTargetList putting the engine's entry first even when there are no
    // sites.
    summary.entries.front().label = PipelineEntryLabel(pipeline_connected, summary.entries.front().label);
    summary.connected = tracker.Connected();
    summary.connecting = tracker.ConnectingSite();
    // Waiting for the reviewer's name counts as a run, so can_publish is off and a second
    // publication cannot be started meanwhile.
    summary.publishing = tracker.Publishing() || tracker.WaitingForName();
    summary.name_missing = tracker.NeedsReviewerName();
    summary.note_header = NoteHeaderSentence(tracker.ReviewerName());
    summary.dry_run = tracker.PublishDryRun();
    summary.reviewer_name = tracker.ReviewerName();
    summary.result_lines = tracker.PublishResults();
    // Site, statuses and rows are filled in only while connected; otherwise the rows stay empty.
    if (summary.connected) {
        summary.site = tracker.ConnectedSiteId();
        const TrackerSiteConfig* site = tracker.FindSite(summary.site);
        summary.kind_label = site != nullptr ? TrackerKindLabel(site->kind) : std::string();
        // The connected site may be missing from the configured ones; kind and status map then
        // keep their defaults.
        if (site != nullptr) {
            summary.kind = site->kind;
            summary.status_map = site->status_map;
        }
        summary.site_statuses = tracker.Statuses();
        summary.rows = BuildRowPublishStates(tracker, rows);
    }
    // Passing true lets a changed status alone make publishing possible, whatever the dialog's
    // checkbox says at the moment.
    const TrackerPublishReadinessResult ready =
        TrackerPublishReadiness(summary.connected, summary.site, summary.rows, true, summary.kind_label);
    summary.can_publish = ready.ok && !summary.publishing;
    // During a run the reason is blank, because the readiness result would not explain why the
    // button is off.
    summary.publish_why = summary.publishing ? std::string() : ready.reason;
    // A skipped result sets neither flag, which the progress view shows in the neutral colour.
    for (const TrackerPublishResultLine& result : tracker.PublishResults())
        summary.results.push_back({ResultLabel(rows, result.row), PublishResultDetail(result),
                                   result.outcome == "published" || result.outcome == "dry_run",
                                   result.outcome == "failed"});
    summary.results_done = static_cast<int32_t>(summary.results.size());
    // While running, the total is what is done plus what is outstanding: 3 results and 2 to come
    // give 3 of 5. Afterwards the total equals the results, also when a run ended early.
    summary.results_total = summary.results_done + (summary.publishing ? tracker.PublishOutstanding() : 0);
    return summary;
}

// Each state lands in exactly one of not_linked, unchanged, status_only and notes; the other
// counts come on top. With statuses included, an unpublished row with media and 2 annotated frames
// plus a published row with a changed status give 1 note, 1 status_only, 2 statuses and 2 frames.
TrackerPublishCounts CountTrackerPublishRows(const std::vector<TrackerRowPublishState>& states, bool include_statuses) {
    TrackerPublishCounts counts;
    for (const TrackerRowPublishState& state : states) {
        if (!state.linked) {
            ++counts.not_linked;
            if (!state.status_only) ++counts.not_linked_with_notes;
        } else if (state.note_published) {
            // With statuses left out, a row whose status alone has changed counts as unchanged.
            if (include_statuses && state.status_to_send) {
                ++counts.status_only;
                ++counts.statuses;
            } else {
                ++counts.unchanged;
            }
        } else {
            ++counts.notes;
            if (state.has_media) counts.annotated_frames += state.annotated_frames;
            if (include_statuses) ++counts.statuses;
        }
    }
    return counts;
}

// Returns the first obstacle in order: no connection, nothing new on linked rows, notes only on
// unlinked rows, nothing at all. Unlinked rows are not mentioned once any row is linked: 3
// unchanged linked rows and 2 unlinked ones give only "3 already published, unchanged since."
TrackerPublishReadinessResult TrackerPublishReadiness(bool connected, const std::string& site,
                                                      const std::vector<TrackerRowPublishState>& states,
                                                      bool include_statuses, const std::string& kind_label) {
    if (!connected) return {false, "Connect to a tracker first."};
    const TrackerPublishCounts counts = CountTrackerPublishRows(states, include_statuses);
    const bool any_linked =
        std::any_of(states.begin(), states.end(), [](const TrackerRowPublishState& s) { return s.linked; });
    if (any_linked) {
        if (counts.notes + counts.status_only > 0) return {true, ""};
        return {false, "Nothing to send to " + site + ": " + std::to_string(counts.unchanged) +
                           " already published, unchanged since."};
    }
    if (counts.not_linked_with_notes > 0)
        return {false, NotLinkedShotsText(counts.not_linked_with_notes, kind_label.empty() ? site : kind_label)};
    return {false, "No shot loaded from " + site + " has a note or a drawing."};
}

// Gives the same number as notes plus status_only from CountTrackerPublishRows with statuses
// included. Change the two conditions together, or the button's count and the plan will disagree.
int32_t RowsToPublish(const TrackerPublishSummary& summary) {
    if (!summary.connected) return 0;
    return static_cast<int32_t>(std::count_if(
        summary.rows.begin(), summary.rows.end(),
        [](const TrackerRowPublishState& s) { return s.linked && (!s.note_published || s.status_to_send); }));
}

int32_t CountTrackerRowsToPublish(const TrackerController& tracker, const std::vector<PlaylistItem>& rows) {
    // Builds a whole summary, note previews included, just for the number, so each call walks the
    // full playlist. Without a connection that work is skipped.
    return tracker.Connected() ? RowsToPublish(TrackerPublishSummaryNow(tracker, rows)) : 0;
}

std::vector<TrackerChoice> PublishTargetList(const std::vector<std::pair<std::string, std::string>>& sites) {
    // The fixed first entry has no site id and is disabled, so it cannot be picked as a
    // connection. The sites follow in the order given, as "id (label)".
    std::vector<TrackerChoice> entries{{"Dovrane Engine (coming soon)", "", false}};
    for (const auto& [id, label] : sites) entries.push_back({id + " (" + label + ")", id, true});
    return entries;
}

std::string PipelineEntryLabel(bool pipeline_connected, const std::string& label) {
    // Changes the wording only; the entry stays disabled either way.
    return pipeline_connected ? "Dovrane Engine: connected (pipeline)" : label;
}

// One shot reads "Your shot with notes is" and three read "Your 3 shots with notes are". The only
// caller here passes a count above zero.
std::string NotLinkedShotsText(int32_t count, const std::string& kind_label) {
    const std::string head =
        count == 1 ? "Your shot with notes is" : "Your " + std::to_string(count) + " shots with notes are";
    return head + " not linked to " + kind_label + ". Open a " + kind_label +
           " playlist to publish (File > Open Playlist from " + kind_label + "...).";
}

std::string NotLinkedLine(int32_t count) {
    // The empty string for zero is a signal to the dialog, which then leaves the line out.
    return count > 0 ? std::to_string(count) + " not linked: kept in the player, not sent" : std::string();
}

std::string PublishProgressText(int32_t done, int32_t total, bool dry_run, bool running) {
    const char* prefix = running ? (dry_run ? "Dry run: " : "Publishing: ") : (dry_run ? "Dry run done: " : "Done: ");
    // The plural follows the total, not the number done: "Publishing: 0 of 1 shot" but "Done: 1 of
    // 2 shots".
    return prefix + std::to_string(done) + " of " + Counted(total, " shot", " shots");
}

// The leading number counts rows, the list counts what they carry, so the two need not add up.
// With 2 notes, 4 annotated frames, 1 status-only row, 3 statuses and 1 unchanged row, site S
// reads "3 to send, 1 already published to S: 2 notes, 4 annotated frames, 3 statuses".
std::string PublishPlanText(const TrackerPublishCounts& counts, const std::string& site) {
    const int32_t to_send = counts.notes + counts.status_only;
    const int32_t unchanged = counts.unchanged;
    if (to_send <= 0)
        return unchanged <= 0 ? "Nothing to publish to " + site
                              : "Nothing to send to " + site + ": " + std::to_string(unchanged) + " already published";
    std::vector<std::string> parts;
    if (counts.notes > 0) parts.push_back(Counted(counts.notes, " note", " notes"));
    if (counts.annotated_frames > 0)
        parts.push_back(Counted(counts.annotated_frames, " annotated frame", " annotated frames"));
    if (counts.statuses > 0) parts.push_back(Counted(counts.statuses, " status", " statuses"));
    std::string list;
    for (const std::string& part : parts) list += (list.empty() ? "" : ", ") + part;
    return std::to_string(to_send) + " to send" +
           (unchanged > 0 ? ", " + std::to_string(unchanged) + " already published" : std::string()) + " to " + site +
           ": " + list;
}

std::string TrackerConnectionLine(bool connected, const std::string& site, const std::string& connecting) {
    // An existing connection wins over a connection attempt when both are given.
    if (connected) return "Connected to " + site;
    if (!connecting.empty()) return "Connecting to " + connecting + "...";
    return "Not connected";
}

// A negative count is shown as zero.
std::string PublishButtonLabel(int32_t count) { return "Publish (" + std::to_string(std::max(count, 0)) + ")"; }

std::string PublishRowReasonText(const std::string& reason, bool linked_elsewhere, const std::string& kind,
                                 std::string (*kind_label)(const std::string&)) {
    // Without a label function the raw kind is used in the text.
    const std::string label = kind_label != nullptr ? kind_label(kind) : kind;
    if (reason == "other_site") return linked_elsewhere ? "linked to another site" : "not linked to " + label;
    if (reason == "missing_id") return "no " + label + (kind == "kitsu" ? " task id" : " version id");
    // A reason with no wording of its own passes through unchanged, so an empty one stays empty.
    return reason;
}

bool RowAlreadyPublished(const TrackerRowPublishState& state) { return state.linked && state.note_published; }

bool RowStatusWouldChange(const TrackerRowPublishState& state) {
    return RowAlreadyPublished(state) && state.status_to_send;
}

// Only the ticked rows count; each is linked, or it could not be ticked.
TrackerPublishReadinessResult PublishReadinessOfTicked(const TrackerPublishSummary& summary,
                                                       const std::vector<int32_t>& ticked, bool publish_status) {
    // Builds fresh states that carry only what the counting needs, instead of filtering the
    // summary's rows. A ticked row the summary does not know keeps the defaults of
    // TrackerRowPublishState.
    std::vector<TrackerRowPublishState> states;
    for (const int32_t row : ticked) {
        TrackerRowPublishState state;
        state.row = row;
        state.linked = true;
        for (const TrackerRowPublishState& known : summary.rows)
            if (known.row == row) {
                // The loop may run on after a match, because BuildRowPublishStates makes at most
                // one state for each playlist row.
                state.note_published = RowAlreadyPublished(known);
                state.status_to_send = RowStatusWouldChange(known);
            }
        states.push_back(state);
    }
    // The empty kind label cannot show up in a reason, since each state here is linked. With
    // nothing ticked the list is empty and, while connected, the "No shot loaded" reason comes
    // back.
    return TrackerPublishReadiness(summary.connected, summary.site, states, publish_status, "");
}

std::string StatusMapPreviewText(const std::map<std::string, std::string>& map,
                                 const std::vector<TrackerStatus>& statuses) {
    std::string text;
    // The fixed list sets the order and shows all three decisions, including those the map does
    // not mention.
    for (const char* decision : {"pending", "approved", "not_approved"}) {
        const auto entry = map.find(decision);
        const std::string mapped = entry != map.end() ? entry->second : std::string();
        const bool found = FindSiteStatus(decision, map, statuses).has_value();
        std::string target;
        // A mapped status the site does not offer: "approved" mapped to "x" reads "approved -> x
        // (not on this site: not sent)". An empty status list skips this case, as there is nothing
        // to check the mapping against.
        if (!statuses.empty() && !found && !mapped.empty()) target = mapped + " (not on this site: not sent)";
        else if (statuses.empty() || found)
            target = mapped.empty() ? "(as it is)" : mapped;
        else
            target = std::string("not sent (this site has no ") +
                     (decision == std::string("not_approved") ? "refusal"
                      : decision == std::string("approved")   ? "approval"
                                                              : "pending review") +
                     " status)";
        text += (text.empty() ? "" : ", ") + std::string(decision) + " -> " + target;
    }
    return text;
}

// The dry run wording is a question too, and adds that only reads are sent.
std::string PublishQuestionText(int32_t count, const std::string& site, const std::string& kind, bool dry_run) {
    const std::string notes = Counted(count, " note", " notes");
    const std::string label = TrackerKindLabel(kind);
    if (dry_run)
        return "Dry run: show the requests of " + notes + " for " + site + " (" + label + ")? Only reads are sent.";
    return "Publish " + notes + " to " + site + " (" + label + ")?";
}

std::string PublishReportLine(const TrackerPublishResultLine& result) {
    const bool refused = !result.status_refusal.empty();
    // The two refusal cases must come before the plain outcomes, which would otherwise match first
    // and hide that the status was not sent.
    if (result.outcome == "published" && refused) return "published, status not sent: " + result.status_refusal;
    if (result.outcome == "skipped" && refused) return "status not sent: " + result.status_refusal;
    if (result.outcome == "published") return "published";
    if (result.outcome == "skipped") return "skipped (Already published)";
    if (result.outcome == "dry_run") return "dry run: " + std::to_string(result.requests.size()) + " request(s)";
    // As in PublishResultDetail, any other outcome reads as a failure; a status refusal is not
    // mentioned then.
    return "failed: " + result.error_kind + (result.error_message.empty() ? "" : ": " + result.error_message);
}
