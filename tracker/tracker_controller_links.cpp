// A "dovranereview:" link: its site found among ours and signed in to when
// needed, the version, task or playlist it names fetched, and its rows
// loaded into an empty playlist or kept until the user picks Replace or
// Append.
#include "tracker/tracker_controller.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "net/http_url.h"
#include "tracker/tracker_controller_parts.h"

using namespace tracker_controller_parts;

// OpenTrackerLink parks a link in pending_open_, which lets it wait for a sign-in, and
// RunPendingLinkJob takes it out and queues the fetch. RunPendingLinkDone turns the answer into
// link_rows_ and either applies them at once or leaves them waiting for ApplyLinkRows. EndLinkWait
// drops waiting rows when another playlist is chosen. link_state_ and link_message_ follow the
// link through these steps, and load_generation_ tells whether its answer is still wanted.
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
    // There is one slot, so a newer link replaces one still waiting for its site.
    pending_open_ = PendingLink{site->id, open};
    link_state_ = "opening";
    link_message_.clear();
    // When a connection to this very site is already under way, neither branch runs: the link
    // stays parked and no second sign-in starts.
    if (Connected() && site_.id == site->id) RunPendingLinkJob();
    else if (connecting_site_ != site->id)
        Connect(site->id, "", false);
}

void TrackerController::RunPendingLinkJob() {
    if (!pending_open_ || !connector_) return;
    // Moved out before the reset, which empties the slot so that the same link cannot run twice.
    const PendingOpen open = std::move(pending_open_->open);
    pending_open_.reset();
    // Must come before the lines below: it clears link_focus_id_, raises load_generation_ and, if
    // an earlier link was waiting, sets the state to failed.
    ForgetChosenPlaylist();
    link_state_ = "opening";
    link_message_.clear();
    // Read after the raise. If it went from 4 to 5, this job carries 5, and a playlist chosen
    // meanwhile makes it 6, so the answer is refused.
    const uint64_t generation = load_generation_;
    link_focus_id_ = open.focus_id;
    auto result = std::make_shared<TrackerResult<std::vector<TrackerItem>>>();
    Enqueue("loading", [this, result, open, generation, connector = connector_](const std::atomic<bool>& cancel) {
        ConnectorUse use(connector, cancel);
        *result = open.is_playlist ? use->GetPlaylistItems(open.playlist_id)
                  : open.is_task   ? use->OpenTaskLink(open.ids)
                                   : use->OpenVersionLink(open.ids);
        return TrackerWorker::Completion(
            [this, result, open, generation] { RunPendingLinkDone(*result, open, generation); });
    });
}

namespace {

// The version a task link shows first: the first of the focused task's, else the first there is.
std::string FocusVersionOfTaskLink(const std::vector<TrackerItem>& items, const std::string& task_id) {
    // With items (A, no version), (A, v7), (B, v3), task A gives v7 and B gives v3; an unknown
    // task falls through to the second loop and gets v7.
    for (const TrackerItem& item : items)
        if (item.task_id == task_id && !item.version_id.empty()) return item.version_id;
    for (const TrackerItem& item : items)
        if (!item.version_id.empty()) return item.version_id;
    return {};
}

}  // namespace

void TrackerController::RunPendingLinkDone(const TrackerResult<std::vector<TrackerItem>>& result,
                                           const PendingOpen& open, uint64_t generation) {
    if (const TrackerError* error = ErrorOf(result)) {
        ReportLinkOutcome(false, "failed", "Open in Dovrane Review: " + NoteError(*error));
        return;
    }
    if (generation != load_generation_) {
        ReportLinkOutcome(false, "failed", "another playlist was chosen");
        return;
    }
    const std::vector<TrackerItem>& items = std::get<0>(result);
    // A task link arrives with a task's id as focus, but show_linked_version is given a version,
    // so the id is exchanged here. It may become empty, and then no version is shown.
    if (open.is_task) link_focus_id_ = FocusVersionOfTaskLink(items, open.focus_id);
    link_rows_ = TrackerItemsToRows(items, open.is_playlist ? open.playlist_id : std::string());
    if (link_rows_.empty()) {
        ReportLinkOutcome(false, "failed", "Open in Dovrane Review: the site gave nothing to open");
        return;
    }
    link_state_ = "waiting";
    // Set even for an empty playlist, since ApplyLinkRows does nothing unless a choice is waiting.
    link_waiting_choice_ = true;
    const bool playlist_empty = !hooks.playlist_rows || hooks.playlist_rows().empty();
    if (playlist_empty) {
        ApplyLinkRows(false);
        return;
    }
    link_message_ = "Replace or Append in the Tracker window";
    if (hooks.open_tracker_window) hooks.open_tracker_window();
    SendEvent({{"event", "open-link"},
               {"ok", true},
               {"state", link_state_},
               {"items", link_rows_.size()},
               {"reason", link_message_}});
}

void TrackerController::ApplyLinkRows(bool append) {
    if (!link_waiting_choice_) return;
    link_waiting_choice_ = false;
    const std::size_t count = HandRowsToPlaylist(std::move(link_rows_), append, "the link's rows");
    // A moved-from vector has no promised content, so it is emptied explicitly.
    link_rows_.clear();
    // Comes after the hand-over, so the playlist has been given the link's rows before one of them
    // is to be shown.
    if (!link_focus_id_.empty() && hooks.show_linked_version) hooks.show_linked_version(link_focus_id_, SiteKey());
    link_focus_id_.clear();
    ReportLinkOutcome(true, "opened", "", count);
}

void TrackerController::ReportLinkOutcome(bool ok, const std::string& state, const std::string& reason,
                                          std::size_t items) {
    link_state_ = state;
    link_message_ = reason;
    if (!ok) {
        Log("open-link " + state + ": " + reason);
        if (hooks.show_notice) hooks.show_notice(reason);
    }
    SendEvent({{"event", "open-link"}, {"ok", ok}, {"state", state}, {"items", ok ? items : 0}, {"reason", reason}});
}

// Sends no event and logs nothing. A link whose fetch is still running is not waiting yet, so it
// passes untouched here and is caught by the generation check in RunPendingLinkDone.
void TrackerController::EndLinkWait() {
    if (!link_waiting_choice_) return;
    link_waiting_choice_ = false;
    link_rows_.clear();
    link_focus_id_.clear();
    link_state_ = "failed";
    link_message_ = "another playlist was chosen";
}
