#pragma once
// The track-B file and folder choosers ("Load Version B", "Load Version B
// Folder"). A chooser runs on its own detached thread "qj-chooser-b", since
// the dialog blocks until the user answers; at most one is open at a time,
// across both kinds. The thread touches nothing of track B: it leaves the
// answer for the main thread, wakes the main loop, and the main loop hands
// the answer to the track-B routes (ServeVersionBChoice).
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "playback/track_b/track_b_routes.h"

class RAMCache;
struct AbCompareState;

// The file chooser's types, in order: "Media Files" and "All Files".

// Takes the process-wide chooser flag when it is free and gives true.
// Otherwise gives false: the open picker (zenity's window, a child of this
// process) is brought to the front and "[VersionB] " + text + ": a chooser
// is already open, brought to the front" logged, or without its window
// "...: a chooser is already open".
bool TryClaimVersionBChooser(const std::string& text);
// Clears the chooser flag.
void EndVersionBChooser();
bool IsVersionBChooserOpen();

// Open the file or the folder chooser on "qj-chooser-b" unless one is open.
void AskVersionBFile();
void AskVersionBFolder();

// A chooser's answer, waiting for the main thread. Cancelled or failed
// choosers leave no file and no folder.
struct VersionBChoice {
    bool from_folder_chooser = false;
    std::vector<std::string> files;  // the file chooser's file
    std::string folder;              // the folder chooser's folder
};

// Takes the waiting answer (a newer one replaces an unread one).
std::optional<VersionBChoice> TakeVersionBChoice();

// What became of one answer.
struct TrackBChoiceOutcome {
    bool loaded = false;
    std::string message;  // why a chosen file could not be put on B; "" otherwise
};

// The main loop's step: hands a waiting answer to the player's routes for
// `cache` and `compare`; nothing when none waits. The folder chooser allows
// `.kvbx` files.
std::optional<TrackBChoiceOutcome> ServeVersionBChoice(RAMCache& cache, AbCompareState& compare);
