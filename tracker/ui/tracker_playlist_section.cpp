// The window's Playlist section: a project and one of its playlists chosen,
// the playlist shown as it would load, and Replace (asking first when it
// would take out rows the user opened) or Append; and the same choice for
// the rows a link brought.
#include "tracker/ui/tracker_window.h"

#include <imgui.h>

#include <algorithm>

#include "tracker/ui/tracker_window_drawn.h"
#include "tracker/ui/tracker_window_parts.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/theme_style.h"
#include "ui/toolkit/labelled_row.h"
#include "ui/themed_tabs.h"
#include "ui/shell/waiting_box.h"
#include "foundation/text.h"

using namespace tracker_window_parts;

namespace {

// Asked before Replace takes out rows the user opened; Escape loads nothing.
void DrawReplaceQuestion(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Replace the playlist?";
    // The flag lives in the panel state, so the question stays wanted from frame to frame until an
    // answer clears it.
    OpenBoxWhileWaiting(kQuestion, state.open_replace_question);
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (model.preview_rows.empty()) {  // the rows went meanwhile (a link, a new connection): nothing to replace
        // Cleared together with closing the box; left set, it would ask for the box again on the
        // next frame.
        state.open_replace_question = false;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    TrackerWindowDrawn& drawn = NoteTrackerQuestion(kQuestion);
    ImGui::TextUnformatted(model.replace_confirm.text.c_str());
    // ImGui shows only what stands before "##"; the rest keeps these ids apart from other buttons
    // with the same word.
    const DialogButtonsDrawn buttons = CancelAndActionAtRight("Cancel##replace", "Replace##question");
    // 0 is the value the plain Replace button sets when no warning is needed, so both ways lead to
    // the same load.
    if (buttons.act) actions.load_mode = 0;
    drawn.question_buttons.push_back({"Replace", buttons.act_rect});
    drawn.question_buttons.push_back({"Cancel", buttons.cancel_rect});
    // All three ways out close the box, but only the action button has set load_mode, so Cancel
    // and Escape load nothing.
    if (buttons.act || buttons.cancel || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        state.open_replace_question = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void DrawProjectChooser(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    // Until there are projects the only thing offered is to ask for them; the Refresh button
    // further down raises the same request.
    if (model.projects.empty()) {
        if (ImGui::Button("List Projects")) actions.list_projects = true;
        return;
    }
    // The remembered id may be missing from the present list. The search then ends at end() and
    // the combo shows "Choose a project".
    const auto chosen = std::find_if(model.projects.begin(), model.projects.end(),
                                     [&](const TrackerProject& project) { return project.id == state.project_id; });
    // Refresh stands beside the combo, on the label's line.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The button's full width plus the gap before it: a text 50 wide with padding 4 and spacing 8
    // reserves 50 + 8 + 8 = 66.
    const float refresh_room = ImGui::CalcTextSize("Refresh").x + 2.0f * style.FramePadding.x + style.ItemSpacing.x;
    const std::string combo_id = BeginLabelledRow("Project", refresh_room, UiScale());
    // An open combo's list is a window of its own, which takes over the last
    // item: the combo's frame is known from where it starts and how wide it is.
    const ImVec2 combo_at = ImGui::GetCursorScreenPos();
    TrackerWindowDrawn& drawn = TheTrackerWindowDrawn();
    drawn.project_combo = {combo_at.x, combo_at.y, combo_at.x + ImGui::CalcItemWidth(),
                           combo_at.y + ImGui::GetFrameHeight(), true};
    if (ImGui::BeginCombo(combo_id.c_str(),
                          chosen == model.projects.end() ? "Choose a project" : chosen->name.c_str())) {
        for (const TrackerProject& project : model.projects) {
            // Keyed by id, because two projects may share a name.
            ImGui::PushID(project.id.c_str());
            if (ImGui::Selectable(project.name.c_str(), state.project_id == project.id)) {
                // The state keeps the choice for later frames; the action reports it to the caller
                // for this one.
                state.project_id = project.id;
                actions.project_id = project.id;
            }
            // Filled only while the combo is open, since the entries are not drawn otherwise.
            drawn.projects.push_back({project.name, LastTrackerItemRect()});
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("Refresh")) actions.list_projects = true;
}

void DrawPlaylistList(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    ImGui::InputTextWithHint("##filter", "Filter playlists", state.filter.data(), state.filter.size());
    const float six_lines = ImGui::GetTextLineHeightWithSpacing() * 6.0f;
    if (ImGui::BeginChild("##playlists", ImVec2(0.0f, six_lines), true)) {
        bool shown = false;
        for (const TrackerPlaylist& playlist : model.playlists) {
            // The typed text only hides entries. A playlist chosen earlier stays chosen in
            // state.playlist_id even when the filter leaves it out.
            if (!PlaylistMatchesFilter(playlist.name, state.filter.data())) continue;
            shown = true;
            ImGui::PushID(playlist.id.c_str());
            if (ImGui::Selectable(PlaylistEntryLabel(playlist).c_str(), state.playlist_id == playlist.id)) {
                state.playlist_id = playlist.id;
                actions.playlist_id = playlist.id;
            }
            TheTrackerWindowDrawn().playlists.push_back({playlist.name, LastTrackerItemRect()});
            ImGui::PopID();
        }
        if (!shown) WrappedIn(kThemeSecondaryText, "No playlist in this project.");
    }
    // EndChild is due whatever BeginChild returned, unlike EndPopup and EndTable, which are called
    // only after a true result.
    ImGui::EndChild();
}

// The fetched playlist as it would load, before the user loads it.
void DrawPreviewTable(const TrackerPanelModel& model) {
    ImGui::Text("%d items", static_cast<int>(model.preview_rows.size()));
    constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
    const float eight_lines = ImGui::GetTextLineHeightWithSpacing() * 8.0f;
    if (!ImGui::BeginTable("##preview", 4, kFlags, ImVec2(0.0f, eight_lines))) return;
    // Keeps the header row in sight while the rows scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* column : {"Shot", "Version", "Status", "Media"}) ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    for (std::size_t i = 0; i < model.preview_rows.size(); ++i) {
        const TrackerPlaylistRow& row = model.preview_rows[i];
        // Rows and items are paired by index. Where the item list is shorter the pointer is null,
        // and the row is drawn with an empty status and no path tooltip.
        const TrackerItem* item = i < model.preview_items.size() ? &model.preview_items[i] : nullptr;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.item.display_name.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.item.version_label.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(item ? item->status.c_str() : "");
        ImGui::TableNextColumn();
        const char* word = PreviewMediaWord(row);
        // The same cases in which PreviewMediaWord gives "cached", "local" or "mapped"; what is
        // left is "not local" and is drawn in the secondary colour. A new media state has to be
        // added in both places.
        if (!row.cached_path.empty() || row.media_state == 0 || row.media_state == 1) ImGui::TextUnformatted(word);
        else
            ImGui::TextColored(SlotColour(kThemeSecondaryText), "%s", word);
        // The hover test refers to the last item drawn, so the path appears over the media word
        // and not over the whole row.
        if (item && !item->local_path.empty() && ImGui::IsItemHovered())
            SetTooltipInMainViewport("%s", item->local_path.c_str());
    }
    ImGui::EndTable();
}

// Replace and Append, offered only while there are rows to load.
void DrawLoadButtons(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    if (ImGui::Button("Replace")) {
        // With rows at stake the press only opens the question, and load_mode is left unset until
        // DrawReplaceQuestion gets its answer. Append removes nothing and so never asks.
        if (model.replace_confirm.warn) state.open_replace_question = true;
        else
            actions.load_mode = 0;
    }
    // Read straight after the button, while it is still the last item.
    TheTrackerWindowDrawn().replace = LastTrackerItemRect();
    TooltipEvenWhenDisabled("Load these items in place of the playlist");
    ImGui::SameLine();
    if (ImGui::Button("Append")) actions.load_mode = 1;
    TheTrackerWindowDrawn().append = LastTrackerItemRect();
    TooltipEvenWhenDisabled(
        "Add these items after the playlist; a file already open at the same path, linked to no tracker, takes their "
        "ids "
        "instead of a second row");
    WrappedIn(
        kThemeSecondaryText,
        "A preview that is not on this machine is downloaded only if you ask: after the load, or row by row below.");
}

}  // namespace

namespace tracker_window_parts {

void DrawPlaylistChooser(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    DrawProjectChooser(state, model, actions);
    // The list needs a project; the preview below depends only on fetched rows.
    if (!state.project_id.empty()) DrawPlaylistList(state, model, actions);
    if (!model.preview_rows.empty()) {
        DrawPreviewTable(model);
        DrawLoadButtons(state, model, actions);
    }
    // Drawn even when there are no preview rows, because the question closes itself in that case
    // and must get the chance to.
    DrawReplaceQuestion(state, model, actions);
}

// What became of the last link handed to the player; a link whose rows wait
// asks where they go.
void DrawLink(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    ImGui::TextWrapped("Link: %s%s%s", model.link_state.c_str(), model.link_message.empty() ? "" : " - ",
                       model.link_message.c_str());
    // The state line above is shown for any link; the choice appears only while its rows wait.
    if (!model.link_waiting) return;
    ImGui::Text("%d row(s) from the link", static_cast<int>(model.link_rows));
    // 0 replaces and 1 appends, the same numbers load_mode uses.
    if (ImGui::Button("Replace Playlist##link")) actions.link_choice = 0;
    ImGui::SameLine();
    if (ImGui::Button("Append to Playlist##link")) actions.link_choice = 1;
    ImGui::Separator();
}

}  // namespace tracker_window_parts

// Case is ignored and the filter may match anywhere in the name, so "dail" finds "SEQ01 Dailies".
// An empty filter is found at position 0 and lets every name through.
bool PlaylistMatchesFilter(const std::string& name, const std::string& filter) {
    return LowercaseAscii(name).find(LowercaseAscii(filter)) != std::string::npos;
}

// A cached copy is tested first and wins over media_state, so a row with a cached path reads
// "cached" whatever its state number is.
const char* PreviewMediaWord(const TrackerPlaylistRow& row) {
    if (!row.cached_path.empty()) return "cached";
    if (row.media_state == 0) return "local";
    if (row.media_state == 1) return "mapped";
    return "not local";
}

std::string PlaylistEntryLabel(const TrackerPlaylist& playlist) {
    return playlist.updated_at.empty() ? playlist.name : playlist.name + "   " + playlist.updated_at;
}

// A row without a shot id counts as one the user opened. Five rows of which two have no shot id
// give count 2, warn true and the plural sentence. With none, warn is false and the text stays
// empty, so Replace goes ahead without a question.
ReplaceWarning TrackerReplaceWarning(const std::vector<PlaylistItem>& rows) {
    ReplaceWarning warning;
    warning.count = static_cast<int32_t>(std::count_if(
        rows.begin(), rows.end(), [](const PlaylistItem& row) { return row.x_tracking->shot_id.empty(); }));
    warning.warn = warning.count > 0;
    if (warning.count == 1) warning.text = "1 row you opened yourself will be removed. Its notes stay with the media.";
    else if (warning.count > 1)
        warning.text = std::to_string(warning.count) +
                       " rows you opened yourself will be removed. Their notes stay with the media.";
    return warning;
}
