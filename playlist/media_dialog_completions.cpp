/*
 * Builds the request for each playlist dialog and carries out what follows from the chosen paths.
 * Media and playlist choices are first split into accepted and refused paths; refused ones are
 * logged and named in one notice, accepted ones go on to the hooks, the pending drop or a waiting
 * question. Folder, import, save and export completions use the first path only, and an empty one
 * ends them without a notice. No state is kept here: whatever must outlast a call lives in the
 * caller's OpenMediaQuestion or PendingDropLists.
 */
#include "playlist/media_dialog_completions.h"

#include "playlist/add_media_rows_find.h"

#include <filesystem>
#include <system_error>

#include "foundation/debug_log.h"
#include "media/kinds/media_kinds.h"
#include "playlist/drop_sorting.h"

namespace {

constexpr const char* kPlaylistExtension = ".qjl";

// The error_code overload makes a failed lookup, such as a missing file or a denied folder, answer
// false instead of throwing.
bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// Without the hook the playlist counts as empty, so OpenChosenMediaDone replaces it without asking
// and ReplacePlaylistWithMedia loads no row.
bool PlaylistIsEmpty(const MediaDialogHooks& hooks) { return !hooks.playlist_empty || hooks.playlist_empty(); }

void ShowNotice(const std::string& text, const MediaDialogHooks& hooks) {
    if (!text.empty() && hooks.show_notice) hooks.show_notice(text);
}

// Logs and shows the refused paths of one dialog.
void ReportRefused(const ChosenPaths& refused, const std::string& wanted_kinds, const MediaDialogHooks& hooks) {
    // The log gets full paths because the notice shows file names only. With nothing refused the
    // notice text is empty and ShowNotice drops it, so callers need no check of their own.
    for (const std::string& path : refused) WriteWarningLog("[Dialog] chosen path not opened: " + path);
    ShowNotice(RefusedChoiceNotice(refused, wanted_kinds), hooks);
}

void AddRecentAndRow(const std::string& path, const MediaDialogHooks& hooks) {
    if (hooks.add_recent_media) hooks.add_recent_media(path);
    if (hooks.add_media) hooks.add_media(path);
}

// An empty list and an empty first entry look the same to the callers, which treat both as nothing
// chosen.
std::string FirstPath(const ChosenPaths& paths) { return paths.empty() ? std::string() : paths.front(); }

}  // namespace

// ---- What each dialog asks for ----------------------------------------------

std::vector<FileDialogFilter> MainMenuMediaFileFilters() {
    return {{"Media Files", DialogPatternsWithRole(kMenuOpenMedia)}, {"All Files", "*"}};
}

namespace {

// Leaves `multiple` to MediaDialogRequest. The switch has no default, so a compiler can warn when
// a new dialog lacks a case; a value outside the enum gets a default request.
DialogRequest MediaDialogRequestOf(MediaDialog dialog) {
    const std::vector<FileDialogFilter> playlist_files = {{"Dovrane Playlist", "*.qjl"}};
    switch (dialog) {
        case MediaDialog::SelectMedia: return {DialogKind::OpenFile, "Select media", MediaFileFilters()};
        case MediaDialog::OpenFileOrSequence:
            return {DialogKind::OpenFile, "Open File or Sequence", MediaFileFilters()};
        case MediaDialog::MainOpenFile:
            return {DialogKind::OpenFile, "Open File or Sequence", MainMenuMediaFileFilters()};
        case MediaDialog::SelectFolderToAdd: return {DialogKind::ChooseFolder, "Select Folder to Add", {}};
        case MediaDialog::OpenFolder: return {DialogKind::ChooseFolder, "Open Folder", {}};
        case MediaDialog::ImportPlaylist:
            return {DialogKind::OpenFile,
                    "Import Playlist",
                    {{"Playlists", "*.qjl *.otio *.csv *.json *.edl"}, {"All Files", "*"}}};
        case MediaDialog::SavePlaylistAs: return {DialogKind::SaveFile, "Save Playlist As", playlist_files};
        case MediaDialog::SavePlaylist: return {DialogKind::SaveFile, "Save Playlist", playlist_files};
        case MediaDialog::ExportWithImages: return {DialogKind::ChooseFolder, "Export Playlist with Images", {}};
    }
    return {};
}

}  // namespace

// Must agree with the completions: the media ones go through the whole list, while folder, import,
// save and export would silently ignore all paths after the first.
bool MediaDialogPicksMany(MediaDialog dialog) {
    return dialog == MediaDialog::SelectMedia || dialog == MediaDialog::OpenFileOrSequence ||
           dialog == MediaDialog::MainOpenFile;
}

DialogRequest MediaDialogRequest(MediaDialog dialog) {
    DialogRequest request = MediaDialogRequestOf(dialog);
    request.multiple = MediaDialogPicksMany(dialog);
    return request;
}

std::string WithPlaylistExtension(const std::string& path) {
    // Another extension is kept, not replaced: "cut.json" becomes "cut.json.qjl".
    if (path.size() < 4 || path.find(kPlaylistExtension) == std::string::npos) return path + kPlaylistExtension;
    return path;
}

// ---- Which chosen paths are taken --------------------------------------------

ChosenPathSplit SplitChosenMedia(const ChosenPaths& paths, const MediaDialogHooks& hooks) {
    ChosenPathSplit split;
    for (const std::string& path : paths) {
        // Empty paths land in neither list, so they are not counted or named in the notice.
        if (path.empty()) continue;
        // The disk is checked first, so the hook is asked only about existing regular files.
        const bool media = IsRegularFile(path) && (!hooks.is_supported_media || hooks.is_supported_media(path));
        (media ? split.accepted : split.refused).push_back(path);
    }
    return split;
}

ChosenPathSplit SplitChosenPlaylists(const ChosenPaths& paths) {
    ChosenPathSplit split;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // Uses the same classification as files dropped on the window, so import and drop agree on
        // what a playlist is.
        const bool playlist = IsRegularFile(path) && ClassifyDroppedFile(path) == DroppedFileKind::Playlist;
        (playlist ? split.accepted : split.refused).push_back(path);
    }
    return split;
}

// Two refused paths "/a/x.txt" and "/a/y.txt" give a text that starts with "2 chosen item(s)" and
// ends with "x.txt, y.txt".
std::string RefusedChoiceNotice(const ChosenPaths& refused, const std::string& wanted_kinds) {
    if (refused.empty()) return {};
    std::string names;
    for (const std::string& path : refused)
        names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    return std::to_string(refused.size()) +
           " chosen item(s) not opened: they no longer exist, cannot be read, or are not " + wanted_kinds + ": " +
           names;
}

// ---- Completions ---------------------------------------------------------------

void AddChosenMediaDone(const ChosenPaths& paths, const MediaDialogHooks& hooks) {
    const ChosenPathSplit split = SplitChosenMedia(paths, hooks);
    for (const std::string& path : split.accepted) AddRecentAndRow(path, hooks);
    ReportRefused(split.refused, "movies or pictures", hooks);
}

void OpenAndPlayDone(const ChosenPaths& paths, const MediaDialogHooks& hooks) {
    const ChosenPathSplit split = SplitChosenMedia(paths, hooks);
    ReportRefused(split.refused, "movies or pictures", hooks);
    if (split.accepted.empty()) return;
    // Loading comes before start_playing, which plays from the loaded row's frame.
    OpenPickedMedia(split.accepted, hooks.load_row);
    if (hooks.start_playing) hooks.start_playing();
}

void ReplacePlaylistWithMedia(const ChosenPaths& accepted, const MediaDialogHooks& hooks) {
    // Clearing must come first, or it would remove the rows added below.
    if (hooks.clear_playlist) hooks.clear_playlist();
    for (const std::string& path : accepted) AddRecentAndRow(path, hooks);
    // Asked again after adding, because add_media may not have produced a row; row 0 is loaded
    // only if one exists.
    if (!PlaylistIsEmpty(hooks) && hooks.load_row) hooks.load_row(0);
}

void OpenChosenMediaDone(const ChosenPaths& paths, OpenMediaQuestion& question, const MediaDialogHooks& hooks) {
    const ChosenPathSplit split = SplitChosenMedia(paths, hooks);
    ReportRefused(split.refused, "movies or pictures", hooks);
    // Clearing the playlist to open nothing would only lose it.
    if (split.accepted.empty()) return;
    // The question is put only when there are rows and the hook reports work on them. Without that
    // hook the playlist is replaced at once.
    const bool work_at_risk = !PlaylistIsEmpty(hooks) && hooks.rows_hold_review_work && hooks.rows_hold_review_work();
    if (!work_at_risk) {
        ReplacePlaylistWithMedia(split.accepted, hooks);
        return;
    }
    // Replaces the paths of an earlier question that is still unanswered. They wait here until
    // CarryOutOpenMediaAnswer takes them.
    question.paths = split.accepted;
    question.open_request = true;
}

void CarryOutOpenMediaAnswer(OpenMediaAnswer answer, OpenMediaQuestion& question, const MediaDialogHooks& hooks) {
    // None means no answer yet, so the question and its paths stay as they are.
    if (answer == OpenMediaAnswer::None) return;
    // The question is reset before any hook runs, so a question raised during the replacing is not
    // wiped afterwards. Cancel takes the same way and just drops the paths.
    ChosenPaths paths = std::move(question.paths);
    question.paths.clear();
    question.open_request = false;
    if (answer == OpenMediaAnswer::ClearAndOpen) ReplacePlaylistWithMedia(paths, hooks);
}

void QueueChosenMediaDone(const ChosenPaths& paths, PendingDropLists& pending, const MediaDialogHooks& hooks) {
    const ChosenPathSplit split = SplitChosenMedia(paths, hooks);
    ReportRefused(split.refused, "movies or pictures", hooks);
    if (split.accepted.empty()) return;
    // Taken now, before the main loop places the files, since the playlist may no longer be empty
    // by then.
    pending.playlist_was_empty = PlaylistIsEmpty(hooks);
    // Appended, so media already waiting are kept; the mode set below then applies to the whole
    // batch.
    pending.media_paths.insert(pending.media_paths.end(), split.accepted.begin(), split.accepted.end());
    pending.mode = DropMode::Default;
    pending.pending = true;
}

void AddChosenFolderDone(const ChosenPaths& paths, const MediaDialogHooks& hooks) {
    const std::string folder = FirstPath(paths);
    if (!folder.empty() && hooks.drop_folder) hooks.drop_folder(folder);
}

void ImportPlaylistDone(const ChosenPaths& paths, PendingDropLists& pending, const MediaDialogHooks& hooks) {
    const std::string first = FirstPath(paths);
    if (first.empty()) return;
    const ChosenPathSplit split = SplitChosenPlaylists({first});
    ReportRefused(split.refused, "playlists", hooks);
    if (split.accepted.empty()) return;
    // Remembered as soon as the file passes the check, before the import itself has run.
    if (hooks.add_recent_playlist) hooks.add_recent_playlist(first);
    pending.playlist_paths.push_back(first);
    pending.pending = true;
    pending.playlist_was_empty = PlaylistIsEmpty(hooks);
}

bool SaveChosenPlaylist(const ChosenPaths& paths, const MediaDialogHooks& hooks) {
    const std::string first = FirstPath(paths);
    if (first.empty()) return false;
    const std::string path = WithPlaylistExtension(first);
    // A missing save hook counts as a failed save, so the user still gets the notice.
    const bool saved = hooks.save_playlist && hooks.save_playlist(path);
    if (!saved) {
        ShowNotice("The playlist could not be saved to " + path + ". Choose another file or folder and save again.",
                   hooks);
        return false;
    }
    // Uses the path with its extension, which is the file actually written, and only after the
    // save succeeded.
    if (hooks.add_recent_playlist) hooks.add_recent_playlist(path);
    return true;
}

// The result can be dropped because SaveChosenPlaylist has already shown any failure.
void SavePlaylistAsDone(const ChosenPaths& paths, const MediaDialogHooks& hooks) { SaveChosenPlaylist(paths, hooks); }

namespace {

void ReportSaved(bool saved, const SavePlaylistCallbacks& callbacks) {
    // on_saved runs before on_result, so a caller that sets both sees the success step done before
    // the outcome arrives.
    if (saved && callbacks.on_saved) callbacks.on_saved();
    if (callbacks.on_result) callbacks.on_result(saved);
}

}  // namespace

void SavePlaylistDone(const ChosenPaths& paths, const SavePlaylistCallbacks& callbacks, const MediaDialogHooks& hooks) {
    // With no path chosen on_result still gets false, so a caller waiting for the outcome is not
    // left hanging.
    ReportSaved(SaveChosenPlaylist(paths, hooks), callbacks);
}

bool TrySaveWithoutAsking(bool always_choose, const SavePlaylistCallbacks& callbacks, const MediaDialogHooks& hooks) {
    const std::string current = hooks.current_playlist_file ? hooks.current_playlist_file() : std::string();
    // No callback has run at this point; the caller must open the dialog, and SavePlaylistDone
    // then reports the outcome.
    if (always_choose || current.empty()) return false;
    const bool saved = hooks.save_playlist && hooks.save_playlist(current);
    if (!saved)
        ShowNotice("The playlist could not be saved to " + current + ". Use Save Playlist As to choose another file.",
                   hooks);
    ReportSaved(saved, callbacks);
    // True means handled, not saved: a failed save also ends here, with its notice shown and
    // on_result given false.
    return true;
}

void ExportWithImagesReport(const std::string& folder, int32_t missing, const MediaDialogHooks& hooks) {
    if (!hooks.post_notes_status) return;
    // A negative count is treated like zero, as a complete export.
    if (missing <= 0) {
        hooks.post_notes_status("Playlist exported with its images to " + folder, 0);
    } else {
        hooks.post_notes_status("Playlist exported; " + std::to_string(missing) + " note image(s) missing (not found)",
                                1);
    }
}

void ExportWithImagesDone(const ChosenPaths& paths, const MediaDialogHooks& hooks) {
    const std::string folder = FirstPath(paths);
    if (folder.empty() || !hooks.export_with_images) return;
    // The callback holds its own copies of the folder and the hooks, so it stays valid even if the
    // export reports after this function has returned. Capturing by reference would leave `folder`
    // dangling then.
    hooks.export_with_images(folder,
                             [folder, hooks](int32_t missing) { ExportWithImagesReport(folder, missing, hooks); });
}
