/*
 * Decides what the end of a review does next and words the messages for it. PlanFinishReviewStart
 * checks undecided shots, then note-takers, and StartAfterChecks asks for a missing name or starts
 * the publication or the export offer. Each step changes the state passed in and returns the
 * actions for the caller to carry out; nothing is saved or sent here. The steps after the start
 * test the stage first, so a call at the wrong stage changes nothing. A finished review leaves
 * event_due set until TakeReviewFinishedEvent collects it.
 */
#include "review/reports/finish_review.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace {

// Both words bring their own leading space: 1 gives "1 shot", while 0 and 2 take the plural.
std::string Plural(int32_t n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

// Drops the previous attempt's counts and error so a retry does not show them; save_state and
// site_name are kept.
void ClearOutcome(FinishReviewState& state) {
    state.notes_published = 0;
    state.statuses_published = 0;
    state.failure_text.clear();
    state.not_linked = 0;
}

// Where a start (or a finished wait) leads once no shot is left to confirm
// and no note-taker is writing: the name, the publication or the export offer.
FinishReviewAction StartAfterChecks(FinishReviewState& state, bool publish_target, bool name_needed) {
    FinishReviewAction action;
    // The name is asked before anything is saved or announced. note_takers_told is left alone
    // here, so CancelReviewerName still knows whether the note-takers must hear that the review
    // goes on.
    if (publish_target && name_needed) {
        state.stage = FinishReviewStage::AskName;
        state.reviewer_name.fill('\0');
        return action;
    }
    action.save = true;
    action.announce_ending = true;
    ClearOutcome(state);
    state.note_takers_told = false;
    if (publish_target) {
        state.stage = FinishReviewStage::Publishing;
        action.publish = true;
    } else {
        state.stage = FinishReviewStage::ExportOffer;
        // Without a publication the review counts as finished right here; with one, the event
        // waits until FinishReviewPublishOutcome sees no failures.
        state.event_due = true;
        state.published = false;
    }
    return action;
}

}  // namespace

FinishReviewAction PlanFinishReviewStart(FinishReviewState& state, bool publish_target, int32_t undecided_shots,
                                         bool anyway, int32_t note_takers_present, bool name_needed) {
    switch (state.stage) {
        // A second start is ignored here: it would publish twice, or wipe the name being typed.
        case FinishReviewStage::Publishing:
        case FinishReviewStage::AskName: return {};
        // Starting again during the wait brings back the dialog that "Wait" had hidden.
        case FinishReviewStage::WaitingNoteTakers: state.waiting_acknowledged = false; return {};
        default: break;
    }
    if (state.stage == FinishReviewStage::ExportOffer && state.save_state == kFinishReviewSaving) return {};
    // `anyway` answers this question alone; the note-takers and the name are still checked after
    // it.
    if (undecided_shots > 0 && !anyway) {
        state.stage = FinishReviewStage::Confirm;
        return {};
    }
    if (note_takers_present > 0) {
        state.stage = FinishReviewStage::WaitingNoteTakers;
        state.waiting_acknowledged = false;
        state.note_takers_told = true;
        FinishReviewAction action;
        action.tell_note_takers = true;
        return action;
    }
    return StartAfterChecks(state, publish_target, name_needed);
}

FinishReviewAction ResolveNoteTakerWait(FinishReviewState& state, int32_t choice, bool publish_target,
                                        bool name_needed) {
    if (state.stage != FinishReviewStage::WaitingNoteTakers) return {};
    FinishReviewAction action;
    switch (choice) {
        case kNoteTakerWait: state.waiting_acknowledged = true; return action;
        case kNoteTakerBackToReview:
            state.stage = FinishReviewStage::Idle;
            state.waiting_acknowledged = false;
            state.note_takers_told = false;
            action.announce_resumed = true;
            return action;
        // The note-takers are not counted again, so one who is still writing no longer holds the
        // review back. The name may still be asked.
        case kNoteTakerGoOn:
            state.stage = FinishReviewStage::Idle;
            state.waiting_acknowledged = false;
            return StartAfterChecks(state, publish_target, name_needed);
        default: return action;
    }
}

FinishReviewAction ContinueWithReviewerName(FinishReviewState& state, bool publish_target) {
    if (state.stage != FinishReviewStage::AskName || !ReviewerNameValid(state.reviewer_name.data())) return {};
    // Passing false keeps StartAfterChecks from asking again and from clearing the buffer, which
    // is still read on the next line.
    FinishReviewAction action = StartAfterChecks(state, publish_target, false);
    action.reviewer_name = TrimmedReviewerName(state.reviewer_name.data());
    return action;
}

FinishReviewAction CancelReviewerName(FinishReviewState& state) {
    if (state.stage != FinishReviewStage::AskName) return {};
    FinishReviewAction action;
    state.stage = FinishReviewStage::Idle;
    action.announce_resumed = state.note_takers_told;
    state.note_takers_told = false;
    return action;
}

void FinishReviewPublishRefused(FinishReviewState& state, const std::string& error) {
    if (state.stage != FinishReviewStage::Publishing) return;
    state.stage = FinishReviewStage::Failed;
    state.failure_text = "Nothing was published: " + (error.empty() ? std::string("the tracker refused") : error);
}

void FinishReviewPublishCancelled(FinishReviewState& state) {
    if (state.stage != FinishReviewStage::Publishing) return;
    state.stage = FinishReviewStage::Failed;
    state.failure_text = "Publishing was cancelled: rows not sent yet stay unpublished";
}

FinishReviewAction FinishReviewPublishOutcome(FinishReviewState& state, const FinishPublishResults& results,
                                              const std::string& first_failed_shot) {
    // Results that arrive after FinishReviewPublishCancelled find the stage at Failed and are
    // dropped.
    if (state.stage != FinishReviewStage::Publishing) return {};
    FinishReviewAction action;
    // Asked for on success and failure alike; the save from StartAfterChecks was requested before
    // any row's outcome was known.
    action.save = true;
    const auto failed = static_cast<int32_t>(results.failure_errors.size());
    if (failed == 0) {
        state.stage = FinishReviewStage::Published;
        state.statuses_published = results.published;
        // Each row that went counts as a status, and those with no more than a decision are taken
        // off the notes: 5 published with 2 status-only give 3 notes and 5 statuses.
        state.notes_published = results.published - results.status_only;
        state.event_due = true;
        state.published = true;
        return action;
    }
    state.stage = FinishReviewStage::Failed;
    // One failure on sh010 with the error "timeout" reads "Not published: 1 shot failed (sh010:
    // timeout)." With several failures the first error alone is quoted.
    std::string text = "Not published: " + Plural(failed, " shot failed", " shots failed") + " (";
    if (!first_failed_shot.empty()) text += first_failed_shot + ": ";
    text += results.failure_errors.front() + ").";
    if (results.published > 0) text += " The " + std::to_string(results.published) + " others went.";
    state.failure_text = text;
    return action;
}

std::string PendingShotsText(int32_t shots) {
    return Plural(shots, " shot without a decision", " shots without a decision");
}

std::string PublishedText(int32_t notes, int32_t statuses) {
    return "Review published: " + Plural(notes, " note, ", " notes, ") + Plural(statuses, " status", " statuses");
}

std::string NotLinkedText(int32_t not_linked, const std::string& site_name) {
    if (not_linked <= 0) return {};
    return " \u00b7 " + Plural(not_linked, " shot", " shots") + " not linked to " + site_name +
           (not_linked == 1 ? " was not sent" : " were not sent");
}

std::string FinishReviewOutcomeText(const FinishReviewState& state) {
    if (state.failure_text.empty()) return {};
    std::string text = state.failure_text;
    // The refusal and cancel messages can come without a full stop, while those of
    // FinishReviewPublishOutcome bring one; this avoids doubling it.
    if (text.back() != '.') text += '.';
    text += state.save_state == kFinishReviewSaved ? " Everything is saved." : " Review not saved.";
    return text;
}

std::string TrimmedReviewerName(const char* buffer) {
    if (buffer == nullptr) return {};
    // strnlen stops at 128, the size of FinishReviewState::reviewer_name, so a full buffer without
    // a terminator is not read past its end.
    return TrimSpaces(std::string_view(buffer, strnlen(buffer, 128)));
}

bool ReviewerNameValid(const char* buffer) { return !TrimmedReviewerName(buffer).empty(); }

std::string FinishReviewStageWord(FinishReviewStage stage) {
    switch (stage) {
        case FinishReviewStage::Confirm: return "confirm";
        case FinishReviewStage::Publishing: return "publishing";
        case FinishReviewStage::Published: return "published";
        case FinishReviewStage::Failed: return "failed";
        case FinishReviewStage::ExportOffer: return "export_offer";
        case FinishReviewStage::WaitingNoteTakers: return "waiting_notes";
        case FinishReviewStage::AskName: return "ask_name";
        default: return "idle";
    }
}

std::string UnpublishedLastReviewText(int32_t count, const std::string& playlist_path) {
    if (count <= 0) return {};
    std::string name = std::filesystem::path(playlist_path).filename().string();
    // "day3.v2.json" shortens to "day3". For a name such as ".day3" the first dot is at 0 and the
    // name stays whole, as cutting there would leave nothing.
    if (const std::size_t dot = name.find('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    std::string text = "Unpublished review: " + Plural(count, " note or status", " notes or statuses");
    if (!name.empty()) text += " of " + name;
    return text + (count == 1 ? " was not sent." : " were not sent.");
}

std::string UnpublishedReviewText(int32_t rows) {
    if (rows <= 0) return {};
    return "This review has " + Plural(rows, " unpublished note or status", " unpublished notes or statuses") + ".";
}

std::string UnvalidatedDraftsText(int32_t drafts) {
    if (drafts <= 0) return {};
    return Plural(drafts, " dictated draft not validated.", " dictated drafts not validated.");
}

bool TakeReviewFinishedEvent(FinishReviewState& state, nlohmann::json& event) {
    if (!state.event_due) return false;
    // Cleared as the event is handed out, so polling again does not report the same review twice.
    state.event_due = false;
    // The counts go out as 0 when nothing was published, whatever numbers the state still holds.
    event = {{"event", "review-finished"},
             {"published", state.published},
             {"notes", state.published ? state.notes_published : 0},
             {"statuses", state.published ? state.statuses_published : 0},
             {"not_linked", state.published ? state.not_linked : 0}};
    return true;
}
