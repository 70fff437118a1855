#pragma once
// The close path's notes question: a close asked while notes or drawings
// changed since the playlist was last clean is cancelled and "Save your notes
// before closing?" opens; "Save" closes only once the playlist file is
// written, "Don't Save" closes at once, "Cancel" keeps the player running.
#include <string>

struct GLFWwindow;
struct MainLoopState;
struct MediaDialogContext;

// Whether closing now would lose notes or drawings changed since the
// playlist was last clean (never with a review folder, `review_dir`, which is
// published at close).
bool CloseWouldLoseNotes(const std::string& review_dir);
// Cancels the window's close, restores it when minimised and asks the question.
void KeepWindowForUnsavedNotes(GLFWwindow* window);

// Per-frame upkeep with the window-system time: retakes the playlist's notes
// fingerprint, the clean baseline the close path compares against, at most
// once a second while the playlist's change counter moves.
void TickPlaylistFingerprint(double time);

// Interface frame: draws the question and carries out its answer.
void RunSaveNotesPrompt(MainLoopState& state, const MediaDialogContext& dialogs);
