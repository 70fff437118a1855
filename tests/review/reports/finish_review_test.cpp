// Finish Review's stages and actions, its texts and its event.
#include <gtest/gtest.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "review/reports/finish_review.h"

namespace {

using Stage = FinishReviewStage;

// Builds the action expected when a review really ends. The other fields keep their defaults, so
// comparing against it also proves that nothing else was asked for.
FinishReviewAction SaveAndAnnounce(bool publish) {
    FinishReviewAction action;
    action.save = action.announce_ending = true;
    action.publish = publish;
    return action;
}

TEST(FinishReviewFlow, StartGoesToConfirmWaitingNamePublishingOrExportOfferByFirstRuleThatHolds) {
    struct Case {
        bool target;
        int32_t undecided;
        bool anyway;
        int32_t note_takers;
        bool name_needed;
        Stage stage;
        FinishReviewAction action;
    };
    FinishReviewAction tell;
    tell.tell_note_takers = true;
    // Each row removes the reason that decided the one before. Three undecided shots stop at
    // Confirm although note takers and a name are also outstanding; going on anyway reaches the
    // note takers; with none of them the name is asked; with a name publishing starts. In the last
    // row a name is still needed, but without a target to publish to it is not asked for.
    const Case cases[] = {
        {true, 3, false, 2, true, Stage::Confirm, {}},
        {true, 3, true, 2, true, Stage::WaitingNoteTakers, tell},
        {true, 0, false, 0, true, Stage::AskName, {}},
        {true, 0, false, 0, false, Stage::Publishing, SaveAndAnnounce(true)},
        {false, 0, false, 0, true, Stage::ExportOffer, SaveAndAnnounce(false)},
    };
    for (const Case& c : cases) {
        FinishReviewState state;
        // Leftovers of an earlier run, which a start that really begins has to clear.
        state.notes_published = 9;
        state.failure_text = "old";
        const FinishReviewAction action =
            PlanFinishReviewStart(state, c.target, c.undecided, c.anyway, c.note_takers, c.name_needed);
        EXPECT_EQ(state.stage, c.stage) << FinishReviewStageWord(c.stage);
        EXPECT_EQ(action, c.action) << FinishReviewStageWord(c.stage);
        const bool started = c.stage == Stage::Publishing || c.stage == Stage::ExportOffer;
        // Without a target nothing remains to be awaited, so the event is due at once. When
        // publishing, it waits for the outcome.
        EXPECT_EQ(state.event_due, c.stage == Stage::ExportOffer);
        if (started) EXPECT_TRUE(state.failure_text.empty() && state.notes_published == 0);
    }
}

TEST(FinishReviewFlow, AStartWhilePublishingAskingOrSavingChangesNothingAndAWaitIsShownAgain) {
    for (const Stage busy : {Stage::Publishing, Stage::AskName}) {
        FinishReviewState state;
        state.stage = busy;
        // Five undecided shots would lead an idle review to Confirm, so an unchanged stage shows
        // that the busy check comes first.
        EXPECT_EQ(PlanFinishReviewStart(state, true, 5, false, 0, false), FinishReviewAction{});
        EXPECT_EQ(state.stage, busy);
    }
    FinishReviewState saving;
    saving.stage = Stage::ExportOffer;
    // The export offer is showing while its save still runs. From idle these same arguments would
    // start a save, and here they must not start a second one.
    saving.save_state = kFinishReviewSaving;
    EXPECT_EQ(PlanFinishReviewStart(saving, false, 0, false, 0, false), FinishReviewAction{});
    EXPECT_EQ(saving.stage, Stage::ExportOffer);

    FinishReviewState waiting;
    waiting.stage = Stage::WaitingNoteTakers;
    waiting.waiting_acknowledged = true;
    PlanFinishReviewStart(waiting, true, 0, false, 1, false);
    EXPECT_FALSE(waiting.waiting_acknowledged) << "a new request shows the dialog again";
}

TEST(FinishReviewFlow, NoteTakerWaitHidesGoesOnOrGoesBackWithResumed) {
    FinishReviewState state;
    PlanFinishReviewStart(state, true, 0, false, 2, false);
    ASSERT_EQ(state.stage, Stage::WaitingNoteTakers);
    ASSERT_TRUE(state.note_takers_told);

    // Choosing to wait only hides the dialog. The stage stays, because the note takers are still
    // being waited for.
    EXPECT_EQ(ResolveNoteTakerWait(state, kNoteTakerWait, true, false), FinishReviewAction{});
    EXPECT_TRUE(state.waiting_acknowledged);
    EXPECT_EQ(state.stage, Stage::WaitingNoteTakers);

    // Each answer is tried on its own copy of the waiting state, so no branch sees what another
    // changed.
    FinishReviewState back = state;
    const FinishReviewAction resumed = ResolveNoteTakerWait(back, kNoteTakerBackToReview, true, false);
    EXPECT_TRUE(resumed.announce_resumed);
    EXPECT_EQ(back.stage, Stage::Idle);
    EXPECT_FALSE(back.note_takers_told);

    FinishReviewState on = state;
    // The save and the announcement of the end come only now. Reaching the wait asked for nothing
    // but telling the note takers.
    EXPECT_EQ(ResolveNoteTakerWait(on, kNoteTakerGoOn, true, false), SaveAndAnnounce(true));
    EXPECT_EQ(on.stage, Stage::Publishing);
    EXPECT_FALSE(on.note_takers_told);

    // The last argument says a name is still needed, which puts the name step between the wait and
    // publishing.
    FinishReviewState named = state;
    ResolveNoteTakerWait(named, kNoteTakerGoOn, true, true);
    EXPECT_EQ(named.stage, Stage::AskName);
    EXPECT_TRUE(named.note_takers_told) << "the name step keeps them told";
    EXPECT_TRUE(CancelReviewerName(named).announce_resumed) << "cancelling the name tells them once";
    // The first cancel already took the announcement, so a repeated one must not send it again.
    EXPECT_FALSE(CancelReviewerName(named).announce_resumed);

    // An answer that arrives when nobody is waiting is ignored, even one that says to go on.
    FinishReviewState idle;
    EXPECT_EQ(ResolveNoteTakerWait(idle, kNoteTakerGoOn, true, false), FinishReviewAction{});
    EXPECT_EQ(idle.stage, Stage::Idle);
}

TEST(FinishReviewFlow, TheNameStepContinuesOnlyWithANameThatIsNotBlank) {
    FinishReviewState state;
    PlanFinishReviewStart(state, true, 0, false, 0, true);
    std::strcpy(state.reviewer_name.data(), "   ");
    EXPECT_FALSE(ReviewerNameValid(state.reviewer_name.data()));
    // A blank name asks for nothing and stays on the name step, so the reviewer can correct it.
    EXPECT_EQ(ContinueWithReviewerName(state, true), FinishReviewAction{});
    EXPECT_EQ(state.stage, Stage::AskName);
    std::strcpy(state.reviewer_name.data(), "  Ana Reviewer ");
    const FinishReviewAction action = ContinueWithReviewerName(state, true);
    EXPECT_EQ(state.stage, Stage::Publishing);
    EXPECT_TRUE(action.publish && action.save);
    // Blanks around the name are trimmed off and the one inside it is kept.
    EXPECT_EQ(action.reviewer_name, "Ana Reviewer");
    EXPECT_FALSE(ReviewerNameValid(nullptr));
}

TEST(FinishReviewFlow, PublicationOutcomesRefusalsAndCancelling) {
    FinishReviewState clean;
    clean.stage = Stage::Publishing;
    // The outcome reads as shots sent, those among them without a note, and the failures. Four
    // sent with one lacking a note gives 4 statuses and 3 notes.
    EXPECT_TRUE(FinishReviewPublishOutcome(clean, {4, 1, {}}, "").save);
    EXPECT_EQ(clean.stage, Stage::Published);
    EXPECT_EQ(clean.statuses_published, 4);
    EXPECT_EQ(clean.notes_published, 3);
    EXPECT_TRUE(clean.event_due && clean.published);

    FinishReviewState failed;
    failed.stage = Stage::Publishing;
    // The number of failed shots is the length of the failure list, one here, and the three that
    // went are told separately.
    FinishReviewPublishOutcome(failed, {3, 0, {"HTTP 500"}}, "sh010");
    EXPECT_EQ(failed.stage, Stage::Failed);
    EXPECT_EQ(failed.failure_text, "Not published: 1 shot failed (sh010: HTTP 500). The 3 others went.");
    EXPECT_FALSE(failed.event_due) << "a failed publication sends no event";
    // The save runs apart from publishing, so the full text adds how it ended to the failure text.
    failed.save_state = kFinishReviewSaved;
    EXPECT_EQ(FinishReviewOutcomeText(failed),
              "Not published: 1 shot failed (sh010: HTTP 500). The 3 others went. Everything is saved.");

    FinishReviewState two;
    two.stage = Stage::Publishing;
    // With several failures only the first reason is quoted. No shot is named because none was
    // passed, and nothing is said of others because none went.
    FinishReviewPublishOutcome(two, {0, 0, {"timeout", "gone"}}, "");
    EXPECT_EQ(two.failure_text, "Not published: 2 shots failed (timeout).");

    FinishReviewState refused;
    refused.stage = Stage::Publishing;
    // An empty reason is replaced by a general one, so the sentence never ends after its colon.
    FinishReviewPublishRefused(refused, "");
    EXPECT_EQ(refused.failure_text, "Nothing was published: the tracker refused");
    EXPECT_EQ(FinishReviewOutcomeText(refused), "Nothing was published: the tracker refused. Review not saved.");

    FinishReviewState cancelled;
    cancelled.stage = Stage::Publishing;
    FinishReviewPublishCancelled(cancelled);
    EXPECT_EQ(cancelled.stage, Stage::Failed);
    FinishReviewState idle;
    EXPECT_EQ(FinishReviewPublishOutcome(idle, {1, 0, {}}, ""), FinishReviewAction{});
    EXPECT_EQ(idle.stage, Stage::Idle) << "an outcome outside the publishing stage is dropped";
}

TEST(FinishReviewTexts, StagesDialogsAndTheReminderReadAsWritten) {
    EXPECT_EQ(PendingShotsText(1), "1 shot without a decision");
    EXPECT_EQ(PendingShotsText(3), "3 shots without a decision");
    EXPECT_EQ(PublishedText(1, 2), "Review published: 1 note, 2 statuses");
    EXPECT_EQ(PublishedText(0, 1), "Review published: 0 notes, 1 status");
    // A count of zero gives an empty text, so callers can append it without a test. The other two
    // begin with their own separator for the same reason.
    EXPECT_EQ(NotLinkedText(0, "studio"), "");
    EXPECT_EQ(NotLinkedText(2, "studio"), " \u00b7 2 shots not linked to studio were not sent");
    EXPECT_EQ(NotLinkedText(1, "studio"), " \u00b7 1 shot not linked to studio was not sent");
    EXPECT_EQ(UnpublishedReviewText(1), "This review has 1 unpublished note or status.");
    EXPECT_EQ(UnpublishedReviewText(0), "");
    EXPECT_EQ(UnvalidatedDraftsText(2), "2 dictated drafts not validated.");
    EXPECT_EQ(UnpublishedLastReviewText(0, "/r/a.qjl"), "");
    EXPECT_EQ(UnpublishedLastReviewText(1, ""), "Unpublished review: 1 note or status was not sent.");
    // The review's name ends at the first dot of the file name, so day1.final.qjl reads as day1.
    EXPECT_EQ(UnpublishedLastReviewText(4, "/r/day1.final.qjl"),
              "Unpublished review: 4 notes or statuses of day1 were not sent.");
    // Here the first dot is the first character and cutting there would leave no name, so the
    // whole file name is shown.
    EXPECT_EQ(UnpublishedLastReviewText(2, "/r/.hidden.qjl"),
              "Unpublished review: 2 notes or statuses of .hidden.qjl were not sent.");
    // A number that is no stage reads as idle instead of failing.
    EXPECT_EQ(FinishReviewStageWord(static_cast<Stage>(42)), "idle");
    EXPECT_EQ(FinishReviewStageWord(Stage::WaitingNoteTakers), "waiting_notes");
}

TEST(FinishReviewEvent, IsTakenOnceAndCarriesCountsOnlyWhenPublished) {
    FinishReviewState state;
    PlanFinishReviewStart(state, false, 0, false, 0, false);
    nlohmann::json event;
    ASSERT_TRUE(TakeReviewFinishedEvent(state, event));
    EXPECT_EQ(
        event,
        (nlohmann::json{
            {"event", "review-finished"}, {"published", false}, {"notes", 0}, {"statuses", 0}, {"not_linked", 0}}));
    // The first take used the event up. The second answers false and must leave the caller's value
    // as it was.
    nlohmann::json untouched = "kept";
    EXPECT_FALSE(TakeReviewFinishedEvent(state, untouched));
    EXPECT_EQ(untouched, "kept");

    FinishReviewState published;
    published.stage = Stage::Publishing;
    // This count is set before the outcome arrives, and the outcome must not reset it, since the
    // event reports it.
    published.not_linked = 2;
    FinishReviewPublishOutcome(published, {3, 1, {}}, "");
    ASSERT_TRUE(TakeReviewFinishedEvent(published, event));
    // Three shots went and one of them had no note, which leaves 2 notes beside 3 statuses.
    EXPECT_EQ(event["notes"], 2);
    EXPECT_EQ(event["statuses"], 3);
    EXPECT_EQ(event["not_linked"], 2);
}

}  // namespace
