/*
 * Asks before the notes of a clip are deleted, then deletes them. RequestDeleteNotesOfRow counts
 * what a row and its kept notes hold and leaves a media key and a question in the request.
 * DrawDeleteClipNotesModal shows that question and only reports the answer. The deletion is a
 * separate call to DeleteClipNotes with the key, so the caller has to connect the two.
 */
#include "review/notes/clip_notes_deletion.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>

#include <imgui.h>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "model/playlist_item_note.h"
#include "platform/main_thread.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/shell/waiting_box.h"

namespace {

constexpr const char* kQuestionTitle = "Delete notes of this clip?";

// A template because the item's annotations and the kept drawings both pass through it. Frames
// whose strokes are all gone are not counted.
template <typename Drawings>
void AddDrawnFrames(const Drawings& drawings, std::set<int32_t>& frames) {
    for (const auto& [frame, annotations] : drawings)
        if (!annotations.strokes.empty()) frames.insert(frame);
}

// The file name without its folder and extension.
std::string StemOf(const std::string& name) { return std::filesystem::path(name).stem().string(); }

bool KeyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

}  // namespace

DeleteNotesRequest& TheDeleteNotesRequest() {
    static DeleteNotesRequest request;
    DOVRANE_MAIN_THREAD_STATIC(request);
    return request;
}

// One note and two drawn frames read as "its note and the paint-overs of 2 frames, with their
// marks on the timeline".
std::string FormatDeleteNotesQuestion(const std::string& shot, const NotesCounts& counts) {
    std::string what;
    if (counts.notes > 0) what = "its note";
    if (counts.drawings > 0) {
        if (!what.empty()) what += " and ";
        what += "the paint-overs of " + std::to_string(counts.drawings) +
                (counts.drawings == 1 ? " frame" : " frames") + ", with their marks on the timeline";
    }
    if (what.empty()) what = "nothing is left";
    return "Delete the notes of " + shot + " (" + NoteCountsText(counts) + "): " + what + ". This cannot be undone.";
}

void RequestDeleteNotesOfRow(PlaylistManager& playlist, int32_t row, DeleteNotesRequest& request) {
    // Held to the end because `item` and `kept` point into the playlist and are used until the
    // question is built.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    const std::string key = MediaKeyOf(item.path);
    if (key.empty()) return;
    std::string text = PlaylistItemNoteText(item);
    // A set, so a frame drawn on in both places counts once: frames 10 and 20 on the item with 20
    // and 30 kept make 3.
    std::set<int32_t> frames;
    AddDrawnFrames(item.annotations, frames);
    const auto kept = playlist.kept_notes.find(key);
    if (kept != playlist.kept_notes.end()) {
        text = MergeNoteText(text, kept->second.text);
        AddDrawnFrames(kept->second.drawings, frames);
    }
    const NotesCounts counts{HasNonSpace(text) || !item.attachments.empty() ? 1 : 0,
                             static_cast<int32_t>(frames.size())};
    // With nothing to delete, the request is left as it was and no question is raised.
    if (counts.notes + counts.drawings <= 0) return;
    request.requested = true;
    // The media key is stored rather than the row number, which could mean another clip by the
    // time the user answers.
    request.key = key;
    const std::string name = item.display_name.empty() ? item.path : item.display_name;
    request.question = FormatDeleteNotesQuestion(ShotNameOf(StemOf(name), item.x_tracking->shot_name), counts);
}

KeptNotesSummary DeleteClipNotes(PlaylistManager& playlist, const std::string& key) {
    if (key.empty()) return {};
    const KeptNotesSummary summary = playlist.DeleteNotesOfMedia(key);
    // Runs for every non-empty key, even when the summary shows that nothing was removed.
    PlaylistUnsavedChanges().MarkAll();
    WriteInfoLog("[Notes] deleted " + NoteCountsText({summary.notes, summary.drawings}) + " of " +
                 (summary.path.empty() ? key : summary.path));
    return summary;
}

// To be called each frame. While the box is closed the result keeps its defaults, and EndPopup
// must run only after BeginPopupModal has returned true.
DeleteNotesQuestionOutput DrawDeleteClipNotesModal(bool owed, const std::string& question, float scale) {
    DeleteNotesQuestionOutput out;
    OpenBoxWhileWaiting(kQuestionTitle, owed);
    const ImGuiViewport* main = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(main->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(kQuestionTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return out;
    out.shown = true;
    // Without a wrap width the auto-resizing box would stretch to fit the question on one line.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 26.0f);
    // Drawn unformatted because the question contains a clip name, in which a percent sign must
    // stay plain text.
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Separator();
    // A scale of 1.5 gives 180 pixels; zero or a negative scale falls back to 120.
    const float width = std::round(120.0f * (scale > 0.0f ? scale : 1.0f));
    out.delete_pressed = ImGui::Button("Delete", ImVec2(width, 0));
    out.delete_rect = LastItemRect();
    ImGui::SameLine();
    // Focus goes to the next widget, Cancel, and only on the first frame, so the user can move it
    // afterwards.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool cancel = ImGui::Button("Cancel", ImVec2(width, 0));
    out.cancel_rect = LastItemRect();
    // Enter and Escape answer Cancel, the focused button's: nothing is deleted by a key.
    const bool key = ImGui::IsWindowFocused() && !out.delete_pressed &&
                     (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter) || KeyPressed(ImGuiKey_Escape));
    // True for either choice, so the caller must read `delete_pressed` to tell a deletion from a
    // cancel.
    out.answered = out.delete_pressed || cancel || key;
    if (out.answered) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return out;
}
