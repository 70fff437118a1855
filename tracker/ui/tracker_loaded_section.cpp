// The window's Loaded section: the tracker rows in the playlist, where each
// one's media is, a preview downloaded row by row, and the one question
// after a load that left previews missing.
#include "tracker/ui/tracker_window.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tracker/tracker_media_cache.h"
#include "tracker/ui/row_link_state.h"
#include "tracker/ui/tracker_window_drawn.h"
#include "tracker/ui/tracker_window_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/shell/waiting_box.h"

using namespace tracker_window_parts;

namespace {

void DrawLoadedRow(const TrackerLoadedRow& row, TrackerPanelActions& actions) {
    // The row index keeps the buttons of different rows apart, since many of them carry the same
    // label.
    ImGui::PushID(row.row);
    char line[512];
    // Rows are numbered from 1 on screen while row.row counts from 0. A name too long for the
    // buffer is cut, not overrun.
    std::snprintf(line, sizeof line, "%d. %s  -  %s", row.row + 1, row.name.c_str(), LoadedMediaWord(row.media));
    const bool here = row.media == kLoadedLocal || row.media == kLoadedCached;
    if (here) ImGui::TextUnformatted(line);
    else
        WrappedIn(kThemeSecondaryText, line);
    if (row.note_state == kNotePublished || row.note_state == kNoteToSend) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s", row.note_state == kNotePublished ? "note published" : "note to send");
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.note_sentence.c_str());
    }
    if (row.downloadable) {
        ImGui::SameLine();
        const std::string refusal = PreviewSizeRefusal(row.preview_size);
        // A row cannot be asked for again while it downloads, nor when its size is refused. The
        // refusal text is then given to the tooltip, after EndDisabled.
        ImGui::BeginDisabled(row.downloading || !refusal.empty());
        const std::string label = row.downloading ? "Downloading..." : DownloadPreviewLabel(row.preview_size);
        if (ImGui::SmallButton(label.c_str())) actions.download_row = row.row;
        ImGui::EndDisabled();
        TooltipEvenWhenDisabled(refusal);
    }
    ImGui::PopID();
}

// The tracker media cache names a preview by 64 hexadecimal digits and an extension.
bool IsCachedPreviewName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // 66 is 64 digits, the dot and at least one character of extension; the length test also keeps
    // name[64] in range. Only the name is judged, not the folder, so a file named this way counts
    // as cached wherever it lies.
    if (name.size() < 66 || name[64] != '.') return false;
    return std::all_of(name.begin(), name.begin() + 64,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

namespace tracker_window_parts {

void DrawLoaded(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    if (model.downloads_queued > 0)
        WrappedIn(kThemeSecondaryText,
                  std::to_string(model.downloads_queued) + " more to download, one at a time, while nothing plays");
    for (const TrackerLoadedRow& row : model.loaded) DrawLoadedRow(row, actions);
}

// Asked once after a load that left previews missing; Escape means Later.
void DrawDownloadQuestion(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Download the previews?";
    OpenBoxWhileWaiting(kQuestion, !model.download_question.empty());
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The question can be withdrawn while the box is open. EndPopup is still due on this path,
    // because BeginPopupModal returned true.
    if (model.download_question.empty()) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    TrackerWindowDrawn& drawn = NoteTrackerQuestion(kQuestion);
    ImGui::TextUnformatted(model.download_question.c_str());
    if (ImGui::Button("Download All")) {
        // 1 asks for all previews, 2 means Later; the field is left alone until the user answers.
        actions.download_answer = 1;
        ImGui::CloseCurrentPopup();
    }
    drawn.question_buttons.push_back({"Download All", LastTrackerItemRect()});
    TooltipEvenWhenDisabled(
        "In the playlist's order, one at a time, while nothing plays; each shot plays once it is here");
    ImGui::SameLine();
    // The press is kept and handled further down, because the rectangle and the tooltip belong to
    // the item just drawn and must come straight after the button.
    const bool later = ImGui::Button("Later");
    drawn.question_buttons.push_back({"Later", LastTrackerItemRect()});
    TooltipEvenWhenDisabled("Nothing is downloaded; each row keeps its own Download button");
    // The false turns key repeat off, so a held Escape counts once.
    if (later || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        actions.download_answer = 2;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

}  // namespace tracker_window_parts

const char* LoadedMediaWord(int32_t media) {
    switch (media) {
        case kLoadedLocal: return "local";
        case kLoadedCached: return "cached";
        case kLoadedChecking: return "checking";
        default: return "not local";
    }
}

// The order of the tests matters. A pending probe is checked before the duration, so a row whose
// length is not known yet reads "checking" instead of "not local". Once no probe is pending, a
// duration of 0 or less means not local, and the file name then tells cached from local.
int32_t LoadedRowMedia(const PlaylistItem& row, bool probe_pending) {
    if (row.path.empty()) return kLoadedNotLocal;
    if (probe_pending) return kLoadedChecking;
    if (row.duration <= 0) return kLoadedNotLocal;
    return IsCachedPreviewName(row.path) ? kLoadedCached : kLoadedLocal;
}
