#pragma once
// Finish Review in the running player: the one state, its start from the
// menu, the banner and the notes views, the actions carried out on the
// playlist, the tracker and the notes files, the per-frame tick with the
// close question and the start-up reminder, and the automation report.
// Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

class IpcServer;
struct GLFWwindow;
struct MainLoopState;
struct MediaDialogContext;
struct SessionState;
struct StartupFacts;

// What Finish Review reaches of the player: the playhead and scale, the
// session's note-takers, the window it closes, whether the player runs for
// a review folder, and the automation server its "review finished" event
// goes out on.
struct FinishReviewPlayer {
    MainLoopState& state;
    SessionState& session;
    GLFWwindow* window;
    const StartupFacts& facts;
    IpcServer& ipc;
};

// Joins Finish Review to the player and to the media panel's file dialogs,
// through which it saves the playlist; all must outlive the player's run.
void ConnectFinishReview(const FinishReviewPlayer& player, MediaDialogContext& dialogs);

// The close guard: a close asked while rows are unpublished (or drafts
// unvalidated) is cancelled for the question, unless these very counts were
// accepted before. True when the close is held.
bool HoldCloseForUnpublishedWork(GLFWwindow* window, bool forced);

// Rows whose decision is Pending, counted under the playlist's row mutex.
int32_t PendingShotCount();
// Starts (or brings back) Finish Review; `undecided_shots` the Pending rows
// the caller counted (PendingShotCount).
void StartFinishReview(int32_t undecided_shots);
// Once per interface frame, after the tracker window is drawn.
void TickFinishReview();

// The banner "Every shot has a decision." for the Essential transport panel:
// drawn above `bottom`, centred between `left` and `right`, while
// notifications are on, every shot has a decision, Finish Review is idle
// and the user did not dismiss it since that last became true. Its button
// starts Finish Review.
void ShowFinishReviewBanner(float left, float right, float bottom, float scale);

// The "Finish Review..." menu item's rectangle as the menu bar drew it.
void RecordFinishReviewMenuItem(const std::map<std::string, ItemRect>& drawn);

// The "finish_review" member of the "status" reply's "ui_level_ui".
nlohmann::json FinishReviewStateJson();
