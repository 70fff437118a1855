/*
 * Runs the track B file and folder dialogs off the main thread and brings their answers back to
 * it. A request claims the chooser flag, a thread shows the dialog, puts the answer in a one-place
 * mailbox, wakes the main loop and frees the flag. The main loop then takes the answer and applies
 * it to track B, so the chooser thread never touches the cache or the compare state.
 */
#include "playback/track_b/track_b_loading_chooser.h"

#include <mutex>
#include <system_error>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "playback/file_dialog_filters/media_file_filters.h"
#include "platform/x11_child_window.h"
#include "platform/thread_priority.h"
#include "playback/track_b/track_b_loading_state.h"

namespace {

constexpr const char* kChooserThread = "qj-chooser-b";

// Holds at most one answer; the mutex guards it between the chooser thread and the main thread.
struct ChoiceMailbox {
    std::mutex mutex;
    std::optional<VersionBChoice> waiting;
};

ChoiceMailbox& Mailbox() {
    // Never destroyed, so a chooser thread still running at exit can lock the mutex.
    static auto* const mailbox = new ChoiceMailbox();
    return *mailbox;
}

void PostChoice(VersionBChoice choice) {
    {
        ChoiceMailbox& mailbox = Mailbox();
        std::lock_guard<std::mutex> lock(mailbox.mutex);
        mailbox.waiting = std::move(choice);
    }
    // Woken after the lock is released, so the main loop need not wait for the mutex.
    RequestMainLoopWake(WakeReason::Other);
}

// The body of "qj-chooser-b": the dialog, then the answer for the main thread.
void RunChooser(bool folder) {
    SetCurrentThreadBackground();
    const FileDialogResult result =
        folder ? ChooseFolderDialog("Select Version B Folder") : OpenFileDialog("Select Version B", MediaFileFilters());
    VersionBChoice choice;
    choice.from_folder_chooser = folder;
    // A failed or cancelled dialog still posts a choice, with no files and no folder, so the main
    // loop sees an answer in every case.
    if (!result.ok) {
        WriteErrorLog(std::string("[VersionB] the ") + (folder ? "folder" : "file") +
                      " chooser failed: " + result.error);
    } else if (!result.path.empty()) {
        if (folder) {
            choice.folder = result.path;
        } else {
            choice.files.push_back(result.path);
        }
    }
    // Posted before the flag is cleared. The other way round, a second chooser could open and
    // answer first, and this older answer would then replace the newer one.
    PostChoice(std::move(choice));
    EndVersionBChooser();
}

void AskVersionB(const char* text, bool folder) {
    // The claim comes before the thread starts, so two quick requests cannot both open a dialog.
    if (!TryClaimVersionBChooser(text)) return;
    try {
        StartOwnedThread(kChooserThread, [folder] { RunChooser(folder); });
    } catch (const std::system_error& error) {
        WriteWarningLog(std::string("[VersionB] ") + text + ": the chooser thread could not start: " + error.what());
        // No thread will run to clear the flag, so it is cleared here; left set, it would block
        // later choosers.
        EndVersionBChooser();
    }
}

}  // namespace

bool TryClaimVersionBChooser(const std::string& text) {
    bool expected = false;
    // Test and set in one atomic step; on failure, expected receives the value found.
    if (TrackBLoading().chooser_open.compare_exchange_strong(expected, true)) return true;
    if (!expected) return false;  // another thread took it in between
    if (RaiseOwnWindowTitled("Select Version B")) {
        WriteInfoLog("[VersionB] " + text + ": a chooser is already open, brought to the front");
        return false;
    }
    WriteInfoLog("[VersionB] " + text + ": a chooser is already open");
    return false;
}

void EndVersionBChooser() { TrackBLoading().chooser_open.store(false); }

bool IsVersionBChooserOpen() { return TrackBLoading().chooser_open.load(); }

void AskVersionBFile() { AskVersionB("Load Version B", false); }

void AskVersionBFolder() { AskVersionB("Load Version B Folder", true); }

std::optional<VersionBChoice> TakeVersionBChoice() {
    ChoiceMailbox& mailbox = Mailbox();
    std::lock_guard<std::mutex> lock(mailbox.mutex);
    std::optional<VersionBChoice> choice = std::move(mailbox.waiting);
    // Moving out of an optional leaves it engaged, so without the reset the next call would return
    // an emptied choice.
    mailbox.waiting.reset();
    return choice;
}

std::optional<TrackBChoiceOutcome> ServeVersionBChoice(RAMCache& cache, AbCompareState& compare) {
    const std::optional<VersionBChoice> choice = TakeVersionBChoice();
    if (!choice) return std::nullopt;
    TrackBChoiceOutcome outcome;
    // The routes get the address of the outcome's message, so outcome has to be declared first and
    // stay in place while they run.
    const VersionBChooser::TrackBRoutes routes = TrackBRoutesFor(cache, compare, &outcome.message);
    outcome.loaded = choice->from_folder_chooser ? ApplyChosenFolderToTrackB(choice->folder, true, routes)
                                                 : ApplyChosenFilesToTrackB(choice->files, routes);
    // A folder's refused file is told by the "No Media Found" notice.
    if (outcome.loaded || choice->from_folder_chooser) outcome.message.clear();
    return outcome;
}
