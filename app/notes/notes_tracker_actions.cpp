#include "app/notes/notes_tracker_actions.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <nlohmann/json.hpp>

#include "app/windows/finish_review_flow.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "review/notes/item_rect_json.h"
#include "review/notes/notes_cards.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/notes_tracker_strip.h"
#include "tracker/ui/row_link_state.h"
#include "tracker/ui/tracker_window.h"

namespace {

struct LastStrip {
    int32_t frame = -1;
    NotesTrackerStripRects rects;
    std::string message;
};

LastStrip& LastDrawnStrip() {
    static LastStrip last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    return last;
}

// The site a connection from the strip would use: the one chosen or connected last.
std::string& LastSite() {
    static std::string site;
    DOVRANE_MAIN_THREAD_STATIC(site);
    return site;
}

void DrawConnectionBody() { DrawTrackerConnectionSection(Tracker()); }

}  // namespace

NotesTrackerStripModel NotesTrackerModelNow(bool pipeline_connected) {
    TrackerController& tracker = Tracker();
    const std::vector<PlaylistItem> rows =
        tracker.hooks.playlist_rows ? tracker.hooks.playlist_rows() : std::vector<PlaylistItem>();
    NotesTrackerStripModel model;
    model.summary = TrackerPublishSummaryNow(tracker, rows, pipeline_connected);
    model.publish_count = RowsToPublish(model.summary);
    if (model.summary.connected) LastSite() = model.summary.site;
    model.last_site = LastSite();
    model.message = NotesTrackerStatusText();
    model.rows = static_cast<int32_t>(rows.size());
    model.undecided = PendingShotCount();
    // A failed sign-in says why beside the chooser.
    if (model.message.empty() && !model.summary.connected && model.summary.connecting.empty() &&
        !model.last_site.empty())
        model.message = tracker.ConnectionText();
    return model;
}

NotesTrackerTargets PlayerNotesTrackerTargets() {
    NotesTrackerTargets targets;
    targets.connect = [](const std::string& site) { Tracker().Connect(site, std::string(), false); };
    targets.open_tracker_window = [] {
        TrackerPanelState& window = TheTrackerPanelState();
        window.open = true;
        window.focus_request = true;
        window.focus_publish = false;
        window.focus_playlist = false;
    };
    targets.publish = [](bool publish_status, bool dry_run, std::string& error) {
        int32_t queued = 0;
        TrackerPublishOptions options;
        options.publish_status = publish_status;
        options.dry_run = dry_run;
        options.may_ask_name = true;
        return Tracker().Publish(std::nullopt, options, queued, error);
    };
    targets.cancel = [] { Tracker().Cancel(); };
    targets.busy = [] { return !Tracker().ConnectingSite().empty() || Tracker().StateLabel() != "idle"; };
    targets.wake_within = [](double seconds) { RequestRedrawAt(glfwGetTime() + seconds); };
    targets.finish_review = [] { StartFinishReview(PendingShotCount()); };
    return targets;
}

void ApplyPlayerNotesTrackerActions(const NotesTrackerActions& actions) {
    ApplyNotesTrackerActions(actions, PlayerNotesTrackerTargets());
}

void DrawNotesTrackerStripInTab(bool pipeline_connected) {
    const NotesTrackerStripModel model = NotesTrackerModelNow(pipeline_connected);
    NotesPanelWindowState& window = NotesPanelWindowStateOf(ImGui::GetID("##notes_tracker_window"));
    NotesTrackerActions actions;
    NotesTrackerStripRects rects;
    DrawNotesTrackerStrip(model, window, true, DrawConnectionBody, actions, rects);
    DrawPublishToTrackerDialog(model, window, actions, rects);
    if (!actions.site_to_connect.empty()) LastSite() = actions.site_to_connect;
    ApplyPlayerNotesTrackerActions(actions);
    LastStrip& last = LastDrawnStrip();
    last.frame = ImGui::GetFrameCount();
    last.rects = std::move(rects);
    last.message = model.message;
}

NotesTrackerStripRects RunPublishDialogOf(const NotesTrackerStripModel& model, bool open_plain, bool open_with_status) {
    NotesPanelWindowState& window = NotesPanelWindowStateOf(ImGui::GetID("##notes_tracker_window"));
    if (open_plain || open_with_status) {
        window.open_request = true;
        window.progress_view = open_plain && model.summary.publishing;
    }
    // Publish sends the statuses too; the plain opening puts back a tick only Publish made.
    if (open_with_status && !window.publish_status) window.publish_status = window.status_by_quick = true;
    if (open_plain && window.status_by_quick) window.publish_status = window.status_by_quick = false;
    NotesTrackerActions actions;
    NotesTrackerStripRects rects;
    DrawPublishToTrackerDialog(model, window, actions, rects);
    ApplyPlayerNotesTrackerActions(actions);
    return rects;
}

nlohmann::json NotesTrackerStripReport() {
    const LastStrip& last = LastDrawnStrip();
    const NotesTrackerStripRects& rects = last.rects;
    if (last.frame < 0 || last.frame + 1 < ImGui::GetFrameCount()) return nullptr;
    return {{"combo", ItemRectJson(rects.combo)},
            {"status", ItemRectJson(rects.status)},
            {"status_text", rects.status_text},
            {"connect", ItemRectJson(rects.connect)},
            {"publish", ItemRectJson(rects.publish)},
            {"quick", ItemRectJson(rects.quick)},
            {"quick_label", rects.quick_label},
            {"finish", ItemRectJson(rects.finish)},
            {"settings", ItemRectJson(rects.settings)},
            {"message", last.message},
            {"dialog",
             {{"shown", rects.dialog_shown},
              {"view", rects.dialog_progress ? "progress" : "plan"},
              {"plan", rects.plan_text},
              {"note_header", rects.note_header},
              {"publish", ItemRectJson(rects.dialog_publish)},
              {"dry_run", ItemRectJson(rects.dialog_dry_run)},
              {"close", ItemRectJson(rects.dialog_close)},
              {"results", rects.result_lines}}}};
}

void FillCardTrackerFacts(const PlaylistItem& row, NotesShotCard& card) {
    const TrackerController& tracker = Tracker();
    const TrackerSiteConfig* site = tracker.Connected() ? tracker.FindSite(tracker.ConnectedSiteId()) : nullptr;
    const TrackerRowLink link = DescribeTrackerRowLink(row.x_tracking, site ? site->kind : std::string(),
                                                       site ? tracker.SiteKey() : std::string());
    card.tracker_state = link.state;
    card.tracker_text = link.title;
    card.tracker_detail = link.detail;
    card.publish_state = RowNotePublishState(row, RowHasPublishContent(row), &card.publish_tip);
}
