#pragma once
// Finish Review as a small state machine: the stages a review's end goes
// through (confirm undecided shots, wait for note-takers, ask the reviewer's
// name, publish, export offer), the actions each step asks of the player,
// the texts the stages show and the review-finished event. Pure: the main
// loop owns the one state and carries out the actions.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum class FinishReviewStage : int32_t {
    Idle = 0,
    Confirm = 1,
    Publishing = 2,
    Published = 3,
    Failed = 4,
    ExportOffer = 5,
    WaitingNoteTakers = 6,
    AskName = 7,
};

// Save states: nothing saved (or the save failed or was cancelled), under way, saved.
inline constexpr int32_t kFinishReviewNotSaved = 0;
inline constexpr int32_t kFinishReviewSaving = 1;
inline constexpr int32_t kFinishReviewSaved = 2;

struct FinishReviewState {
    FinishReviewStage stage = FinishReviewStage::Idle;
    int32_t notes_published = 0;
    int32_t statuses_published = 0;
    std::string failure_text;
    int32_t save_state = kFinishReviewNotSaved;
    bool waiting_acknowledged = false;  // "Wait" keeps the dialog hidden while the stage waits
    int32_t not_linked = 0;             // rows the connected site cannot match
    std::string site_name;
    std::array<char, 128> reviewer_name{};  // edited in the ask-name step
    bool note_takers_told = false;
    bool event_due = false;
    bool published = false;  // what the due event reports
};

// What one step asks the player to do.
struct FinishReviewAction {
    bool save = false;
    bool publish = false;
    int32_t export_format = -1;  // -1 none, else a NotesFileFormat (0 PDF, 1 CSV, 2 HTML)
    bool close_player = false;
    bool tell_note_takers = false;
    bool announce_ending = false;
    bool announce_resumed = false;
    std::string reviewer_name;
    bool operator==(const FinishReviewAction&) const = default;
};

// The tracker's per-row outcome of a publication, summarised.
struct FinishPublishResults {
    int32_t published = 0;                    // rows that went
    int32_t status_only = 0;                  // of them, rows that carried only a decision
    std::vector<std::string> failure_errors;  // one per failed row, in row order
};

// The choices of the note-takers' wait.
inline constexpr int32_t kNoteTakerWait = 0;
inline constexpr int32_t kNoteTakerGoOn = 1;
inline constexpr int32_t kNoteTakerBackToReview = 2;

FinishReviewAction PlanFinishReviewStart(FinishReviewState& state, bool publish_target, int32_t undecided_shots,
                                         bool anyway, int32_t note_takers_present, bool name_needed);
FinishReviewAction ResolveNoteTakerWait(FinishReviewState& state, int32_t choice, bool publish_target,
                                        bool name_needed);
// The ask-name step's "Continue" (with a name that is not empty once
// trimmed) and "Cancel".
FinishReviewAction ContinueWithReviewerName(FinishReviewState& state, bool publish_target);
FinishReviewAction CancelReviewerName(FinishReviewState& state);
void FinishReviewPublishRefused(FinishReviewState& state, const std::string& error);
FinishReviewAction FinishReviewPublishOutcome(FinishReviewState& state, const FinishPublishResults& results,
                                              const std::string& first_failed_shot);
// Escape while publishing: the tracker's job is cancelled and the stage fails.
void FinishReviewPublishCancelled(FinishReviewState& state);

// The texts of the stages.
std::string PendingShotsText(int32_t shots);
std::string PublishedText(int32_t notes, int32_t statuses);
std::string NotLinkedText(int32_t not_linked, const std::string& site_name);
std::string FinishReviewOutcomeText(const FinishReviewState& state);
bool ReviewerNameValid(const char* buffer);
std::string TrimmedReviewerName(const char* buffer);
// "idle", "confirm", ...; any other value reports "idle".
std::string FinishReviewStageWord(FinishReviewStage stage);
// "Unpublished review: <n> notes or statuses of <name> were not sent."; the
// playlist's file name is cut at its first dot (a leading dot kept).
std::string UnpublishedLastReviewText(int32_t count, const std::string& playlist_path);
// The close question's lines: rows still to publish, dictated drafts.
std::string UnpublishedReviewText(int32_t rows);
std::string UnvalidatedDraftsText(int32_t drafts);

// When the event is due: clears the flag and fills the review-finished event.
bool TakeReviewFinishedEvent(FinishReviewState& state, nlohmann::json& event);
