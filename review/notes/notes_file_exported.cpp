/*
 * Reports how a notes export ended and carries out the button pressed in its popup.
 * ShowNotesFileExported just stores the result and raises flags; the popup is opened and drawn
 * later, when RunNotesFileExportedWindow runs. Drawing returns a fresh record of clicks and item
 * rectangles, and the clicks are acted on after the popup has ended, so the drawing itself opens
 * no file and leaves the clipboard alone. The view and the last record are function-local statics
 * for the main thread.
 */
#include "review/notes/notes_file_exported.h"

#include <imgui.h>

#include "ui/shell/waiting_box.h"
#include "ui/toolkit/layout_helpers.h"
#include "foundation/main_loop_wake.h"

#include "foundation/shell_openers.h"
#include "platform/main_thread.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

constexpr size_t kMostMissingShown = 8;

void DrawSuccess(const NotesFileExportedView& view, NotesFileExportedDrawn& drawn) {
    ImGui::TextUnformatted("Exported");
    ImGui::TextUnformatted(view.path.c_str());
    if (!view.missing.empty()) {
        ImGui::Text("%d picture(s) missing:", static_cast<int>(view.missing.size()));
        // The name goes through "%s" because a file name may hold a percent sign, which BulletText
        // would read as a format.
        for (const std::string& line : MissingPictureLines(view.missing)) ImGui::BulletText("%s", line.c_str());
    }
    ImGui::Spacing();
    drawn.open_file = ImGui::Button("Open");
    drawn.open_rect = LastItemRect();
    ImGui::SameLine();
    drawn.show_folder = ImGui::Button("Show in Folder");
    drawn.folder_rect = LastItemRect();
    ImGui::SameLine();
    drawn.copy_path = ImGui::Button("Copy Path");
    drawn.copy_rect = LastItemRect();
    // Leaves the cursor on the button row, so the caller's right-aligned Close button shares the
    // line.
    ImGui::SameLine();
}

}  // namespace

std::string NotesFileExportedTitle(const NotesFileExportedView& view) {
    // "###" keeps one popup whichever title it shows.
    return std::string(view.error.empty() ? "Exported" : "Export failed") + "###notes_file_exported";
}

std::vector<std::string> MissingPictureLines(const std::vector<std::string>& missing) {
    // The end is clamped to the list's size, so a short list is copied whole; 11 names give the
    // first 8 and then "and 3 more".
    std::vector<std::string> lines(
        missing.begin(), missing.begin() + static_cast<std::ptrdiff_t>(std::min(missing.size(), kMostMissingShown)));
    if (missing.size() > kMostMissingShown)
        lines.push_back("and " + std::to_string(missing.size() - kMostMissingShown) + " more");
    return lines;
}

void ShowNotesFileExported(NotesFileExportedView& view, const std::string& path, const std::string& error,
                           const std::vector<std::string>& missing) {
    view.path = path;
    view.error = error;
    view.missing = missing;
    view.open = true;
    view.open_request = true;
}

NotesFileExportedDrawn DrawNotesFileExportedPopup(NotesFileExportedView& view, float scale) {
    NotesFileExportedDrawn drawn;
    if (!view.open) return drawn;
    const std::string title = NotesFileExportedTitle(view);
    // Shown until closed; a box over it (the close's question) holds it back
    // and it comes back once that box is answered. A later export's box, of
    // another title, takes its place.
    OpenBoxWhileWaiting(title.c_str(), true);
    view.open_request = false;
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    bool keep = true;
    // A false result means that no popup was begun, so both returns in here skip EndPopup.
    if (!ImGui::BeginPopupModal(title.c_str(), &keep, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Closed by its own close button; under another box it waits to come back.
        if (keep) return drawn;
        view.open = false;
        drawn.closed = true;
        return drawn;
    }
    // Sized to its content, the modal settles on its place in the next frame.
    if (ImGui::IsWindowAppearing()) RequestMainLoopWake(WakeReason::Other);
    drawn.shown = true;
    if (!view.error.empty()) {
        ImGui::TextUnformatted("Export failed");
        // A scale of zero or less counts as 1. The reason wraps 420 units right of the cursor at
        // scale 1 and 630 at scale 1.5.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420.0f * (scale > 0.0f ? scale : 1.0f));
        ImGui::TextUnformatted(view.error.c_str());
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
    } else {
        DrawSuccess(view, drawn);
    }
    // The false argument ignores key repeat, so holding Escape counts as one press. The Close
    // button stays the last item, which the rectangle taken next relies on.
    const bool close = ButtonAtRight("Close") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    drawn.close_rect = LastItemRect();
    if (close || !keep) {
        view.open = false;
        drawn.closed = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return drawn;
}

NotesFileExportedView& TheNotesFileExported() {
    static NotesFileExportedView view;
    DOVRANE_MAIN_THREAD_STATIC(view);
    return view;
}

NotesFileExportedDrawn& LastNotesFileExportedDrawn() {
    static NotesFileExportedDrawn drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

void RunNotesFileExportedWindow(float scale) {
    NotesFileExportedView& view = TheNotesFileExported();
    const NotesFileExportedDrawn drawn = DrawNotesFileExportedPopup(view, scale);
    LastNotesFileExportedDrawn() = drawn;
    // The opener refuses a relative path and logs what no program opened.
    if (drawn.open_file) OpenFileWithDefaultApp(view.path);
    if (drawn.show_folder) OpenExplorerAt(view.path);
    if (drawn.copy_path) ImGui::SetClipboardText(view.path.c_str());
}
