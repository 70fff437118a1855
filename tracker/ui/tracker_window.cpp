// The File > Tracker... window: the model drawn each frame made from the
// controller and the playlist, the sections laid out under their headers,
// and what the user asked for carried out on the controller; with the menu
// entries that open it.
#include "tracker/ui/tracker_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "net/credential_store.h"
#include "platform/main_thread.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/row_link_state.h"
#include "tracker/ui/tracker_window_drawn.h"
#include "tracker/ui/tracker_window_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"

using namespace tracker_window_parts;

// Runs the tracker window as a loop of three steps per frame: build a model from the controller
// and the playlist rows, draw it while collecting what the user asked for, then apply that to the
// controller. Drawing therefore works on a snapshot, and what an action changes in the controller
// shows from the next frame on. Open and focus flags, the site form and the publish ticks live in
// one shared panel state, which the functions that open the window only set flags in. The notes
// panel's connection section uses the same state and the same apply step, so a form opened in one
// place is open in the other too.
std::string OpenPlaylistMenuText(const std::string& kind_label) {
    return "Open Playlist from " + (kind_label.empty() ? std::string("Tracker") : kind_label) + "...";
}

TrackerPanelState& TheTrackerPanelState() {
    // Created on first use and kept until the program ends; callers get a reference and change
    // this one object.
    static TrackerPanelState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

void ShowTrackerWindow(bool to_publish) {
    TrackerPanelState& state = TheTrackerPanelState();
    state.open = true;
    state.focus_request = true;
    // Withdraws a playlist request not yet served, which would otherwise fold Connection and open
    // Playlist.
    state.focus_playlist = false;
    // Only ever set here: a plain opening does not cancel a publish request still waiting to be
    // served.
    if (to_publish) state.focus_publish = true;
}

// The playlist request outlives this call: DrawTrackerPanel clears it only once a site is
// connected, so the Playlist section also opens when the connection is made later.
void ShowTrackerPlaylists() {
    TrackerPanelState& state = TheTrackerPanelState();
    state.open = true;
    state.focus_request = true;
    state.focus_playlist = true;
}

namespace {

// What the connection section shows.
TrackerPanelModel ConnectionModel(const TrackerController& tracker) {
    TrackerPanelModel model;
    for (const TrackerSiteConfig& site : tracker.Sites())
        model.sites.push_back({site, tracker.SecretKept(site.id), TrackerSecretFromEnvironment(site.id).has_value()});
    model.notice = tracker.SiteFileNotice();
    model.store_encrypted = tracker.StoreEncrypted();
    model.plain_secrets_forbidden = PlainSecretFileForbidden();
    model.connected = tracker.Connected();
    model.connecting_site = tracker.ConnectingSite();
    model.connection_text = tracker.ConnectionText();
    model.result_site = tracker.LastConnectSite();
    model.result_ok = tracker.ConnectionOk();
    // Filled only while connected, so no row can match the id of a session that has ended.
    if (model.connected) model.site_id = tracker.ConnectedSiteId();
    return model;
}

}  // namespace

void DrawTrackerConnectionSection(TrackerController& tracker) {
    // This runs on each frame; the test lets the first drawing start the refresh and keeps later
    // ones from repeating it.
    if (!tracker.SecretsRefreshStarted()) tracker.RefreshSecrets();
    TrackerPanelState& state = TheTrackerPanelState();
    TrackerPanelActions actions;
    DrawTrackerSites(state, ConnectionModel(tracker), actions, true);
    ApplyTrackerPanelActions(tracker, state, actions);
}

TrackerPanelModel BuildTrackerPanelModel(const TrackerController& tracker, const std::vector<PlaylistItem>& rows,
                                         const std::function<bool(const std::string&)>& probe_pending) {
    TrackerPanelModel model = ConnectionModel(tracker);
    model.job_text = tracker.StateLabel();
    model.busy = tracker.Busy();
    model.last_error = tracker.LastErrorText();
    model.done = tracker.JobsDone();
    model.total = tracker.JobsQueued();
    // A publication waiting for a name counts as publishing, which keeps the Publish and Dry Run
    // buttons disabled until it is answered or dropped.
    model.publishing = tracker.Publishing() || tracker.WaitingForName();
    model.asking_name = tracker.WaitingForName();
    model.summary = TrackerPublishSummaryNow(tracker, rows);
    model.download_question = MissingPreviewsQuestion(tracker.DownloadQuestion());
    model.downloads_queued = tracker.DownloadsQueued();
    model.link_state = tracker.LinkState();
    model.link_message = tracker.LinkMessage();
    model.link_waiting = tracker.LinkWaitingChoice();
    model.link_rows = tracker.LinkRowCount();
    // Jobs, publish summary, downloads and links are filled with or without a connection; what
    // follows needs one. Without it the loaded list stays empty and its section is not drawn.
    if (!model.connected) return model;
    model.site_id = tracker.ConnectedSiteId();
    if (const TrackerSiteConfig* site = tracker.FindSite(model.site_id)) model.kind = site->kind;
    model.user_name = tracker.UserName();
    model.projects = tracker.Projects();
    model.playlists = tracker.Playlists();
    model.preview_rows = tracker.LoadedRows();
    model.preview_items = tracker.LoadedItems();
    model.replace_confirm = TrackerReplaceWarning(rows);
    const std::string key = tracker.SiteKey();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TrackingMetadata& tracking = rows[i].x_tracking;
        // Lists only rows that came from the connected site, by key and kind, and that name a
        // shot; rows of another site or plain local clips are passed over.
        if (tracking.tracker_site != key || tracking.tracker_kind != model.kind || tracking.shot_id.empty()) continue;
        TrackerLoadedRow loaded;
        // The index in the playlist, not in this shorter list: if rows 0 and 1 are passed over,
        // the first entry carries 2.
        loaded.row = static_cast<int32_t>(i);
        loaded.name = rows[i].display_name.empty() ? tracking.shot_name : rows[i].display_name;
        loaded.has_media = !rows[i].path.empty();
        // The order of the tests matters: a row without a path is not probed, and an empty probe
        // function is not called, which would throw.
        const bool pending = loaded.has_media && probe_pending && probe_pending(rows[i].path);
        loaded.media = LoadedRowMedia(rows[i], pending);
        // Offered only when the file is not local and the tracker gave a reference to fetch it by.
        loaded.downloadable = loaded.media == kLoadedNotLocal && !tracking.media_ref.empty();
        loaded.preview_size = rows[i].preview_size;
        loaded.downloading = tracker.DownloadingRow(loaded.row);
        loaded.has_note = RowHasPublishContent(rows[i]);
        loaded.note_state = RowNotePublishState(rows[i], loaded.has_note, &loaded.note_sentence);
        model.loaded.push_back(loaded);
    }
    return model;
}

TrackerPanelActions DrawTrackerPanel(TrackerPanelState& state, const TrackerPanelModel& model) {
    TrackerPanelActions actions;
    TrackerWindowDrawn& drawn = TheTrackerWindowDrawn();
    // Cleared at the start of each drawing, so the rectangles the sections add describe this frame
    // alone; the frame number tells when that was.
    drawn = {};
    drawn.frame = ImGui::GetFrameCount();
    const ImVec2 window_at = ImGui::GetWindowPos(), window_size = ImGui::GetWindowSize();
    drawn.window = {window_at.x, window_at.y, window_at.x + window_size.x, window_at.y + window_size.y, true};
    ImGui::PushID("TrackerPanel");
    WrappedIn(kThemeSecondaryText,
              "Load a playlist from your production tracker, then publish the review's notes and statuses back to it.");
    if (model.busy) {
        ImGui::Text("%s  %d / %d", model.job_text.c_str(), model.done, model.total);
        ImGui::SameLine();
        if (ImGui::SmallButton("Cancel")) actions.cancel = true;
    }
    if (!model.last_error.empty()) WrappedIn(kThemeRed, model.last_error);
    // The outcome of the last download, publication or name answer: a failure leaves its text
    // here, and the next one that succeeds clears it.
    if (!state.message.empty()) WrappedIn(kThemeOrange, state.message);
    // Drawn outside the collapsing headers, so the question appears even when the Publish section
    // is folded or absent.
    DrawNameQuestion(state, model, actions);
    if (model.link_state != "none") DrawLink(model, actions);
    // Applies to the next header, so it must come right before it. The flag is cleared only
    // further down, after Connection is drawn, because both places test it.
    if (state.focus_playlist && model.connected) ImGui::SetNextItemOpen(false);
    if (ImGui::CollapsingHeader("Connection", ImGuiTreeNodeFlags_DefaultOpen))
        DrawTrackerSites(state, model, actions, false);
    if (state.focus_playlist && model.connected) {
        ImGui::SetNextItemOpen(true);
        // Asks for the projects only when none are known, so opening the window again does not
        // list them anew.
        if (model.projects.empty()) actions.list_projects = true;
        state.focus_playlist = false;
    }
    if (model.connected && ImGui::CollapsingHeader("Playlist", ImGuiTreeNodeFlags_DefaultOpen))
        DrawPlaylistChooser(state, model, actions);
    // One question at a time: two modals opened at one level would close
    // each other every frame. The preview question waits for the name.
    if (!model.asking_name) DrawDownloadQuestion(model, actions);
    if (model.connected && !model.loaded.empty() && ImGui::CollapsingHeader("Loaded", ImGuiTreeNodeFlags_DefaultOpen))
        DrawLoaded(model, actions);
    if (model.connected) {
        // Opening and scrolling both have to come just before the header: the first acts on the
        // next item, the second scrolls to the current position and puts it at the top.
        if (state.focus_publish) {
            ImGui::SetNextItemOpen(true);
            ImGui::SetScrollHereY(0.0f);
            // A window's first frame knows no content height to scroll by: ask again on the next.
            if (!ImGui::IsWindowAppearing()) state.focus_publish = false;
        }
        if (ImGui::CollapsingHeader("Publish", ImGuiTreeNodeFlags_DefaultOpen)) DrawPublish(state, model, actions);
    }
    ImGui::PopID();
    return actions;
}

// Runs after drawing, on what was collected. Ids count as requests when not empty, flags when
// true, and the numeric choices when they leave their neutral value.
void ApplyTrackerPanelActions(TrackerController& tracker, TrackerPanelState& state,
                              const TrackerPanelActions& actions) {
    if (actions.save_form) {
        // An empty error list means the site was saved. Only then does the form close and the
        // connection start; otherwise the form stays open and shows the errors.
        state.form_errors = tracker.SaveTrackerSite(actions.form_site, actions.editing_id, actions.secret);
        if (state.form_errors.empty()) {
            state.form_open = false;
            tracker.Connect(actions.form_site.id, actions.secret, actions.remember);
        }
    }
    // No secret is typed for a row's button, so an empty one is passed.
    if (!actions.connect_site.empty()) tracker.Connect(actions.connect_site, "", false);
    if (!actions.forget_site.empty()) tracker.Forget(actions.forget_site);
    if (actions.disconnect) tracker.ResetSession();
    if (actions.list_projects) tracker.ListProjects();
    if (!actions.project_id.empty()) tracker.ListPlaylists(actions.project_id);
    if (!actions.playlist_id.empty()) tracker.FetchPlaylist(actions.playlist_id, -1);
    // Negative means no choice was made; 1 passes true and 0 passes false.
    if (actions.load_mode >= 0) tracker.ApplyLoadedRows(actions.load_mode == 1);
    if (actions.download_row >= 0) {
        std::string error;
        state.message = tracker.StartDownload(actions.download_row, error) ? std::string() : error;
    }
    // Here zero means no answer: 1 accepts, any higher value declines.
    if (actions.download_answer > 0) tracker.AnswerDownloadAll(actions.download_answer == 1);
    if (actions.publish) {
        int32_t queued = 0;
        std::string error;
        TrackerPublishOptions options;
        options.publish_status = actions.publish_status;
        options.dry_run = actions.dry_run;
        options.may_ask_name = actions.may_ask_name;
        // Publish may succeed and still stop to wait for a name. If one was typed, the second call
        // decides the result, so a failure of either call ends up in the message.
        bool ok = tracker.Publish(actions.rows, options, queued, error);
        // The name typed in the confirmation lets the waiting publication go on at once.
        if (ok && tracker.WaitingForName() && !actions.reviewer_name.empty())
            ok = tracker.ContinuePublishWithName(actions.reviewer_name, error);
        state.message = ok ? std::string() : error;
    }
    if (actions.name_given) {
        std::string error;
        state.message = tracker.ContinuePublishWithName(actions.reviewer_name, error) ? std::string() : error;
    }
    // Checked again because an action applied above may already have ended the wait.
    if (actions.name_cancelled && tracker.WaitingForName()) tracker.DropWaitingPublish();
    if (actions.cancel) tracker.Cancel();
    if (actions.link_choice >= 0) tracker.ApplyLinkRows(actions.link_choice == 1);
}

void DrawTrackerWindow(TrackerController& tracker, TrackerPanelState& state, const std::vector<PlaylistItem>& rows) {
    // A closed window costs nothing: no model is built and no refresh of the secrets is started.
    if (!state.open) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Size and place apply only while ImGui has none stored for this window. The size follows the
    // interface scale: 560 by 640 at 1, 840 by 960 at 1.5.
    ImGui::SetNextWindowSize(ImVec2(560.0f * UiScale(), 640.0f * UiScale()), ImGuiCond_FirstUseEver);
    // The last argument is the pivot: half and half puts the window's middle, not its corner, on
    // the middle of the viewport.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
        ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    if (state.focus_request) {
        // Cleared even when a modal holds the front, so the window does not jump forward once that
        // modal closes.
        state.focus_request = false;
        // A question open elsewhere keeps the front.
        if (ImGui::GetTopMostPopupModal() == nullptr) ImGui::SetNextWindowFocus();
    }
    // False when the window is collapsed, which skips building, drawing and applying. End is due
    // either way, so it stands outside the block.
    if (ImGui::Begin("Tracker", &state.open)) {
        if (!tracker.SecretsRefreshStarted()) tracker.RefreshSecrets();
        const TrackerPanelActions actions =
            DrawTrackerPanel(state, BuildTrackerPanelModel(tracker, rows, tracker.hooks.media_check_pending));
        ApplyTrackerPanelActions(tracker, state, actions);
    }
    ImGui::End();
}
