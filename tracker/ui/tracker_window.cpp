#include "tracker/ui/tracker_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "net/credential_store.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_media_cache.h"
#include "tracker/tracker_note_text.h"
#include "tracker/tracker_site_file.h"
#include "tracker/ui/row_link_state.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/themed_tabs.h"

namespace {

void WipeSecret(TrackerPanelState& state) { state.secret.fill('\0'); }
void WrappedIn(int slot, const std::string& text);
void TooltipEvenWhenDisabled(const std::string& text);
ImVec4 SlotColour(int slot);

// A text field on a growable text; the hint shows while it is empty.
bool InputTextForString(const char* label, std::string& value, const char* hint = "") {
    std::vector<char> buffer(std::max<std::size_t>(value.size() + 256, 512), '\0');
    std::memcpy(buffer.data(), value.data(), value.size());
    const bool changed = hint[0] != '\0' ? ImGui::InputTextWithHint(label, hint, buffer.data(), buffer.size())
                                         : ImGui::InputText(label, buffer.data(), buffer.size());
    if (changed) value = buffer.data();
    return changed;
}

void SiteFieldTooltip(const std::string& kind, const std::string& field) {
    const std::string hint = SiteFieldHint(kind, field);
    if (!hint.empty() && ImGui::IsItemHovered()) SetTooltipInMainViewport("%s", hint.c_str());
}

const char* AddressLabel(const std::string& kind) { return kind == "kitsu" ? "Web address" : "Site address"; }

const char* AddressExample(const std::string& kind) {
    if (kind == "ftrack") return "https://studio.ftrackapp.com";
    if (kind == "flow") return "https://studio.shotgrid.autodesk.com";
    return "https://kitsu.studio.example";
}

void DrawKindCombo(TrackerSiteConfig& site) {
    const std::vector<std::string> kinds = TrackerKinds();
    const auto shown = std::find(kinds.begin(), kinds.end(), site.kind);
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 160.0f / 13.0f);
    const std::string preview = TrackerKindLabel(shown == kinds.end() ? kinds.front() : *shown);
    if (!ImGui::BeginCombo("Kind", preview.c_str())) return;
    for (const std::string& kind : kinds)
        if (ImGui::Selectable(TrackerKindLabel(kind).c_str(), site.kind == kind)) site.kind = kind;
    ImGui::EndCombo();
}

// Each entry the kind knows, created empty when missing, edited under its key.
void DrawFieldMap(TrackerSiteConfig& site) {
    for (const auto& [key, hint] : TrackerFieldMapKeys(site.kind))
        InputTextForString(key.c_str(), site.field_map[key], hint.c_str());
}

void DrawStatusMap(TrackerSiteConfig& site) {
    WrappedIn(kThemeSecondaryText, "The player's status -> the tracker's, used only when \"Publish status\" is ticked.");
    for (const char* decision : {"pending", "approved", "not_approved"})
        InputTextForString(decision, site.status_map[decision]);
}

void DrawPathMap(TrackerSiteConfig& site) {
    int removed = -1;
    for (std::size_t i = 0; i < site.path_map.size(); ++i) {
        PathRule& rule = site.path_map[i];
        ImGui::PushID(static_cast<int>(i));
        InputTextForString("From", rule.from, "/mnt/show/");
        InputTextForString("Windows", rule.to_windows, "S:\\show\\");
        InputTextForString("Linux", rule.to_linux, "/mnt/show/");
        InputTextForString("macOS", rule.to_macos, "/Volumes/show/");
        if (ImGui::SmallButton("Remove Rule")) removed = static_cast<int>(i);
        ImGui::Separator();
        ImGui::PopID();
    }
    if (removed >= 0) site.path_map.erase(site.path_map.begin() + removed);
    if (ImGui::SmallButton("Add Path Rule")) site.path_map.push_back({});
}

void DrawFormDetails(TrackerSiteConfig& site) {
    if (ImGui::TreeNode("Connection options")) {
        InputTextForString("Proxy", site.proxy, "the environment's; or http://host:port, or direct");
        InputTextForString("CA file", site.ca_cert_file, "the system's store");
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Fields")) {
        DrawFieldMap(site);
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Status map")) {
        DrawStatusMap(site);
        ImGui::TreePop();
    }
    if (ImGui::TreeNode("Path map")) {
        DrawPathMap(site);
        ImGui::TreePop();
    }
}

// The site form; true on the frame "Save & Test" was pressed.
bool DrawTrackerSiteForm(TrackerPanelState& state, const TrackerPanelModel& model, bool compact) {
    TrackerSiteConfig& site = state.form_site;
    ImGui::PushID("TrackerForm");
    DrawKindCombo(site);
    InputTextForString("Name", site.id, "studio-kitsu");
    SiteFieldTooltip(site.kind, "name");
    InputTextForString(AddressLabel(site.kind), site.base_url, AddressExample(site.kind));
    SiteFieldTooltip(site.kind, "url");
    if (site.kind == "kitsu") WrappedIn(kThemeSecondaryText, "The site's web address: \"/api\" is added.");
    if (const std::string problem = PlainHttpProblem(site.base_url); !problem.empty()) WrappedIn(kThemeOrange, problem);
    InputTextForString(TrackerUserLabel(site.kind).c_str(), site.user, site.kind == "kitsu" ? "name@studio.example" : "");
    SiteFieldTooltip(site.kind, "user");
    ImGui::InputText(TrackerSecretLabel(site.kind).c_str(), state.secret.data(), state.secret.size(),
                     ImGuiInputTextFlags_Password);
    SiteFieldTooltip(site.kind, "secret");
    if (TrackerSecretFromEnvironment(site.id).has_value())
        WrappedIn(kThemeSecondaryText, "secret from the environment: it wins over this one");
    ImGui::Checkbox("Remember", &state.remember);
    if (ImGui::IsItemHovered())
        SetTooltipInMainViewport("Keep the %s in the system's credential store. Off: kept in memory until the player closes.",
                                 TrackerSecretLabel(site.kind).c_str());
    if (state.remember && model.store_encrypted == false)
        WrappedIn(kThemeOrange, "stored without encryption: no system credential store here");
    if (compact)
        WrappedIn(kThemeSecondaryText, "Proxy, fields, status map and path map: File > Tracker...");
    else
        DrawFormDetails(site);
    for (const std::string& error : state.form_errors) WrappedIn(kThemeRed, "Check " + error);
    const bool save = ImGui::Button("Save & Test");
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) {
        state.form_open = false;
        state.form_errors.clear();
        WipeSecret(state);
    }
    ImGui::PopID();
    return save;
}

void OpenSiteForm(TrackerPanelState& state, const TrackerSiteConfig& site, const std::string& editing_id) {
    state.form_open = true;
    state.form_site = site;
    state.remember = true;
    state.editing_id = editing_id;
    state.form_errors.clear();
    WipeSecret(state);
}

void DrawSiteRow(TrackerPanelState& state, const TrackerPanelModel& model, const TrackerSiteRow& row,
                 TrackerPanelActions& actions, bool compact) {
    const std::string& id = row.site.id;
    const bool connected = model.connected && model.site_id == id;
    ImGui::PushID(id.c_str());
    ImGui::Text("%s  (%s)", id.c_str(), TrackerKindLabel(row.site.kind).c_str());
    ImGui::SameLine();
    if (connected)
        ImGui::TextColored(SlotColour(kThemeGreen), "connected as %s", model.user_name.c_str());
    else
        ImGui::TextColored(SlotColour(kThemeSecondaryText), "%s", row.site.base_url.c_str());
    if (row.environment_secret)
        WrappedIn(kThemeSecondaryText, "secret from the environment");
    else if (row.secret_kept == false)
        WrappedIn(kThemeSecondaryText, "no secret kept: Edit to type it");
    if (model.connecting_site == id)
        WrappedIn(kThemeSecondaryText, "connecting...");
    else if (model.result_site == id && !model.connection_text.empty() && !connected)
        WrappedIn(model.result_ok ? kThemeGreen : kThemeRed, model.connection_text);
    if (ImGui::SmallButton(connected ? "Test Again" : compact ? "Connect" : "Test")) actions.connect_site = id;
    ImGui::SameLine();
    if (ImGui::SmallButton("Edit")) OpenSiteForm(state, row.site, id);
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Change the site; leave the secret empty to keep the one known");
    if (connected) {
        ImGui::SameLine();
        if (ImGui::SmallButton("Disconnect")) actions.disconnect = true;
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("Forget")) actions.forget_site = id;
    if (ImGui::IsItemHovered()) SetTooltipInMainViewport("Remove the site and its kept secret, and disconnect");
    ImGui::Separator();
    ImGui::PopID();
}


// Asked before Replace takes out rows the user opened; Escape loads nothing.
void DrawReplaceQuestion(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Replace the playlist?";
    if (state.open_replace_question) {
        ImGui::OpenPopup(kQuestion);
        state.open_replace_question = false;
    }
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(model.replace_confirm.text.c_str());
    if (ImGui::Button("Replace##question")) {
        actions.load_mode = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel##replace") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void DrawProjectChooser(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    if (model.projects.empty()) {
        if (ImGui::Button("List Projects")) actions.list_projects = true;
        return;
    }
    const auto chosen = std::find_if(model.projects.begin(), model.projects.end(),
                                     [&](const TrackerProject& project) { return project.id == state.project_id; });
    if (ImGui::BeginCombo("Project", chosen == model.projects.end() ? "Choose a project" : chosen->name.c_str())) {
        for (const TrackerProject& project : model.projects) {
            ImGui::PushID(project.id.c_str());
            if (ImGui::Selectable(project.name.c_str(), state.project_id == project.id)) {
                state.project_id = project.id;
                actions.project_id = project.id;
            }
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
            if (!PlaylistMatchesFilter(playlist.name, state.filter.data())) continue;
            shown = true;
            ImGui::PushID(playlist.id.c_str());
            if (ImGui::Selectable(PlaylistEntryLabel(playlist).c_str(), state.playlist_id == playlist.id)) {
                state.playlist_id = playlist.id;
                actions.playlist_id = playlist.id;
            }
            ImGui::PopID();
        }
        if (!shown) WrappedIn(kThemeSecondaryText, "No playlist in this project.");
    }
    ImGui::EndChild();
}

// The fetched playlist as it would load, before the user loads it.
void DrawPreviewTable(const TrackerPanelModel& model) {
    if (model.preview_rows.empty()) return;
    ImGui::Text("%d items", static_cast<int>(model.preview_rows.size()));
    constexpr ImGuiTableFlags kFlags =
        ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH;
    const float eight_lines = ImGui::GetTextLineHeightWithSpacing() * 8.0f;
    if (!ImGui::BeginTable("##preview", 4, kFlags, ImVec2(0.0f, eight_lines))) return;
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const char* column : {"Shot", "Version", "Status", "Media"}) ImGui::TableSetupColumn(column);
    ImGui::TableHeadersRow();
    for (std::size_t i = 0; i < model.preview_rows.size(); ++i) {
        const TrackerPlaylistRow& row = model.preview_rows[i];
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
        if (!row.cached_path.empty() || row.media_state == 0 || row.media_state == 1)
            ImGui::TextUnformatted(word);
        else
            ImGui::TextColored(SlotColour(kThemeSecondaryText), "%s", word);
        if (item && !item->local_path.empty() && ImGui::IsItemHovered())
            SetTooltipInMainViewport("%s", item->local_path.c_str());
    }
    ImGui::EndTable();
}

void DrawPlaylistChooser(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    DrawProjectChooser(state, model, actions);
    if (!state.project_id.empty()) DrawPlaylistList(state, model, actions);
    DrawPreviewTable(model);
    if (ImGui::Button("Replace")) {
        if (model.replace_confirm.warn)
            state.open_replace_question = true;
        else
            actions.load_mode = 0;
    }
    TooltipEvenWhenDisabled("Load these items in place of the playlist");
    DrawReplaceQuestion(state, model, actions);
    ImGui::SameLine();
    if (ImGui::Button("Append")) actions.load_mode = 1;
    TooltipEvenWhenDisabled(
        "Add these items after the playlist; a file already open at the same path, linked to no tracker, takes their ids "
        "instead of a second row");
    WrappedIn(kThemeSecondaryText,
              "A preview that is not on this machine is downloaded only if you ask: after the load, or row by row below.");
}

void DrawLoadedRow(const TrackerLoadedRow& row, TrackerPanelActions& actions) {
    ImGui::PushID(row.row);
    char line[512];
    std::snprintf(line, sizeof line, "%d. %s  -  %s", row.row + 1, row.name.c_str(), LoadedMediaWord(row.media));
    const bool here = row.media == kLoadedLocal || row.media == kLoadedCached;
    if (here)
        ImGui::TextUnformatted(line);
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
        ImGui::BeginDisabled(row.downloading || !refusal.empty());
        const std::string label = row.downloading ? "Downloading..." : DownloadPreviewLabel(row.preview_size);
        if (ImGui::SmallButton(label.c_str())) actions.download_row = row.row;
        ImGui::EndDisabled();
        TooltipEvenWhenDisabled(refusal);
    }
    ImGui::PopID();
}

void DrawLoaded(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    if (model.downloads_queued > 0)
        WrappedIn(kThemeSecondaryText, std::to_string(model.downloads_queued) + " more to download, one at a time, while nothing plays");
    for (const TrackerLoadedRow& row : model.loaded) DrawLoadedRow(row, actions);
}

// Asked once after a load that left previews missing; Escape means Later.
void DrawDownloadQuestion(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Download the previews?";
    if (!model.download_question.empty() && !ImGui::IsPopupOpen(kQuestion)) ImGui::OpenPopup(kQuestion);
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (model.download_question.empty()) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    ImGui::TextUnformatted(model.download_question.c_str());
    if (ImGui::Button("Download All")) {
        actions.download_answer = 1;
        ImGui::CloseCurrentPopup();
    }
    TooltipEvenWhenDisabled("In the playlist's order, one at a time, while nothing plays; each shot plays once it is here");
    ImGui::SameLine();
    const bool later = ImGui::Button("Later");
    TooltipEvenWhenDisabled("Nothing is downloaded; each row keeps its own Download button");
    if (later || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        actions.download_answer = 2;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// What became of the last link handed to the player; a link whose rows wait
// asks where they go.
void DrawLink(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    ImGui::TextWrapped("Link: %s%s%s", model.link_state.c_str(), model.link_message.empty() ? "" : " - ",
                       model.link_message.c_str());
    if (!model.link_waiting) return;
    ImGui::Text("%d row(s) from the link", static_cast<int>(model.link_rows));
    if (ImGui::Button("Replace Playlist##link")) actions.link_choice = 0;
    ImGui::SameLine();
    if (ImGui::Button("Append to Playlist##link")) actions.link_choice = 1;
    ImGui::Separator();
}

ImVec4 SlotColour(int slot) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImVec4(colour.r, colour.g, colour.b, colour.a);
}

void WrappedIn(int slot, const std::string& text) {
    ImGui::PushStyleColor(ImGuiCol_Text, SlotColour(slot));
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

void TooltipEvenWhenDisabled(const std::string& text) {
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text.c_str());
}

bool Contains(const std::vector<int32_t>& rows, int32_t row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); }

std::string PublishLineLabel(const TrackerRowPublishState& candidate) {
    std::string label = std::to_string(candidate.row + 1) + ". " + candidate.label;
    if (candidate.annotated_frames > 0)
        label += "  (" + std::to_string(candidate.annotated_frames) +
                 (candidate.annotated_frames == 1 ? " frame)" : " frames)");
    return label;
}

void DrawPublishRow(TrackerPanelState& state, const TrackerPanelModel& model, const TrackerRowPublishState& candidate,
                    const std::vector<int32_t>& skipped) {
    ImGui::PushID(candidate.row);
    bool ticked = candidate.linked && state.unticked.count(candidate.row) == 0;
    ImGui::BeginDisabled(!candidate.linked);
    if (ImGui::Checkbox("##tick", &ticked)) {
        if (ticked) state.unticked.erase(candidate.row);
        else state.unticked.insert(candidate.row);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    const std::string label = PublishLineLabel(candidate);
    if (candidate.linked) ImGui::TextWrapped("%s", label.c_str());
    else
        WrappedIn(kThemeSecondaryText, label + "  -  " +
                                           PublishRowReasonText(candidate.reason, candidate.linked_elsewhere,
                                                                model.summary.kind, &TrackerKindLabel));
    if (Contains(skipped, candidate.row) || RowAlreadyPublished(candidate)) {
        ImGui::SameLine();
        WrappedIn(kThemeText, "[Already published]");
    }
    if (candidate.linked) {
        if (candidate.annotated_frames > 0 && !candidate.has_media)
            WrappedIn(kThemeSecondaryText,
                      "   the media is not on this machine: the text goes, the paint-overs cannot be flattened");
        if (!candidate.preview.empty()) {
            ImGui::SetNextItemOpen(true, ImGuiCond_Once);
            if (ImGui::TreeNode("Note text")) {
                WrappedIn(kThemeSecondaryText, candidate.preview);
                ImGui::TreePop();
            }
        }
    }
    ImGui::PopID();
}

// "Publish notes?": the question, who signs the notes (asked here when
// nobody chose a name yet), and the button that starts it.
void DrawPublishQuestion(TrackerPanelState& state, const TrackerPanelModel& model, const std::vector<int32_t>& ticked,
                         TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Publish notes?";
    if (state.open_publish_question) {
        ImGui::OpenPopup(kQuestion);
        state.open_publish_question = false;
    }
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const TrackerPublishSummary& summary = model.summary;
    ImGui::TextUnformatted(
        PublishQuestionText(static_cast<int32_t>(ticked.size()), summary.site, summary.kind, state.dry_run).c_str());
    const bool ask_name = summary.name_missing && !state.dry_run;
    if (!ask_name) {
        ImGui::TextUnformatted(NoteHeaderSentence(summary.reviewer_name).c_str());
    } else {
        ImGui::TextUnformatted("Your name for these notes:");
        ImGui::SameLine();
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 220.0f / 13.0f);
        ImGui::InputText("##reviewer_name", state.reviewer_name.data(), state.reviewer_name.size());
    }
    if (state.publish_status && !state.dry_run) WrappedIn(kThemeSecondaryText, "The statuses are published too.");
    const bool unnamed = ask_name && CleanPersonName(state.reviewer_name.data()).empty();
    ImGui::BeginDisabled(unnamed);
    if (ImGui::Button(state.dry_run ? "Show the requests" : "Publish##question")) {
        actions.publish = true;
        actions.rows = ticked;
        actions.publish_status = state.publish_status;
        actions.dry_run = state.dry_run;
        actions.may_ask_name = state.may_ask_name;
        if (ask_name) actions.reviewer_name = state.reviewer_name.data();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Cancel##publish") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void DrawPublishReport(const TrackerPanelModel& model) {
    const TrackerPublishSummary& summary = model.summary;
    if (summary.result_lines.empty()) return;
    ImGui::Separator();
    ImGui::TextUnformatted(summary.dry_run ? "Dry Run" : "Report");
    for (const TrackerPublishResultLine& result : summary.result_lines) {
        std::string label;
        for (const TrackerRowPublishState& candidate : summary.rows)
            if (candidate.row == result.row) label = candidate.label;
        const int slot = result.outcome == "failed"         ? kThemeRed
                         : !result.status_refusal.empty()   ? kThemeOrange
                         : result.outcome == "published"    ? kThemeGreen
                                                            : kThemeText;
        WrappedIn(slot, std::to_string(result.row + 1) + ". " + label + ": " + PublishReportLine(result));
        if (result.outcome != "dry_run") continue;
        ImGui::PushID(result.row + 1);
        if (ImGui::TreeNode("requests")) {
            for (const std::string& request : result.requests) ImGui::TextWrapped("%s", request.c_str());
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

void DrawPublish(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    const TrackerPublishSummary& summary = model.summary;
    if (summary.rows.empty()) WrappedIn(kThemeSecondaryText, "No clip has a note or a stroke yet.");
    std::vector<int32_t> skipped;
    for (const TrackerPublishResultLine& result : summary.result_lines)
        if (result.outcome == "skipped") skipped.push_back(result.row);
    for (const TrackerRowPublishState& candidate : summary.rows) DrawPublishRow(state, model, candidate, skipped);
    const std::vector<int32_t> ticked = TickedPublishRows(summary, state.unticked);
    ImGui::Checkbox("Publish status", &state.publish_status);
    TooltipEvenWhenDisabled("Also set each clip's status on the tracker, through the site's status map");
    if (state.publish_status) WrappedIn(kThemeSecondaryText, StatusMapPreviewText(summary.status_map, summary.site_statuses));
    const TrackerPublishReadinessResult ready = PublishReadinessOfTicked(summary, ticked, state.publish_status);
    const bool disabled = ticked.empty() || model.publishing || !ready.ok;
    ImGui::BeginDisabled(disabled);
    if (ImGui::Button("Publish...")) {
        state.dry_run = false;
        state.open_publish_question = true;
    }
    ImGui::EndDisabled();
    TooltipEvenWhenDisabled(!ticked.empty() && !ready.ok
                                ? ready.reason
                                : "Send the ticked clips' notes and annotated frames to the tracker; a confirmation comes first");
    ImGui::SameLine();
    ImGui::BeginDisabled(disabled);
    if (ImGui::Button("Dry Run")) {
        state.dry_run = true;
        state.open_publish_question = true;
    }
    ImGui::EndDisabled();
    TooltipEvenWhenDisabled(
        "Try the publication without changing anything: shows the requests it would send; only reads go to the tracker");
    DrawPublishQuestion(state, model, ticked, actions);
    DrawPublishReport(model);
}

// A publication started elsewhere (the notes panel) stopped to ask who signs
// its notes; the name typed here is kept as the user's name.
void DrawNameQuestion(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    constexpr const char* kQuestion = "Your name";
    if (model.asking_name && !ImGui::IsPopupOpen(kQuestion)) ImGui::OpenPopup(kQuestion);
    if (!ImGui::BeginPopupModal(kQuestion, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (!model.asking_name) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    ImGui::TextUnformatted("Your name for these notes:");
    ImGui::SameLine();
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 220.0f / 13.0f);
    const bool entered = ImGui::InputText("##reviewer_name_q", state.reviewer_name.data(), state.reviewer_name.size(),
                                         ImGuiInputTextFlags_EnterReturnsTrue);
    const bool named = !CleanPersonName(state.reviewer_name.data()).empty();
    if (!named) ImGui::BeginDisabled();
    const bool publish = ImGui::Button("Publish##name");
    if (!named) ImGui::EndDisabled();
    if ((publish || entered) && named) {
        actions.name_given = true;
        actions.reviewer_name = state.reviewer_name.data();
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel##name") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        actions.name_cancelled = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

}  // namespace

const char* LoadedMediaWord(int32_t media) {
    switch (media) {
        case kLoadedLocal: return "local";
        case kLoadedCached: return "cached";
        case kLoadedChecking: return "checking";
        default: return "not local";
    }
}

namespace {

// The tracker media cache names a preview by 64 hexadecimal digits and an extension.
bool IsCachedPreviewName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() < 66 || name[64] != '.') return false;
    return std::all_of(name.begin(), name.begin() + 64, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

int32_t LoadedRowMedia(const PlaylistItem& row, bool probe_pending) {
    if (row.path.empty()) return kLoadedNotLocal;
    if (probe_pending) return kLoadedChecking;
    if (row.duration <= 0) return kLoadedNotLocal;
    return IsCachedPreviewName(row.path) ? kLoadedCached : kLoadedLocal;
}

bool PlaylistMatchesFilter(const std::string& name, const std::string& filter) {
    return AsciiLower(name).find(AsciiLower(filter)) != std::string::npos;
}

const char* PreviewMediaWord(const TrackerPlaylistRow& row) {
    if (!row.cached_path.empty()) return "cached";
    if (row.media_state == 0) return "local";
    if (row.media_state == 1) return "mapped";
    return "not local";
}

std::string PlaylistEntryLabel(const TrackerPlaylist& playlist) {
    return playlist.updated_at.empty() ? playlist.name : playlist.name + "   " + playlist.updated_at;
}

std::vector<int32_t> TickedPublishRows(const TrackerPublishSummary& summary, const std::set<int32_t>& unticked) {
    std::vector<int32_t> ticked;
    for (const TrackerRowPublishState& candidate : summary.rows)
        if (candidate.linked && unticked.count(candidate.row) == 0) ticked.push_back(candidate.row);
    return ticked;
}

ReplaceWarning TrackerReplaceWarning(const std::vector<PlaylistItem>& rows) {
    ReplaceWarning warning;
    warning.count = static_cast<int32_t>(
        std::count_if(rows.begin(), rows.end(), [](const PlaylistItem& row) { return row.x_tracking.shot_id.empty(); }));
    warning.warn = warning.count > 0;
    if (warning.count == 1)
        warning.text = "1 row you opened yourself will be removed. Its notes stay with the media.";
    else if (warning.count > 1)
        warning.text = std::to_string(warning.count) + " rows you opened yourself will be removed. Their notes stay with the media.";
    return warning;
}

void DrawTrackerSites(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions, bool compact) {
    if (!model.notice.empty()) WrappedIn(kThemeOrange, model.notice);
    if (model.sites.empty() && !state.form_open) WrappedIn(kThemeSecondaryText, "No site yet: Add one.");
    for (const TrackerSiteRow& row : model.sites) DrawSiteRow(state, model, row, actions, compact);
    if (!state.form_open) {
        if (ImGui::Button("Add")) {
            TrackerSiteConfig fresh;
            fresh.kind = "kitsu";
            OpenSiteForm(state, fresh, "");
        }
        return;
    }
    if (!DrawTrackerSiteForm(state, model, compact)) return;
    actions.save_form = true;
    actions.form_site = state.form_site;
    actions.editing_id = state.editing_id;
    actions.secret = state.secret.data();
    actions.remember = state.remember;
    WipeSecret(state);
}

std::string SiteFieldHint(const std::string& kind, const std::string& field) {
    if (field == "name") return "A name of your choice for this site, used only in this player.";
    if (field == "url") {
        if (kind == "flow")
            return "The address you open Flow Production Tracking at in a browser, e.g. https://studio.shotgrid.autodesk.com.";
        if (kind == "ftrack") return "The address you open ftrack at in a browser, e.g. https://studio.ftrackapp.com.";
        return "The address you open Kitsu at in a browser; \"/api\" is added.";
    }
    if (field == "user") {
        if (kind == "flow") return "In Flow: Admin > Scripts > + Script. The script's name, as typed there.";
        if (kind == "ftrack") return "Your ftrack user name, shown in ftrack under My Account.";
        return "The e-mail you sign in to Kitsu with.";
    }
    if (field == "secret") {
        if (kind == "flow")
            return "In Flow: Admin > Scripts > + Script. The key is shown only once, when the script is created: copy it then.";
        if (kind == "ftrack") return "In ftrack: My Account > API key.";
        return "The password you sign in to Kitsu with (ask your Kitsu administrator if you sign in another way).";
    }
    return {};
}

std::string OpenPlaylistMenuText(const std::string& kind_label) {
    return "Open Playlist from " + (kind_label.empty() ? std::string("Tracker") : kind_label) + "...";
}

TrackerPanelState& TheTrackerPanelState() {
    static TrackerPanelState state;
    return state;
}

void OpenTrackerWindow(bool to_publish) {
    TrackerPanelState& state = TheTrackerPanelState();
    state.open = true;
    state.focus_request = true;
    state.focus_playlist = false;
    if (to_publish) state.focus_publish = true;
}

void OpenTrackerWindowAtPlaylist() {
    TrackerPanelState& state = TheTrackerPanelState();
    state.open = true;
    state.focus_request = true;
    state.focus_playlist = true;
}

namespace {

// What the connection section shows.
TrackerPanelModel ConnectionModel(const TrackerController& tracker) {
    TrackerPanelModel model;
    for (const TrackerSiteConfig& site : tracker.Sites())
        model.sites.push_back({site, tracker.SecretKept(site.id), TrackerSecretFromEnvironment(site.id).has_value()});
    model.notice = tracker.SiteFileNotice();
    model.store_encrypted = tracker.StoreEncrypted();
    model.connected = tracker.Connected();
    model.connecting_site = tracker.ConnectingSite();
    model.connection_text = tracker.ConnectionText();
    model.result_site = tracker.LastConnectSite();
    model.result_ok = tracker.ConnectionOk();
    if (model.connected) model.site_id = tracker.ConnectedSiteId();
    return model;
}

}  // namespace

void DrawTrackerConnectionSection(TrackerController& tracker) {
    if (!tracker.SecretsRefreshStarted()) tracker.RefreshSecrets();
    TrackerPanelState& state = TheTrackerPanelState();
    TrackerPanelActions actions;
    DrawTrackerSites(state, ConnectionModel(tracker), actions, true);
    ApplyTrackerPanelActions(tracker, state, actions);
}

TrackerPanelModel BuildTrackerPanelModel(const TrackerController& tracker, const std::vector<PlaylistItem>& rows,
                                         const std::function<bool(const std::string&)>& probe_pending) {
    TrackerPanelModel model = ConnectionModel(tracker);
    model.job_text = tracker.StateLabel();
    model.busy = tracker.Busy();
    model.last_error = tracker.LastErrorText();
    model.done = tracker.JobsDone();
    model.total = tracker.JobsQueued();
    model.publishing = tracker.Publishing() || tracker.WaitingForName();
    model.asking_name = tracker.WaitingForName();
    model.summary = TrackerPublishSummaryNow(tracker, rows);
    model.download_question = MissingPreviewsQuestion(tracker.DownloadQuestion());
    model.downloads_queued = tracker.DownloadsQueued();
    model.link_state = tracker.LinkState();
    model.link_message = tracker.LinkMessage();
    model.link_waiting = tracker.LinkWaitingChoice();
    model.link_rows = tracker.LinkRowCount();
    if (!model.connected) return model;
    model.site_id = tracker.ConnectedSiteId();
    if (const TrackerSiteConfig* site = tracker.FindSite(model.site_id)) model.kind = site->kind;
    model.user_name = tracker.UserName();
    model.projects = tracker.Projects();
    model.playlists = tracker.Playlists();
    model.preview_rows = tracker.LoadedRows();
    model.preview_items = tracker.LoadedItems();
    model.replace_confirm = TrackerReplaceWarning(rows);
    const std::string key = tracker.SiteKey();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TrackingMetadata& tracking = rows[i].x_tracking;
        if (tracking.tracker_site != key || tracking.tracker_kind != model.kind || tracking.shot_id.empty()) continue;
        TrackerLoadedRow loaded;
        loaded.row = static_cast<int32_t>(i);
        loaded.name = rows[i].display_name.empty() ? tracking.shot_name : rows[i].display_name;
        loaded.has_media = !rows[i].path.empty();
        const bool pending = loaded.has_media && probe_pending && probe_pending(rows[i].path);
        loaded.media = LoadedRowMedia(rows[i], pending);
        loaded.downloadable = loaded.media == kLoadedNotLocal && !tracking.media_ref.empty();
        loaded.preview_size = rows[i].preview_size;
        loaded.downloading = tracker.DownloadingRow(loaded.row);
        loaded.has_note = RowHasPublishContent(rows[i]);
        loaded.note_state = RowNotePublishState(rows[i], loaded.has_note, &loaded.note_sentence);
        model.loaded.push_back(loaded);
    }
    return model;
}

TrackerPanelActions DrawTrackerPanel(TrackerPanelState& state, const TrackerPanelModel& model) {
    TrackerPanelActions actions;
    ImGui::PushID("TrackerPanel");
    WrappedIn(kThemeSecondaryText,
              "Load a playlist from your production tracker, then publish the review's notes and statuses back to it.");
    if (model.busy) {
        ImGui::Text("%s  %d / %d", model.job_text.c_str(), model.done, model.total);
        ImGui::SameLine();
        if (ImGui::SmallButton("Cancel")) actions.cancel = true;
    }
    if (!model.last_error.empty()) WrappedIn(kThemeRed, model.last_error);
    if (!state.message.empty()) WrappedIn(kThemeOrange, state.message);
    DrawNameQuestion(state, model, actions);
    if (model.link_state != "none") DrawLink(model, actions);
    if (state.focus_playlist && model.connected) ImGui::SetNextItemOpen(false);
    if (ImGui::CollapsingHeader("Connection", ImGuiTreeNodeFlags_DefaultOpen)) DrawTrackerSites(state, model, actions, false);
    if (state.focus_playlist && model.connected) {
        ImGui::SetNextItemOpen(true);
        if (model.projects.empty()) actions.list_projects = true;
        state.focus_playlist = false;
    }
    if (model.connected && ImGui::CollapsingHeader("Playlist", ImGuiTreeNodeFlags_DefaultOpen))
        DrawPlaylistChooser(state, model, actions);
    // One question at a time: two modals opened at one level would close
    // each other every frame. The preview question waits for the name.
    if (!model.asking_name) DrawDownloadQuestion(model, actions);
    if (model.connected && !model.loaded.empty() && ImGui::CollapsingHeader("Loaded", ImGuiTreeNodeFlags_DefaultOpen))
        DrawLoaded(model, actions);
    if (model.connected) {
        if (state.focus_publish) {
            ImGui::SetNextItemOpen(true);
            ImGui::SetScrollHereY(0.0f);
            // A window's first frame knows no content height to scroll by: ask again on the next.
            if (!ImGui::IsWindowAppearing()) state.focus_publish = false;
        }
        if (ImGui::CollapsingHeader("Publish", ImGuiTreeNodeFlags_DefaultOpen)) DrawPublish(state, model, actions);
    }
    ImGui::PopID();
    return actions;
}

void ApplyTrackerPanelActions(TrackerController& tracker, TrackerPanelState& state, const TrackerPanelActions& actions) {
    if (actions.save_form) {
        state.form_errors = tracker.SaveTrackerSite(actions.form_site, actions.editing_id, actions.secret);
        if (state.form_errors.empty()) {
            state.form_open = false;
            tracker.Connect(actions.form_site.id, actions.secret, actions.remember);
        }
    }
    if (!actions.connect_site.empty()) tracker.Connect(actions.connect_site, "", false);
    if (!actions.forget_site.empty()) tracker.Forget(actions.forget_site);
    if (actions.disconnect) tracker.ResetSession();
    if (actions.list_projects) tracker.ListProjects();
    if (!actions.project_id.empty()) tracker.ListPlaylists(actions.project_id);
    if (!actions.playlist_id.empty()) tracker.FetchPlaylist(actions.playlist_id, -1);
    if (actions.load_mode >= 0) tracker.ApplyLoadedRows(actions.load_mode == 1);
    if (actions.download_row >= 0) {
        std::string error;
        state.message = tracker.StartDownload(actions.download_row, error) ? std::string() : error;
    }
    if (actions.download_answer > 0) tracker.AnswerDownloadAll(actions.download_answer == 1);
    if (actions.publish) {
        int32_t queued = 0;
        std::string error;
        TrackerPublishOptions options;
        options.publish_status = actions.publish_status;
        options.dry_run = actions.dry_run;
        options.may_ask_name = actions.may_ask_name;
        bool ok = tracker.Publish(actions.rows, options, queued, error);
        // The name typed in the confirmation lets the waiting publication go on at once.
        if (ok && tracker.WaitingForName() && !actions.reviewer_name.empty())
            ok = tracker.ContinuePublishWithName(actions.reviewer_name, error);
        state.message = ok ? std::string() : error;
    }
    if (actions.name_given) {
        std::string error;
        state.message = tracker.ContinuePublishWithName(actions.reviewer_name, error) ? std::string() : error;
    }
    if (actions.name_cancelled && tracker.WaitingForName()) tracker.DropWaitingPublish();
    if (actions.cancel) tracker.Cancel();
    if (actions.link_choice >= 0) tracker.ApplyLinkRows(actions.link_choice == 1);
}

void DrawTrackerWindow(TrackerController& tracker, TrackerPanelState& state, const std::vector<PlaylistItem>& rows) {
    if (!state.open) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(ImVec2(560.0f * UiScale(), 640.0f * UiScale()), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    if (state.focus_request) {
        state.focus_request = false;
        // A question open elsewhere keeps the front.
        if (ImGui::GetTopMostPopupModal() == nullptr) ImGui::SetNextWindowFocus();
    }
    if (ImGui::Begin("Tracker", &state.open)) {
        if (!tracker.SecretsRefreshStarted()) tracker.RefreshSecrets();
        const TrackerPanelActions actions =
            DrawTrackerPanel(state, BuildTrackerPanelModel(tracker, rows, tracker.hooks.media_check_pending));
        ApplyTrackerPanelActions(tracker, state, actions);
    }
    ImGui::End();
}
