#include "ui/media_panel/media_dialogs.h"

#include <utility>

#include <imgui.h>

#include "ui/shell/dialog_works.h"
#include "ui/shell/waiting_box.h"
#include "ui/theme_palette.h"

namespace {

constexpr const char* kOpenMediaQuestion = "Replace Playlist?";

bool StartMediaDialog(const MediaDialogContext& context, MediaDialog dialog, DialogCompletion completion) {
    const std::string title = MediaDialogRequest(dialog).title;
    DialogWork body = MediaDialogBody(dialog);
    if (context.start) return context.start(title, std::move(body), std::move(completion));
    return StartDialogOffRenderThread(title, std::move(body), std::move(completion));
}

float DialogScaled(float length, float scale) { return length * (scale > 0.0f ? scale : 1.0f); }

SessionUiRect DialogItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return DrawnUiRect(min.x, min.y, max.x, max.y);
}

}  // namespace

// ---- Bodies ----------------------------------------------------------------------

// Single and multiple picks share the runner's open-file dialog, which gives
// back every path it was handed; empty entries are dropped.
DialogWork MediaDialogBody(MediaDialog dialog) { return MakeDialogWork(MediaDialogRequest(dialog)); }

// ---- Starters ----------------------------------------------------------------------

bool StartPlaylistFileDialog(const MediaDialogContext& context, int32_t kind) {
    switch (kind) {
        case 1: return StartOpenFileDialog(context);
        case 2: return StartAddMediaDialog(context);
        case 3: return StartAddFolderDialog(context);
        default: return false;
    }
}

bool StartOpenFileDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::OpenFileOrSequence,
                            [hooks = context.hooks, question = context.open_question](const DialogPaths& paths) {
                                if (question != nullptr) OpenChosenMediaDone(paths, *question, hooks);
                            });
}

bool StartAddMediaDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::SelectMedia,
                            [hooks = context.hooks](const DialogPaths& paths) { AddChosenMediaDone(paths, hooks); });
}

bool StartOpenAndPlayDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::SelectMedia,
                            [hooks = context.hooks](const DialogPaths& paths) { OpenAndPlayDone(paths, hooks); });
}

bool StartAddFolderDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::SelectFolderToAdd,
                            [hooks = context.hooks](const DialogPaths& paths) { AddChosenFolderDone(paths, hooks); });
}

bool StartMainOpenFileDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::MainOpenFile,
                            [hooks = context.hooks, pending = context.pending_drop](const DialogPaths& paths) {
                                if (pending != nullptr) QueueChosenMediaDone(paths, *pending, hooks);
                            });
}

bool StartMainOpenFolderDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::OpenFolder,
                            [hooks = context.hooks](const DialogPaths& paths) { AddChosenFolderDone(paths, hooks); });
}

bool ImportShotListDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::ImportPlaylist,
                            [hooks = context.hooks, pending = context.pending_drop](const DialogPaths& paths) {
                                if (pending != nullptr) ImportPlaylistDone(paths, *pending, hooks);
                            });
}

bool SavePlaylistAsDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::SavePlaylistAs,
                            [hooks = context.hooks](const DialogPaths& paths) { SavePlaylistAsDone(paths, hooks); });
}

void SavePlaylistNowOrChoose(const MediaDialogContext& context, std::function<void()> on_saved, bool always_choose,
                             std::function<void(bool saved)> on_result) {
    SavePlaylistCallbacks callbacks;
    callbacks.on_saved = std::move(on_saved);
    callbacks.on_result = std::move(on_result);
    if (TrySaveWithoutAsking(always_choose, callbacks, context.hooks)) return;
    const bool opened = StartMediaDialog(
        context, MediaDialog::SavePlaylist,
        [hooks = context.hooks, callbacks](const DialogPaths& paths) { SavePlaylistDone(paths, callbacks, hooks); });
    if (!opened && callbacks.on_result) callbacks.on_result(false);
}

bool ExportPlaylistWithImagesDialog(const MediaDialogContext& context) {
    return StartMediaDialog(context, MediaDialog::ExportWithImages,
                            [hooks = context.hooks](const DialogPaths& paths) { ExportWithImagesDone(paths, hooks); });
}

// ---- The question ----------------------------------------------------------------------

OpenMediaQuestionOutput DrawOpenMediaQuestion(const OpenMediaQuestionModel& model) {
    OpenMediaQuestionOutput output;
    output.opened = OpenBoxWhileWaiting(kOpenMediaQuestion, model.open_request);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(kOpenMediaQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return output;
    output.drawn = true;
    const ThemeColour warning = CurrentThemePalette().style[46];
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(warning.r, warning.g, warning.b, warning.a));
    ImGui::TextUnformatted("Warning: Opening will clear your entire current Playlist!");
    ImGui::PopStyleColor();
    ImGui::TextUnformatted("Its rows hold notes, drawings or decisions that will be lost.");
    ImGui::TextUnformatted("Are you sure you want to continue?");
    ImGui::Separator();
    const float height = DialogScaled(32.0f, model.scale);
    if (ImGui::Button("Yes, Clear Playlist", ImVec2(DialogScaled(220.0f, model.scale), height)))
        output.answer = OpenMediaAnswer::ClearAndOpen;
    output.clear_button = DialogItemRect();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(DialogScaled(120.0f, model.scale), height)))
        output.answer = OpenMediaAnswer::Cancel;
    ImGui::SetItemDefaultFocus();
    output.cancel_button = DialogItemRect();
    if (output.answer != OpenMediaAnswer::None) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return output;
}

OpenMediaQuestionOutput RunOpenMediaQuestion(const MediaDialogContext& context, float scale) {
    if (context.open_question == nullptr) return {};
    OpenMediaQuestion& question = *context.open_question;
    // The files wait for the answer: a box that took the question's place gives it back.
    const bool waiting = question.open_request || !question.paths.empty();
    const OpenMediaQuestionOutput output = DrawOpenMediaQuestion({waiting, scale});
    if (output.opened) question.open_request = false;
    CarryOutOpenMediaAnswer(output.answer, question, context.hooks);
    return output;
}
