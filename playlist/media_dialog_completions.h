#pragma once
// The playlist side of the native file dialogs: what each dialog asks for
// (title, kind, filters) and what becomes of the paths it gives back. The
// completions run on the main thread once the dialog thread has finished, so
// they may change the playlist, the pending drop and the recent lists; they
// reach every service above the playlist through hooks, each of which may be
// empty (skipped; a question hook answers no or empty).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "playback/file_dialog_filters/media_file_filters.h"  // the add menu's and the panel's filter
#include "platform/dialogs/dialog_runner.h"
#include "playlist/pending_drop.h"

using ChosenPaths = std::vector<std::string>;

// ---- What each dialog asks for ----------------------------------------------

enum class MediaDialog : int32_t {
    SelectMedia,         // "Add File/Seq...", "Add Media...", "Open & Play"
    OpenFileOrSequence,  // the add menu's "Open File or Sequence..."
    MainOpenFile,        // the File menu's "Open File or Sequence..."
    SelectFolderToAdd,
    OpenFolder,
    ImportPlaylist,
    SavePlaylistAs,
    SavePlaylist,
    ExportWithImages,
};

// The dialog's request: its title (also the title it is started under),
// kind and filters in the order offered.
DialogRequest MediaDialogRequest(MediaDialog dialog);
// Whether the dialog should let the person pick several files at once.
bool MediaDialogPicksMany(MediaDialog dialog);

std::vector<FileDialogFilter> MainMenuMediaFileFilters();  // the File menu

// A saved playlist's path: ".qjl" is appended unless the path holds ".qjl"
// somewhere (case-sensitive) and is at least 4 characters long, so
// "cut.qjl.old" keeps its name and "review.QJL" becomes "review.QJL.qjl".
std::string WithPlaylistExtension(const std::string& path);

// ---- Services the completions call --------------------------------------------

struct MediaDialogHooks {
    std::function<bool()> playlist_empty;  // PlaylistManager::empty
    // True when a row holds notes, drawings or a decision that clearing would lose.
    std::function<bool()> rows_hold_review_work;
    // The drop's own test of a media file (IsSupportedMediaFile); without it
    // every regular file counts as media.
    std::function<bool(const std::string& path)> is_supported_media;
    std::function<void(const std::string& path)> add_recent_media;     // AddRecentMedia
    std::function<void(const std::string& path)> add_recent_playlist;  // AddRecentPlaylist
    std::function<void(const std::string& path)> add_media;            // AddMediaToPlaylist
    std::function<void()> clear_playlist;                              // ClearPlaylistAndCaches
    std::function<void(int32_t row)> load_row;                         // the player's load-row callback
    std::function<void()> start_playing;                               // forward, from the loaded row's frame
    // HandleWindowDrop with no window and the one folder: the Import Directory
    // list or "No Media Found".
    std::function<void(const std::string& folder)> drop_folder;
    std::function<std::string()> current_playlist_file;          // CurrentPlaylistFile
    std::function<bool(const std::string& path)> save_playlist;  // PlaylistManager::SaveToFile
    // ExportPlaylistWithImagesTo; it calls `report` with the number of note
    // images it could not find.
    std::function<void(const std::string& folder, const std::function<void(int32_t missing)>& report)>
        export_with_images;
    std::function<void(const std::string& text, int32_t level)> post_notes_status;  // 0 plain, 1 warning
    // A short notice for the user (paths not opened, a save that failed).
    std::function<void(const std::string& text)> show_notice;
};

// ---- Which chosen paths are taken --------------------------------------------

struct ChosenPathSplit {
    ChosenPaths accepted;  // in the order chosen
    ChosenPaths refused;   // gone, not a regular file, or not of the wanted kind
};

// Media: regular files that the supported-media test takes.
ChosenPathSplit SplitChosenMedia(const ChosenPaths& paths, const MediaDialogHooks& hooks);
// Playlist documents: regular files whose extension is a playlist kind.
ChosenPathSplit SplitChosenPlaylists(const ChosenPaths& paths);
// The notice naming refused paths by file name; empty when none were refused.
std::string RefusedChoiceNotice(const ChosenPaths& refused, const std::string& wanted_kinds);

// ---- Completions ---------------------------------------------------------------

// Each accepted file is remembered as recent media and added as a row.
void AddChosenMediaDone(const ChosenPaths& paths, const MediaDialogHooks& hooks);
// "Open & Play": the first openable file is found among the rows or added,
// then loaded (OpenPickedMedia); the files that cannot be opened are named.
void OpenAndPlayDone(const ChosenPaths& paths, const MediaDialogHooks& hooks);

// The add menu's "Open File or Sequence..." replaces the playlist. When its
// rows hold review work the replacing waits for the person's answer.
struct OpenMediaQuestion {
    ChosenPaths paths;          // the accepted files waiting for the answer
    bool open_request = false;  // the question must open
};
// Clears the playlist, adds the files (each remembered as recent media) and
// loads row 0 when the playlist then has rows.
void ReplacePlaylistWithMedia(const ChosenPaths& accepted, const MediaDialogHooks& hooks);
// Nothing is cleared when no chosen file can be opened.
void OpenChosenMediaDone(const ChosenPaths& paths, OpenMediaQuestion& question, const MediaDialogHooks& hooks);
enum class OpenMediaAnswer : int32_t { None, ClearAndOpen, Cancel };
void CarryOutOpenMediaAnswer(OpenMediaAnswer answer, OpenMediaQuestion& question, const MediaDialogHooks& hooks);

// The File menu's "Open File or Sequence...": the accepted files wait as a
// drop of the default mode, which the main loop places.
void QueueChosenMediaDone(const ChosenPaths& paths, PendingDropLists& pending, const MediaDialogHooks& hooks);
// The first path, when not empty, is handled as a folder dropped on the window.
void AddChosenFolderDone(const ChosenPaths& paths, const MediaDialogHooks& hooks);
// The first path, when it is a playlist document, is remembered and waits as
// a dropped playlist.
void ImportPlaylistDone(const ChosenPaths& paths, PendingDropLists& pending, const MediaDialogHooks& hooks);

// Saves to the first path (with the playlist extension); it becomes a recent
// playlist once the save succeeded. Answers whether it was saved.
bool SaveChosenPlaylist(const ChosenPaths& paths, const MediaDialogHooks& hooks);
void SavePlaylistAsDone(const ChosenPaths& paths, const MediaDialogHooks& hooks);

// The two callbacks of a save that may ask for a file; each may be empty.
struct SavePlaylistCallbacks {
    std::function<void()> on_saved;             // only after a successful save
    std::function<void(bool saved)> on_result;  // always, with the outcome
};
void SavePlaylistDone(const ChosenPaths& paths, const SavePlaylistCallbacks& callbacks, const MediaDialogHooks& hooks);
// Saves at once to the current playlist file when there is one and
// `always_choose` is false, calling the callbacks, and answers true; answers
// false (nothing done) when a file must be chosen.
bool TrySaveWithoutAsking(bool always_choose, const SavePlaylistCallbacks& callbacks, const MediaDialogHooks& hooks);

// Posts how an export with note images went.
void ExportWithImagesReport(const std::string& folder, int32_t missing, const MediaDialogHooks& hooks);
void ExportWithImagesDone(const ChosenPaths& paths, const MediaDialogHooks& hooks);
