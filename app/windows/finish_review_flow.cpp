/*
 * Drives the end of a review: saving the playlist, publishing the decided rows to the tracker,
 * telling the note-takers, offering a notes export and closing the player. One static
 * FinishReviewFlow holds the state. Planning functions turn a gesture into a FinishReviewAction,
 * RunFinishReviewAction carries it out, and TickFinishReview moves the stages on and draws the
 * dialog and the close question. HoldCloseForUnpublishedWork stops a window close and leaves
 * counts behind for the next tick to ask about. ConnectFinishReview has to run first, since
 * saving, closing and holding a close do nothing without the player it stores.
 */
#include "app/windows/finish_review_flow.h"
#include "app/shared_state/loop_rules.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "dictation/dictated_drafts.h"

#include <set>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/review_export/review_report_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/startup_facts.h"
#include "app/shared_state/session/session_state.h"
#include "automation/automation_server.h"
#include "app/session/session_note_takers.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/toasts.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/current_playlist_file.h"
#include "review/reports/finish_review.h"
#include "review/reports/finish_review_views.h"
#include "review/reports/notes_files.h"
#include "settings/preference_store.h"
#include "settings/role_memory.h"
#include "tracker/ui/publish_summary.h"
#include "ui/media_panel/media_dialogs.h"

namespace {

using nlohmann::json;

// A rectangle drawn on frame 100 is still reported on frame 102 and dropped on frame 103.
constexpr int kFreshFrames = 2;
constexpr float kReminderSeconds = 12.0f;

// The starting frame of -1000 makes a rectangle that was never drawn stale from the outset, even
// at frame 0.
struct DrawnRect {
    ItemRect rect;
    int frame = -1000;
};

// Nonzero counts mean a question is wanted, and asked means its popup has already been told to
// open. The acknowledged counts start at -1, which no real count equals, so nothing passes as
// accepted before the user has answered.
struct CloseQuestionState {
    int32_t rows_to_publish = 0;
    int32_t drafts = 0;
    bool asked = false;
    int32_t acknowledged_rows = -1;  // the counts a "Close Without Publishing" accepted
    int32_t acknowledged_drafts = -1;
    CloseQuestionOutput last;
    int last_frame = -1000;
    int held_frame = -1;  // the frame of the close held for the question; -1 none
};

// Lives for the whole process and is shared by the dialog, the banner, the close question and the
// automation status. The player is optional because it arrives with ConnectFinishReview; code that
// needs it tests for it first.
struct FinishReviewFlow {
    std::optional<FinishReviewPlayer> player;
    MediaDialogContext* dialogs = nullptr;
    FinishReviewState state;
    // Set by "publish and close" and kept through a failed publication, so a retry that succeeds
    // still closes the player. It drops once the stage is back to Idle or reaches Published.
    bool publish_at_close = false;
    bool reminder_done = false;
    std::string reminder_text;
    std::set<int32_t> status_only_rows;  // of the running publication
    FinishReviewDialogOutput dialog;
    int dialog_frame = -1000;
    DrawnRect banner, banner_finish, banner_close, menu_item;
    bool banner_dismissed = false;
    CloseQuestionState close;
    std::string still_writing_text;  // the note-takers of the waiting round
};

FinishReviewFlow& FinishFlow() {
    static FinishReviewFlow flow;
    DOVRANE_MAIN_THREAD_STATIC(flow);
    return flow;
}

// Without an ImGui context the frame reads as 0, so the status can be asked for before the
// interface exists.
int FinishFrameNow() { return ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0; }
bool FinishRectFresh(int frame) { return FinishFrameNow() - frame <= kFreshFrames; }

json FinishRectJson(const ItemRect& rect) { return json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y}); }
// Gives JSON null, not an empty array, for a rectangle that is undrawn or stale.
json FreshRect(const DrawnRect& drawn) {
    return drawn.rect.drawn && FinishRectFresh(drawn.frame) ? FinishRectJson(drawn.rect) : json();
}

json ButtonsJson(const std::map<std::string, ItemRect>& buttons) {
    json out = json::object();
    for (const auto& [label, rect] : buttons)
        if (rect.drawn) out[label] = FinishRectJson(rect);
    return out;
}

bool PublishTarget() { return Tracker().Connected(); }

// The note-takers of the online review this player hosts that are in the room.
int32_t PresentNoteTakerCount() {
    const FinishReviewFlow& flow = FinishFlow();
    return !flow.player ? 0 : static_cast<int32_t>(PresentNoteTakerIds(flow.player->session).size());
}

// Takes RowMutex itself and holds it through the count, because it works on the live rows and not
// on a copy.
int32_t RowsStillToPublish() {
    std::lock_guard lock(Playlist().RowMutex);
    return CountTrackerRowsToPublish(Tracker(), Playlist().rows());
}

// Every shot's dictated drafts still waiting for validation.
int32_t UnvalidatedDrafts() { return static_cast<int32_t>(std::min<size_t>(TotalDraftCount(), INT32_MAX)); }

// Records the rows still unpublished as accepted before asking the window to close, so that the
// flow's own close is not held for a question about those same rows.
void CloseWindow() {
    FinishReviewFlow& flow = FinishFlow();
    flow.close.acknowledged_rows = RowsStillToPublish();
    if (flow.player && flow.player->window != nullptr) glfwSetWindowShouldClose(flow.player->window, GLFW_TRUE);
}

// Does nothing until the player and its dialogs are connected. The result lands in save_state,
// which the dialog and the final close both read.
void FinishReviewSave(bool no_publish_target) {
    FinishReviewFlow& flow = FinishFlow();
    if (!flow.player || flow.dialogs == nullptr) return;
    // With a publish target, a playlist that has no file yet is simply marked as not saved and the
    // flow goes on. Without a target, saving is carried through even when there is no file.
    if (CurrentPlaylistFile().empty() && !no_publish_target) {
        flow.state.save_state = kFinishReviewNotSaved;
        return;
    }
    // Has to be set before the call: if the callback ran at once, setting it afterwards would
    // overwrite the result with "saving".
    flow.state.save_state = kFinishReviewSaving;
    // The callback captures nothing and looks the flow up again, so it stays valid however late
    // the save finishes.
    SavePlaylistNowOrChoose(*flow.dialogs, nullptr, false, [](bool saved) {
        FinishFlow().state.save_state = saved ? kFinishReviewSaved : kFinishReviewNotSaved;
        (saved ? WriteInfoLog : WriteWarningLog)(std::string("[Review] finish: the playlist ") +
                                                 (saved ? "is saved" : "was not saved"));
        // The result may come while the loop is idle, and the dialog would go on showing the old
        // save state until something else woke it.
        RequestMainLoopWake(WakeReason::Other);
    });
}

// Declared early because the two functions call each other: an action can publish, and a
// publication with nothing to send runs its outcome as another action.
void PublishFinishedReview();

// Carries out the parts of an action in a fixed order. The reviewer name goes to the tracker
// before publishing starts, and closing comes last so that the other steps still have the player.
// When publishing finds nothing to send, the outcome's action runs nested inside this one, before
// the export and close steps.
void RunFinishReviewAction(const FinishReviewAction& action, bool no_publish_target) {
    FinishReviewFlow& flow = FinishFlow();
    // The note-takers hear each phase: a round starts, the review resumes, or it is finished.
    if (flow.player) {
        if (action.tell_note_takers) StartNoteTakerRound(flow.player->session);
        if (action.announce_resumed) ResumeNoteTakerRound(flow.player->session);
        if (action.announce_ending) FinishNoteTakerRound(flow.player->session);
    }
    if (action.save) FinishReviewSave(no_publish_target);
    if (!action.reviewer_name.empty() && Tracker().hooks.set_reviewer_name)
        Tracker().hooks.set_reviewer_name(action.reviewer_name);
    if (action.publish) PublishFinishedReview();
    // Only 0, 1 and 2 are taken as notes file formats; any other value, such as the -1 set for
    // "not now", means no export.
    if (action.export_format >= 0 && action.export_format <= 2 && flow.player)
        AskNotesFileExport(static_cast<NotesFileFormat>(action.export_format), flow.player->state.current_frame);
    if (action.close_player) {
        // The dirty mark is cleared only when the save is known to have succeeded. If it failed or
        // is still running, the playlist still counts as changed when the window closes.
        if (flow.state.save_state == kFinishReviewSaved) {
            PlaylistUnsavedChanges().dirty = 0;
            ++PlaylistUnsavedChanges().change_count;
            ++PlaylistUnsavedChanges().row_change_count;
        }
        CloseWindow();
    }
    RequestMainLoopWake(WakeReason::Other);
}

// Chooses the rows to send and hands them to the tracker. Rows without a link are counted in
// not_linked for the dialog, and rows that would change nothing are left out, so a retry does not
// resend what already got through.
void PublishFinishedReview() {
    FinishReviewFlow& flow = FinishFlow();
    std::vector<PlaylistItem> rows;
    {
        // The rows are copied under the lock so that the summary and the choice below work on one
        // consistent list without holding RowMutex.
        std::lock_guard lock(Playlist().RowMutex);
        rows = Playlist().rows();
    }
    const TrackerPublishSummary summary = TrackerPublishSummaryNow(Tracker(), rows);
    flow.state.not_linked = 0;
    // The set belongs to one publication; entries left from an earlier one would be miscounted as
    // status-only results.
    flow.status_only_rows.clear();
    std::vector<int32_t> to_publish;
    for (const TrackerRowPublishState& row : summary.rows) {
        if (!row.linked) {
            ++flow.state.not_linked;
            continue;
        }
        // The summary's row number indexes the copied list, so it is checked against that list
        // before use.
        if (row.row < 0 || row.row >= static_cast<int32_t>(rows.size())) continue;
        // A normal finish leaves out shots that are still undecided. Publishing at close sends
        // them too, because the close question counted unpublished rows and not only decided ones.
        if (!flow.publish_at_close && rows[static_cast<std::size_t>(row.row)].status == kStatusPending) continue;
        // A row the site already holds unchanged has nothing to send.
        if (RowAlreadyPublished(row) && !RowStatusWouldChange(row)) continue;
        to_publish.push_back(row.row);
        if (row.status_only) flow.status_only_rows.insert(row.row);
    }
    flow.state.site_name = Tracker().ConnectedSiteId();
    // With nothing to send, no job would ever report back, so the outcome is worked out at once
    // from empty results.
    if (to_publish.empty()) {
        RunFinishReviewAction(FinishReviewPublishOutcome(flow.state, {}, {}), false);
        return;
    }
    TrackerPublishOptions options;
    options.publish_status = true;
    int32_t queued = 0;
    std::string error;
    if (!Tracker().Publish(to_publish, options, queued, error)) FinishReviewPublishRefused(flow.state, error);
    WriteInfoLog("[Review] finish: publishing " + std::to_string(to_publish.size()) + " row(s) to " +
                 flow.state.site_name);
}

// Gives an empty name for a row outside the playlist. That covers the -1 passed when no row
// failed, and rows removed while publishing ran.
std::string ShotNameOfRow(int32_t row) {
    std::lock_guard lock(Playlist().RowMutex);
    const auto& rows = Playlist().rows();
    if (row < 0 || row >= static_cast<int32_t>(rows.size())) return {};
    const PlaylistItem& item = rows[static_cast<std::size_t>(row)];
    return item.display_name.empty() ? item.x_tracking->shot_name : item.display_name;
}

// Called on each tick of the Publishing stage. While jobs run or a name is awaited it only asks
// for another look; afterwards it sums up the result lines and lets the outcome set the next
// stage.
void EndPublishingWhenDone() {
    FinishReviewFlow& flow = FinishFlow();
    if (Tracker().Publishing() || Tracker().WaitingForName()) {
        // Without input the loop may not draw again by itself, so a redraw is asked for a tenth of
        // a second ahead to keep the polling going.
        RequestRedrawAt(glfwGetTime() + 0.1);
        return;
    }
    FinishPublishResults results;
    int32_t first_failed = -1;
    for (const TrackerPublishResultLine& line : Tracker().PublishResults()) {
        if (line.outcome == "published") {
            ++results.published;
            // Status-only rows are also part of published: three published rows, one of them
            // status-only, give published 3 and status_only 1.
            if (flow.status_only_rows.count(line.row) > 0) ++results.status_only;
        } else if (line.outcome == "failed") {
            if (first_failed < 0) first_failed = line.row;
            // The error kind stands in when the tracker gave no message, so the failure still has
            // some text.
            results.failure_errors.push_back(line.error_message.empty() ? line.error_kind : line.error_message);
        }
    }
    RunFinishReviewAction(FinishReviewPublishOutcome(flow.state, results, ShotNameOfRow(first_failed)), false);
}

// Reminds at most once per run. The flag is set before the checks, so the first tick decides: if
// the player is not connected by then, no reminder follows.
void RemindOfUnpublishedReview() {
    FinishReviewFlow& flow = FinishFlow();
    if (flow.reminder_done) return;
    flow.reminder_done = true;
    UnpublishedReview& record = PendingUnpublishedReview();
    if (record.count <= 0 || !flow.player) return;
    if (flow.player->facts.singleshot_child || !flow.player->facts.review_dir.empty()) return;
    flow.reminder_text = UnpublishedLastReviewText(record.count, record.playlist);
    // Uses up the record even when notifications are off; the text then reaches only the
    // automation status.
    record.count = 0;
    WriteInfoLog("[Review] the last close left the review unpublished: reminded");
    if (Preferences().enable_chat_notifications) {
        const ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
        Toasts().Push(flow.reminder_text, ToastColour{text.x, text.y, text.z, text.w}, ToastClockSeconds(),
                      kReminderSeconds);
    }
}

// Draws the question while a held close has left counts behind, and acts on the answer. The popup
// is told to open on the first of these frames only.
void DrawCloseQuestion() {
    FinishReviewFlow& flow = FinishFlow();
    CloseQuestionState& close = flow.close;
    const bool wanted = close.rows_to_publish > 0 || close.drafts > 0;
    CloseQuestionModel model{close.rows_to_publish, close.drafts, wanted && !close.asked};
    if (model.open_now) close.asked = true;
    close.last = DrawCloseQuestionView(model);
    if (close.last.shown) close.last_frame = FinishFrameNow();
    const CloseQuestionAnswer answer = close.last.answer;
    // Reached on an answer, and also when the question is not showing, for example after being
    // dismissed. Both clear the counts, so a later close starts a new question. The counts are
    // copied first because the answers below need them.
    if (!close.last.shown || answer != CloseQuestionAnswer::None) {
        const int32_t rows = close.rows_to_publish;
        const int32_t drafts = close.drafts;
        close.rows_to_publish = close.drafts = 0;
        close.asked = false;
        // Kept when there was no answer. If the close was held on frame 100 and the question was
        // drawn on 101, the next close asks again; if it was never drawn, last_frame is still
        // below 100 and that close counts as a repeat.
        if (answer != CloseQuestionAnswer::None) close.held_frame = -1;
        if (answer == CloseQuestionAnswer::CloseWithoutPublishing) {
            // Both counts are accepted before the window is told to close, so that this close is
            // not held for the same question.
            close.acknowledged_rows = rows;
            close.acknowledged_drafts = drafts;
            WriteInfoLog("[Review] close: closing without publishing");
            if (flow.player) glfwSetWindowShouldClose(flow.player->window, GLFW_TRUE);
        } else if (answer == CloseQuestionAnswer::PublishAndClose) {
            // Publishing does nothing for drafts, so they are accepted here. With 2 rows and 3
            // drafts, the 3 are accepted now, and CloseWindow later records whatever rows remain.
            close.acknowledged_drafts = drafts;
            flow.publish_at_close = true;
            WriteInfoLog("[Review] close: publishing before closing");
            RunFinishReviewAction(PlanFinishReviewStart(flow.state, true, 0, true, PresentNoteTakerCount(),
                                                        Tracker().NeedsReviewerName()),
                                  !PublishTarget());
        }
    }
}

// "Close Player" and the other gestures of the dialog, each on a fresh action.
void ApplyDialogGestures(const FinishReviewDialogOutput& out) {
    // A reference, so each test below sees the stage as the gestures before it left it.
    FinishReviewState& state = FinishFlow().state;
    const bool target = PublishTarget();
    const bool name_needed = Tracker().NeedsReviewerName();
    const auto run = [target](const FinishReviewAction& action) { RunFinishReviewAction(action, !target); };
    // The user has accepted the undecided shots, so the start is planned again with a count of 0.
    if (out.anyway_confirm && state.stage == FinishReviewStage::Confirm)
        run(PlanFinishReviewStart(state, target, 0, true, PresentNoteTakerCount(), name_needed));
    if (out.wait) run(ResolveNoteTakerWait(state, kNoteTakerWait, target, name_needed));
    if (out.anyway_waiting) run(ResolveNoteTakerWait(state, kNoteTakerGoOn, target, name_needed));
    if (out.back_to_review) run(ResolveNoteTakerWait(state, kNoteTakerBackToReview, target, name_needed));
    if (out.go_back && state.stage == FinishReviewStage::Confirm) state.stage = FinishReviewStage::Idle;
    if (out.continue_name) run(ContinueWithReviewerName(state, target));
    if (out.cancel_name) run(CancelReviewerName(state));
    if (out.cancel_publishing && state.stage == FinishReviewStage::Publishing) {
        Tracker().Cancel();
        FinishReviewPublishCancelled(state);
        WriteInfoLog("[Review] finish: publishing cancelled");
    }
    // The stage goes back to Publishing before the action runs, because the publish step may
    // change it again at once, to a refusal or a finished outcome.
    if (out.retry && state.stage == FinishReviewStage::Failed) {
        state.stage = FinishReviewStage::Publishing;
        state.failure_text.clear();
        FinishReviewAction action;
        action.save = action.publish = true;
        run(action);
    }
    // Set to Idle first, so the dialog does not come back if the window stays open after all.
    if (out.close_player && state.stage == FinishReviewStage::Published) {
        state.stage = FinishReviewStage::Idle;
        FinishReviewAction action;
        action.close_player = true;
        run(action);
    }
    if (out.keep_working && (state.stage == FinishReviewStage::Published || state.stage == FinishReviewStage::Failed))
        state.stage = FinishReviewStage::Idle;
    // From Published the export leaves the dialog up, so another choice can follow. From the
    // export offer either choice ends the flow, but not while the save is still running: the offer
    // then stays until the result is known.
    if (out.export_choice >= 0 || out.not_now) {
        FinishReviewAction action;
        if (state.stage == FinishReviewStage::Published && state.not_linked > 0) {
            action.export_format = out.export_choice;
        } else if (state.stage == FinishReviewStage::ExportOffer && state.save_state != kFinishReviewSaving) {
            state.stage = FinishReviewStage::Idle;
            action.export_format = out.not_now ? -1 : out.export_choice;
        }
        run(action);
    }
}

// The total is finished plus outstanding jobs: 3 done and 5 outstanding read as 3 of 8. With no
// jobs at all the text is empty.
std::string ProgressText() {
    const int32_t done = Tracker().JobsDone();
    const int32_t total = done + Tracker().PublishOutstanding();
    return total > 0 ? PublishProgressText(done, total, false, true) : std::string();
}

void DrawDialog() {
    FinishReviewFlow& flow = FinishFlow();
    FinishReviewState& state = flow.state;
    // An Idle stage whose popup is still open goes through the view again. Once it is closed, the
    // output is emptied so that old gestures and text are neither applied nor reported.
    if (state.stage == FinishReviewStage::Idle && !ImGui::IsPopupOpen("Finish Review##finish_review")) {
        flow.dialog = {};
        return;
    }
    FinishReviewDialogModel model;
    model.stage = state.stage;
    model.publish_target = PublishTarget();
    // Counting takes the row lock and walks the playlist, so it is done only for the stage that
    // shows the number.
    model.undecided_shots = state.stage == FinishReviewStage::Confirm ? PendingShotCount() : 0;
    model.progress_text = state.stage == FinishReviewStage::Publishing ? ProgressText() : std::string();
    model.waiting_acknowledged = state.waiting_acknowledged;
    model.still_writing_text =
        state.stage == FinishReviewStage::WaitingNoteTakers ? flow.still_writing_text : std::string();
    model.outcome_text = FinishReviewOutcomeText(state);
    model.save_state = state.save_state;
    model.notes_published = state.notes_published;
    model.statuses_published = state.statuses_published;
    model.not_linked = state.not_linked;
    model.site_name = state.site_name;
    // Passed by address so the view can edit the name in place; the flow is static, so the pointer
    // stays valid.
    model.reviewer_name = &state.reviewer_name;
    model.scale = flow.player ? flow.player->state.ui_scale : 1.0f;
    flow.dialog = DrawFinishReviewDialog(model);
    if (flow.dialog.visible) flow.dialog_frame = FinishFrameNow();
    // Gestures are applied after drawing, so a stage they change shows on the next frame.
    ApplyDialogGestures(flow.dialog);
}

}  // namespace

// A close request while rows are unpublished (or drafts unvalidated) is held
// for the question, unless these very counts were accepted before. Forced
// closes (a signal, "quit") end the loop without asking the window, so they
// never reach here.
bool HoldCloseForUnpublishedWork(GLFWwindow* window, bool forced) {
    // Returns true when the close was held. It only stores the counts and the frame; the next
    // TickFinishReview draws the question from them.
    FinishReviewFlow& flow = FinishFlow();
    if (!flow.player) return false;
    CloseHoldFacts facts;
    facts.forced = forced;
    facts.review_folder = flow.player->facts.singleshot_child || !flow.player->facts.review_dir.empty();
    // publish_at_close also covers the steps before the stage reaches Publishing, such as waiting
    // for note-takers or for a name.
    facts.publishing = flow.state.stage == FinishReviewStage::Publishing || flow.publish_at_close;
    // Held before, and the question is up or never came: this close goes through.
    const CloseQuestionState& close = flow.close;
    facts.question_pending =
        close.held_frame >= 0 && (close.rows_to_publish > 0 || close.drafts > 0 || close.last_frame < close.held_frame);
    // Checked before the rows are counted, so review folders and single-shot children close
    // without taking the row lock.
    if (facts.review_folder) return false;
    facts.rows = RowsStillToPublish();
    facts.drafts = UnvalidatedDrafts();
    facts.acknowledged_rows = flow.close.acknowledged_rows;
    facts.acknowledged_drafts = flow.close.acknowledged_drafts;
    if (facts.question_pending) WriteInfoLog("[Review] close asked again while the question was up: closing");
    if (!HoldsClose(facts)) return false;
    // Takes back the close request already set on the window; otherwise the main loop would still
    // see it and end.
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    // Nobody could see or answer the question in a minimised window.
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_TRUE) glfwRestoreWindow(window);
    flow.close.rows_to_publish = facts.rows;
    flow.close.drafts = facts.drafts;
    flow.close.held_frame = FinishFrameNow();
    WriteInfoLog("[Review] close: " + std::to_string(facts.rows) + " row(s) unpublished, asking first");
    RequestMainLoopWake(WakeReason::Other);
    return true;
}

// The player is copied into the flow, but the dialogs are kept by address and have to outlive any
// save the flow may start. A second call replaces both.
void ConnectFinishReview(const FinishReviewPlayer& player, MediaDialogContext& dialogs) {
    FinishFlow().player.emplace(player);
    FinishFlow().dialogs = &dialogs;
}

// Takes RowMutex itself and counts every row still at the pending status, linked to the tracker or
// not.
int32_t PendingShotCount() {
    std::lock_guard lock(Playlist().RowMutex);
    int32_t pending = 0;
    for (const PlaylistItem& row : Playlist().rows())
        if (row.status == kStatusPending) ++pending;
    return pending;
}

// The caller supplies the undecided count, and the plan decides from it, the publish target, the
// note-takers present and the missing name which stage comes first.
void StartFinishReview(int32_t undecided_shots) {
    FinishReviewFlow& flow = FinishFlow();
    WriteInfoLog("[Review] Finish Review started with " + std::to_string(undecided_shots) + " undecided shot(s)");
    const FinishReviewAction action = PlanFinishReviewStart(flow.state, PublishTarget(), undecided_shots, false,
                                                            PresentNoteTakerCount(), Tracker().NeedsReviewerName());
    RunFinishReviewAction(action, !PublishTarget());
}

// Meant for once per interface frame, inside an ImGui frame, as it draws. The close question comes
// before the publish_at_close check, so the stage that answer starts is already in place when the
// check looks for Idle.
void TickFinishReview() {
    FinishReviewFlow& flow = FinishFlow();
    RemindOfUnpublishedReview();
    DrawCloseQuestion();
    json event;
    // The event is taken before the player is tested, so without a player it is used up and not
    // sent later.
    if (TakeReviewFinishedEvent(flow.state, event) && flow.player) {
        flow.player->ipc.BroadcastEvent(event.dump());
        WriteInfoLog("[Review] review finished: " + event.dump());
    }
    if (flow.publish_at_close) {
        // Idle here means the round was abandoned or cancelled, so the wish to close goes with it.
        // A failed stage matches neither branch and keeps the wish for a retry.
        if (flow.state.stage == FinishReviewStage::Idle) flow.publish_at_close = false;
        else if (flow.state.stage == FinishReviewStage::Published) {
            flow.publish_at_close = false;
            // Rows without a link could not be published, so the player stays open with the dialog
            // offering their notes for export. This check runs before the publication is polled
            // below, so a publication that ends in this tick closes the player on the next one.
            if (flow.state.not_linked < 1) {
                flow.state.stage = FinishReviewStage::Idle;
                FinishReviewAction action;
                action.close_player = true;
                RunFinishReviewAction(action, !PublishTarget());
            }
        }
    }
    if (flow.state.stage == FinishReviewStage::Publishing) EndPublishingWhenDone();
    // The wait is over once every note-taker of the round said it is done
    // (or left the room).
    int32_t still_writing = 0;
    // Fills in both the waiting text and the count. Without a player the count stays 0, and the
    // wait ends at once instead of blocking the flow.
    if (flow.state.stage == FinishReviewStage::WaitingNoteTakers && flow.player)
        flow.still_writing_text = ReviewFinishWritingText(flow.player->session, still_writing);
    if (flow.state.stage == FinishReviewStage::WaitingNoteTakers && still_writing == 0)
        RunFinishReviewAction(
            ResolveNoteTakerWait(flow.state, kNoteTakerGoOn, PublishTarget(), Tracker().NeedsReviewerName()),
            !PublishTarget());
    DrawDialog();
}

// Shows the banner while the playlist has rows, none is pending, notifications are on and no
// finish is under way.
void ShowFinishReviewBanner(float left, float right, float bottom, float scale) {
    FinishReviewFlow& flow = FinishFlow();
    const bool every_decided = Playlist().size() > 0 && PendingShotCount() == 0;
    const bool holds =
        Preferences().enable_chat_notifications && every_decided && flow.state.stage == FinishReviewStage::Idle;
    if (!holds) {
        // A dismissal lasts only while the conditions hold. Setting a shot back to pending clears
        // it, so the banner returns once that shot is decided again.
        flow.banner_dismissed = false;
        return;
    }
    const FinishReviewBannerOutput out = DrawFinishReviewBanner({left, right, bottom, !flow.banner_dismissed}, scale);
    const int frame = FinishFrameNow();
    flow.banner = {out.banner, frame};
    flow.banner_finish = {out.finish_button, frame};
    flow.banner_close = {out.dismiss_button, frame};
    if (out.dismiss) flow.banner_dismissed = true;
    if (out.finish) StartFinishReview(PendingShotCount());
}

// A closed menu leaves the old rectangle in place; its age then makes the status report null.
void RecordFinishReviewMenuItem(const std::map<std::string, ItemRect>& drawn) {
    const auto found = drawn.find("Finish Review...");
    if (found == drawn.end() || !found->second.drawn) return;
    FinishFlow().menu_item = {found->second, FinishFrameNow()};
}

json FinishReviewStateJson() {
    const FinishReviewFlow& flow = FinishFlow();
    // The visible flag alone is not enough: if drawing stops, it keeps its last value, so the age
    // of the frame is tested too.
    const bool dialog_shown = flow.dialog.visible && FinishRectFresh(flow.dialog_frame);
    json out{{"stage", FinishReviewStageWord(flow.state.stage)},
             {"notes", flow.state.notes_published},
             {"statuses", flow.state.statuses_published},
             {"failure", FinishReviewOutcomeText(flow.state)},
             {"not_linked", flow.state.not_linked},
             {"save_state", flow.state.save_state},
             {"text", dialog_shown ? flow.dialog.shown_text : std::string()},
             {"buttons", dialog_shown ? ButtonsJson(flow.dialog.buttons) : json::object()},
             {"dialog", dialog_shown ? FinishRectJson(flow.dialog.window) : json()},
             {"banner", FreshRect(flow.banner)},
             {"banner_finish", FreshRect(flow.banner_finish)},
             {"banner_close", FreshRect(flow.banner_close)},
             {"close_question", nullptr},
             {"reminder", flow.reminder_text},
             {"menu_item", FreshRect(flow.menu_item)}};
    const CloseQuestionState& close = flow.close;
    // Stays null between the hold and the first drawing of the question, since asked is set only
    // when it is drawn.
    if (close.asked && (close.rows_to_publish > 0 || close.drafts > 0)) {
        out["close_question"] = {{"text", UnpublishedReviewText(close.rows_to_publish)},
                                 {"drafts", UnvalidatedDraftsText(close.drafts)},
                                 {"buttons", ButtonsJson(close.last.buttons)}};
    }
    return out;
}
