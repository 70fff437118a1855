#pragma once
// The playlist side's native file dialogs: their bodies (run on the dialog
// thread, touching nothing but the dialog), the starters that pair a body
// with its completion, and the question "Open File or Sequence..." asks
// before it clears rows holding review work.
#include <cstdint>
#include <functional>
#include <string>

#include "playback/panels/session_ui_rect.h"
#include "playlist/media_dialog_completions.h"
#include "ui/shell/dialog_service.h"

// Starts one dialog (StartDialogOffRenderThread's form): false when another
// dialog is open, and then the completion never runs.
using MediaDialogStarter = std::function<bool(const std::string& title, DialogWork body, DialogCompletion completion)>;

// What the starters need of the player. The two records pointed at must live
// as long as the process (the completion runs frames later); a null one makes
// its completions do nothing.
struct MediaDialogContext {
    MediaDialogHooks hooks;
    PendingDropLists* pending_drop = nullptr;    // the process's pending drop
    OpenMediaQuestion* open_question = nullptr;  // the add menu's open question
    MediaDialogStarter start;                    // empty: StartDialogOffRenderThread
};

// ---- Bodies: the chosen paths (open kinds) or one path (save and folder
// kinds), none when cancelled ----------------------------------------------------
DialogWork MediaDialogBody(MediaDialog dialog);

// ---- Starters: true when the dialog opened -------------------------------------

// The add menu and row menu: 1 "Open File or Sequence...", 2 "Add Media..."
// (and "Add Videos / Image Sequences..."), 3 "Add Folder..."; any other kind
// does nothing.
bool StartPlaylistFileDialog(const MediaDialogContext& context, int32_t kind);
bool StartOpenFileDialog(const MediaDialogContext& context);
bool StartAddMediaDialog(const MediaDialogContext& context);
bool StartAddFolderDialog(const MediaDialogContext& context);
// The panel's "Open & Play" ("Select media"): the first chosen file is loaded.
bool StartOpenAndPlayDialog(const MediaDialogContext& context);
// The File menu's "Open File or Sequence..." (and its command) and "Open Folder...".
bool StartMainOpenFileDialog(const MediaDialogContext& context);
bool StartMainOpenFolderDialog(const MediaDialogContext& context);
// "Import Shot List...".
bool ImportShotListDialog(const MediaDialogContext& context);
bool SavePlaylistAsDialog(const MediaDialogContext& context);
// Saves at once to the current playlist file unless `always_choose` or there
// is none; otherwise asks for a file ("Save Playlist"), and reports false to
// `on_result` when that dialog cannot open.
void SavePlaylistNowOrChoose(const MediaDialogContext& context, std::function<void()> on_saved, bool always_choose,
                             std::function<void(bool saved)> on_result);
// The File menu's "Export Playlist with Images..." (enabled when there are rows).
bool ExportPlaylistWithImagesDialog(const MediaDialogContext& context);

// ---- The question before "Open File or Sequence..." clears review work -----------

struct OpenMediaQuestionModel {
    bool open_request = false;  // the question must open this frame
    float scale = 1.0f;         // interface scale
};

struct OpenMediaQuestionOutput {
    bool opened = false;  // the popup was opened this frame (the request is taken)
    bool drawn = false;   // the popup is showing this frame
    OpenMediaAnswer answer = OpenMediaAnswer::None;
    SessionUiRect clear_button;
    SessionUiRect cancel_button;
};

OpenMediaQuestionOutput DrawOpenMediaQuestion(const OpenMediaQuestionModel& model);
// Every frame: draws the context's question and carries out the answer.
OpenMediaQuestionOutput RunOpenMediaQuestion(const MediaDialogContext& context, float scale);
