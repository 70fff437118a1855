/*
 * Draws the modal that picks a master row and its targets, then carries the master's colour over
 * to those rows. A request only sets a flag, which the drawing turns into an open popup each frame
 * until a button answers it. The chosen targets go to AutoMatchColor, which edits the grades under
 * the playlist lock and, after releasing it, passes the changes on, logs them and saves the
 * session. The dialog's state is one main-thread static, which the JSON report reads too.
 */
#include "app/contact_sheet/contact_sheet_auto_match.h"

#include <imgui.h>

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "app/contact_sheet/contact_sheet_quick_grade.h"
#include "foundation/debug_log.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playback/playlist_rows/playlist_access.h"
#include "settings/session_config.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"
#include "ui/contact_sheet/contact_sheet_look_match.h"
#include "ui/shell/waiting_box.h"

namespace {

constexpr char kPopup[] = "AutoMatchColorModal";

struct AutoMatchDialog {
    bool requested = false;  // the dialog is owed until answered
    int mode = 0;            // 0 match the measured look, 1 copy the master's grade
    int32_t master = 0;
    // As last drawn, for the state report.
    int32_t frame = -1;
    ContactSheetRect rect;
    std::map<std::string, ContactSheetRect> controls;
};

AutoMatchDialog& Dialog();

// Takes the rectangle of the item ImGui handled last, so it must directly follow the widget it
// names.
void NoteControl(const char* name) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    Dialog().controls[name] = {a.x, a.y, b.x, b.y};
}

AutoMatchDialog& Dialog() {
    static AutoMatchDialog dialog;
    DOVRANE_MAIN_THREAD_STATIC(dialog);
    return dialog;
}

ThumbnailLook LookOf(const PlaylistItem& row, bool copy_grade) {
    // Copying needs no measurement: master and target then both hand a default look to
    // MatchGradeToMaster.
    if (copy_grade) return {};
    return MeasureThumbnailLook(row.thumb_pixels, row.thumb_width, row.thumb_height);
}

// Call with RowMutex held and at least one row in the playlist, as the master's name is read
// without a further check.
void MasterCombo(PlaylistManager& playlist, AutoMatchDialog& dialog) {
    const int32_t rows = static_cast<int32_t>(playlist.size());
    // The list may have shrunk since the last frame: master 7 of 5 rows falls back to row 0.
    if (dialog.master >= rows) dialog.master = 0;
    const std::string shown = playlist.at(static_cast<uint64_t>(dialog.master)).display_name;
    if (!ImGui::BeginCombo("Master Reference", shown.c_str())) return;
    for (int32_t i = 0; i < rows; ++i) {
        // Rows can share a display name; the index keeps their ImGui ids apart.
        ImGui::PushID(i);
        if (ImGui::Selectable(playlist.at(static_cast<uint64_t>(i)).display_name.c_str(), i == dialog.master))
            dialog.master = i;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

// The targets a button chose, or nothing.
std::optional<std::vector<int32_t>> DialogBody(AutoMatchDialog& dialog) {
    ImGui::TextUnformatted("Auto-Match Color to Master Reference");
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 28.0f);
    ImGui::TextUnformatted(
        "Measures each clip's thumbnail and sets exposure, white balance, saturation and contrast so it matches the "
        "master's look.");
    ImGui::PopTextWrapPos();
    ImGui::Separator();
    ImGui::RadioButton("Match the look (measured)", &dialog.mode, 0);
    NoteControl("match_look");
    ImGui::SameLine();
    ImGui::RadioButton("Copy the master's grade values", &dialog.mode, 1);
    NoteControl("copy_grade");
    // Empty means no answer yet. An empty list is an answer too: pressing the selected button with
    // nothing selected still closes the dialog.
    std::optional<std::vector<int32_t>> chosen;
    PlaylistManager& playlist = Playlist();
    int32_t rows = 0;
    {
        // Held only while the rows are read; it is released before AutoMatchColor locks the same
        // mutex.
        std::lock_guard lock(playlist.RowMutex);
        rows = static_cast<int32_t>(playlist.size());
        if (rows > 0) {
            MasterCombo(playlist, dialog);
            NoteControl("master");
        }
    }
    if (rows > 0) {
        ImGui::Spacing();
        if (ImGui::Button("Equalize All Clips")) {
            chosen.emplace();
            for (int32_t i = 0; i < rows; ++i) chosen->push_back(i);
        }
        NoteControl("equalize_all");
        ImGui::SameLine();
        if (ImGui::Button("Equalize Selected Clips")) {
            const auto& selection = TheContactSheetCanvas().selection;  // ordered: ascending
            chosen.emplace(selection.begin(), selection.end());
        }
        NoteControl("equalize_selected");
        ImGui::SameLine();
    }
    if (ImGui::Button("Cancel")) {
        // Cancel returns no targets, so it has to clear the request and close the popup itself.
        dialog.requested = false;
        ImGui::CloseCurrentPopup();
    }
    NoteControl("cancel");
    return chosen;
}

}  // namespace

void RequestAutoMatchDialog() { Dialog().requested = true; }

void DrawAutoMatchDialog(int32_t playhead) {
    AutoMatchDialog& dialog = Dialog();
    // Owed until answered: under another box (the close's question) it waits and comes back.
    OpenBoxWhileWaiting(kPopup, dialog.requested);
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar))
        return;
    // Cleared on each draw so that a control left out this time, such as the equalize buttons of
    // an empty playlist, is not reported with an old rectangle.
    dialog.controls.clear();
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    dialog.rect = {at.x, at.y, at.x + size.x, at.y + size.y};
    dialog.frame = ImGui::GetFrameCount();
    if (const auto targets = DialogBody(dialog)) {
        AutoMatchColor(dialog.master, *targets, dialog.mode == 1, playhead);
        // Without this the popup would be asked for again on the next frame.
        dialog.requested = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

nlohmann::json AutoMatchDialogJson() {
    const AutoMatchDialog& dialog = Dialog();
    // Counts as open for two frames after its last draw: drawn in frame 100, it is reported up to
    // 102 and is null from 103. The context is checked before the frame count, which needs one.
    const bool open =
        dialog.frame >= 0 && ImGui::GetCurrentContext() != nullptr && ImGui::GetFrameCount() - dialog.frame <= 2;
    if (!open) return nlohmann::json();
    auto rect = [](const ContactSheetRect& r) { return nlohmann::json::array({r.x0, r.y0, r.x1, r.y1}); };
    nlohmann::json controls = nlohmann::json::object();
    for (const auto& [name, r] : dialog.controls) controls[name] = rect(r);
    return {{"rect", rect(dialog.rect)},
            {"mode", dialog.mode == 1 ? "copy" : "match"},
            {"master", dialog.master},
            {"controls", controls}};
}

AutoMatchCounts AutoMatchColor(int32_t master, const std::vector<int32_t>& targets, bool copy_grade, int32_t playhead) {
    AutoMatchCounts counts;
    PlaylistManager& playlist = Playlist();
    // Copies of the new grades, gathered under the lock so that CarryRowGradeChange can run after
    // it is released.
    std::vector<std::pair<int32_t, GradingParams>> changed;
    std::string master_name;
    {
        std::lock_guard lock(playlist.RowMutex);
        const int32_t rows = static_cast<int32_t>(playlist.size());
        // A master outside the list ends the call with zero counts, and nothing is logged or
        // saved.
        if (master < 0 || master >= rows) return counts;
        const PlaylistItem& source = playlist.at(static_cast<uint64_t>(master));
        master_name = source.display_name;
        const GradingParams master_grade = source.grading;
        const ThumbnailLook master_look = LookOf(source, copy_grade);
        for (const int32_t c : targets) {
            // The row list may have changed since the targets were chosen, and equalizing all
            // clips names the master as well. With 5 rows and master 2, the targets 0, 2, 4 and 7
            // change only rows 0 and 4.
            if (c < 0 || c >= rows || c == master) continue;
            PlaylistItem& row = playlist.at(static_cast<uint64_t>(c));
            const ThumbnailLook look = LookOf(row, copy_grade);
            MatchGradeToMaster(master_grade, master_look, look, row.grading.Edit());
            // A clip counts as matched only when both looks were measured; if the master's was
            // not, every target counts as given.
            ++(LookMeasured(master_look) && LookMeasured(look) ? counts.matched : counts.given);
            row.has_saved_settings = true;
            changed.emplace_back(c, row.grading);
        }
    }
    for (const auto& [index, grading] : changed) CarryRowGradeChange(index, grading);
    std::string line =
        "[ContactSheet] Auto-Match Color: " + std::to_string(counts.matched) + " clip(s) matched to " + master_name;
    if (counts.given > 0)
        line += ", " + std::to_string(counts.given) + " given the master's grade (no thumbnail measured yet)";
    WriteInfoLog(line);
    SaveSessionConfig(playhead);
    return counts;
}
