/*
 * Shows the shots whose media is missing and runs the searches that relink them. Each frame the
 * controller first checks for new notices, then takes back a finished job, builds a fresh model,
 * draws it and finally acts on the clicks the drawing reported. Drawing never touches the
 * playlist; it changes only the window state and fills an output struct. The job slot carries the
 * running search and the status text from one frame to the next.
 */
#include "ui/media_panel/relink_window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <imgui.h>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_search.h"
#include "playlist/relink_take_back.h"
#include "playlist/relink_texts.h"
#include "ui/shell/dialog_works.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

constexpr const char* kRelinkTitle = "Relink missing media";
constexpr int kVisibleShots = 6;

void DrawShotLine(const RelinkShotRow& shot) {
    ImGui::TextUnformatted(shot.shot_name.c_str());
    // The counts appear only when at least one note or drawing is kept, which avoids a line about
    // zero of both.
    if (shot.kept_notes + shot.kept_drawings > 0) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s kept", KeptCountsText(shot.kept_notes, shot.kept_drawings).c_str());
    }
    if (shot.not_in_playlist) {
        ImGui::SameLine();
        ImGui::TextDisabled("(not in the playlist)");
    }
    // The path is passed as an argument and not as the format, so a percent sign in a file name
    // prints as it is.
    ImGui::TextDisabled("%s", shot.missing_path.c_str());
}

float DrawShotList(const RelinkWindowModel& model, float width) {
    // A shot takes two text lines, its name and its path. Two shots give a box four lines high,
    // while ten are capped at six, twelve lines, and the rest is reached by scrolling.
    const int visible = std::min(static_cast<int>(model.shots.size()), kVisibleShots);
    const float height = static_cast<float>(visible) * 2.0f * ImGui::GetTextLineHeightWithSpacing() +
                         2.0f * ImGui::GetStyle().WindowPadding.y;
    ImGui::BeginChild("##RelinkShots", ImVec2(width, height), true);
    for (size_t i = 0; i < model.shots.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        DrawShotLine(model.shots[i]);
        ImGui::PopID();
    }
    ImGui::EndChild();
    return height;
}

void DrawSearchControls(const RelinkWindowModel& model, RelinkWindowState& state, float width,
                        RelinkWindowOutput& out) {
    // Both ways of starting a search are greyed out while one runs, so the window cannot ask for a
    // second; the matching EndDisabled comes after the replace button.
    ImGui::BeginDisabled(model.searching);
    if (ImGui::Button("Choose Folder...")) out.choose_folder = true;
    // The rectangle belongs to the most recently submitted item, so it has to be read before the
    // next widget is drawn.
    out.choose_folder_button = LastItemRect();
    ImGui::SameLine();
    ImGui::TextDisabled("Each file by its name, or a frame of its sequence, in the folder and below.");
    ImGui::Separator();
    ImGui::TextUnformatted("Replace the start of the path for every shot:");
    const float field_width = width - ImGui::CalcTextSize("Replace").x - ImGui::GetStyle().ItemInnerSpacing.x;
    ImGui::SetNextItemWidth(field_width);
    ImGui::InputText("Replace", state.replace_text.data(), state.replace_text.size());
    ImGui::SetNextItemWidth(field_width);
    ImGui::InputText("With", state.with_text.data(), state.with_text.size());
    if (ImGui::Button("Replace for All Shots")) {
        const std::string from = RelinkText(state.replace_text);
        const std::string to = RelinkText(state.with_text);
        // A click with either text empty is dropped without a message, so `replace` is set only
        // together with two usable texts.
        if (!from.empty() && !to.empty()) {
            out.replace = true;
            out.from_text = from;
            out.to_text = to;
        }
    }
    out.replace_button = LastItemRect();
    ImGui::EndDisabled();
    if (model.searching) ImGui::TextDisabled("Searching...");
}

void DrawWindowBody(const RelinkWindowModel& model, RelinkWindowState& state, float width, RelinkWindowOutput& out) {
    // The window sizes itself to its content, so without a fixed wrap position a long status
    // message would stretch it.
    ImGui::PushTextWrapPos(width);
    ImGui::TextUnformatted(RelinkHeaderText(static_cast<int64_t>(model.shots.size())).c_str());
    // With no missing shots only the header, the status and Close remain, and the output fields
    // for the list and the search buttons keep their defaults.
    if (!model.shots.empty()) {
        out.shot_list_height = DrawShotList(model, width);
        DrawSearchControls(model, state, width, out);
    }
    if (!model.status_message.empty()) ImGui::TextUnformatted(model.status_message.c_str());
    ImGui::Separator();
    if (ButtonAtRight("Close")) state.open = false;
    out.close_button = LastItemRect();
    ImGui::PopTextWrapPos();
}

// A job that fails to start with a standard exception becomes a status line and a log entry, so
// the error does not unwind through the frame that is being drawn.
void StartSearch(PlaylistManager& playlist, RelinkMediaUi::JobSlot& slot, RelinkSearch search) {
    try {
        StartRelinkJob(playlist, slot, std::move(search));
    } catch (const std::exception& error) {
        slot.status_text = "The search could not start: " + std::string(error.what());
        WriteInfoLog("[Relink] " + slot.status_text);
    }
}

void TakeBackFinishedJob(PlaylistManager& playlist, RelinkMediaUi::JobSlot& slot,
                         const RelinkMissingMediaHooks& hooks) {
    // There are three cases: an empty slot does nothing, a running job asks for another frame, and
    // a finished one is applied to the playlist and its outcome becomes the status text.
    if (!slot.current) return;
    const std::shared_ptr<RelinkMediaUi::Job> done = TakeFinishedRelinkJob(slot);
    if (!done) {
        // The job is polled once per frame, so the loop must keep drawing or a finished search
        // would wait for some other event.
        hooks.mark_animating("relink");
        return;
    }
    RelinkTakeBackHooks take_back;
    take_back.follow_version_board = hooks.follow_version_board;
    take_back.queue_row_path_request = hooks.queue_row_path_request;
    take_back.load_row = hooks.load_row;
    take_back.current_row = hooks.current_row;
    slot.status_text = TakeBackRelinkJob(playlist, *done, take_back);
}

void CarryOut(const RelinkWindowOutput& out, PlaylistManager& playlist, RelinkMediaUi::JobSlot& slot,
              const RelinkMissingMediaHooks& hooks) {
    if (out.choose_folder) {
        // The completion may run after this frame has ended, so the playlist and the slot, both
        // held by reference, must outlive the dialog. The folder is copied into the search because
        // `paths` is only borrowed. No path, or an empty first one, starts nothing.
        DialogCompletion completion = [&playlist, &slot](const DialogPaths& paths) {
            if (paths.empty() || paths.front().empty()) return;
            const std::string& folder = paths.front();
            StartSearch(playlist, slot, [folder](const std::vector<MissingMediaEntry>& missing) {
                return FindRelinksInFolder(missing, folder, kRelinkFolderFileLimit);
            });
        };
        hooks.start_dialog(kRelinkTitle, ChooseRelinkFolder(), std::move(completion));
    }
    if (out.replace) {
        // The texts are copied into the search because `out` is gone once the frame returns.
        StartSearch(playlist, slot,
                    [from = out.from_text, to = out.to_text](const std::vector<MissingMediaEntry>& missing) {
                        return FindRelinksByPrefix(missing, from, to);
                    });
    }
}

}  // namespace

RelinkWindowOutput DrawRelinkWindow(const RelinkWindowModel& model, RelinkWindowState& state) {
    RelinkWindowOutput out;
    if (!state.open) return out;
    PrefillRelinkReplaceText(state, model);

    // A zero or negative scale counts as 1, which keeps the width from collapsing.
    const float scale = model.scale > 0.0f ? model.scale : 1.0f;
    const float width = std::round(620.0f * scale);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Centring applies only when the window appears, so the user can drag it elsewhere afterwards.
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(kRelinkTitle, &state.open, flags)) {
        out.drawn = true;
        DrawWindowBody(model, state, width, out);
    }
    // ImGui requires End even when Begin returned false, so it stays outside the condition.
    ImGui::End();
    return out;
}

RelinkWindowController& ProcessRelinkWindow() {
    // One controller lives for the whole process, so the open flag, the typed texts and the last
    // notice count survive between frames.
    static RelinkWindowController window;
    DOVRANE_MAIN_THREAD_STATIC(window);
    return window;
}

void OpenRelinkWindow() { ProcessRelinkWindow().state.open = true; }

DialogWork ChooseRelinkFolder() {
    DialogRequest request;
    request.kind = DialogKind::ChooseFolder;
    request.title = kRelinkTitle;
    return MakeDialogWork(std::move(request));
}

RelinkWindowOutput RunRelinkWindowFrame(PlaylistManager& playlist, RelinkWindowController& window,
                                        RelinkMediaUi::JobSlot& slot, const RelinkMissingMediaHooks& hooks) {
    // The lock covers only the reading of the counter and is released before anything is drawn.
    const int32_t notices = [&] {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        return playlist.relink_prompt_count;
    }();
    // A change in either direction opens the window, and several notices between two frames open
    // it once: going from 0 to 2 is a single change. The old status is cleared before the
    // take-back below, so a result arriving in this same frame is kept.
    if (notices != window.last_seen_notice_count) {
        window.last_seen_notice_count = notices;
        window.state.open = true;
        slot.status_text.clear();
    }
    // This comes before the open check so that a search still finishes after the user closes the
    // window, and before the model is built so that the rows and status show its result at once.
    TakeBackFinishedJob(playlist, slot, hooks);
    if (!window.state.open) return {};

    RelinkWindowModel model;
    model.scale = hooks.scale;
    model.shots = BuildRelinkShotRows(playlist);
    model.searching = slot.current != nullptr;
    model.status_message = slot.status_text;
    const RelinkWindowOutput out = DrawRelinkWindow(model, window.state);
    // The model was built before this call, so a search started here greys out the controls from
    // the next frame on.
    CarryOut(out, playlist, slot, hooks);
    return out;
}

RelinkWindowOutput DrawRelinkMissingMedia(const RelinkMissingMediaHooks& hooks) {
    return RunRelinkWindowFrame(Playlist(), ProcessRelinkWindow(), RelinkMediaUi::WindowJobSlot(), hooks);
}
