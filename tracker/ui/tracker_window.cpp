#include "tracker/ui/tracker_window.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "net/credential_store.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_note_text.h"
#include "tracker/ui/row_link_state.h"
#include "ui/theme_colour_lookup.h"

namespace {

constexpr const char* kKinds[] = {"kitsu", "ftrack", "flow"};

void WipeSecret(TrackerPanelState& state) { state.secret.fill('\0'); }

// An editable text bound to a std::string through a fixed buffer.
bool InputString(const char* label, std::string& value, std::size_t size = 512, ImGuiInputTextFlags flags = 0) {
    std::vector<char> buffer(size, '\0');
    std::memcpy(buffer.data(), value.data(), std::min(value.size(), size - 1));
    if (!ImGui::InputText(label, buffer.data(), buffer.size(), flags)) return false;
    value = buffer.data();
    return true;
}

void DrawSiteForm(TrackerPanelState& state, TrackerPanelActions& actions) {
    TrackerSiteConfig& site = state.form_site;
    ImGui::TextUnformatted(state.editing_id.empty() ? "New site" : ("Edit " + state.editing_id).c_str());
    InputString("Name##site", site.id, 128);
    if (ImGui::BeginCombo("Kind##site", TrackerKindLabel(site.kind).c_str())) {
        for (const char* kind : kKinds)
            if (ImGui::Selectable(TrackerKindLabel(kind).c_str(), site.kind == kind)) site.kind = kind;
        ImGui::EndCombo();
    }
    InputString("Address##site", site.base_url);
    InputString(site.kind == "kitsu" ? "E-mail##site" : "User##site", site.user, 256);
    ImGui::InputText(site.kind == "ftrack" ? "API key##site" : site.kind == "flow" ? "Script key##site" : "Password##site",
                     state.secret.data(), state.secret.size(), ImGuiInputTextFlags_Password);
    ImGui::Checkbox("Remember in the credential store", &state.remember);
    InputString("CA certificate file##site", site.ca_cert_file);
    InputString("Proxy (empty, direct or http://host:port)##site", site.proxy, 256);
    for (const std::string& error : state.form_errors) ImGui::TextColored(ImVec4(0.9f, 0.3f, 0.3f, 1.0f), "%s", error.c_str());
    if (ImGui::Button("Save & Test")) {
        actions.save_form = true;
        actions.form_site = site;
        actions.editing_id = state.editing_id;
        actions.secret = state.secret.data();
        actions.remember = state.remember;
        WipeSecret(state);
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel##form")) {
        state.form_open = false;
        state.form_errors.clear();
        WipeSecret(state);
    }
}

void DrawConnection(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    if (!model.notice.empty()) ImGui::TextWrapped("%s", model.notice.c_str());
    if (model.sites.empty() && !state.form_open) ImGui::TextWrapped("No tracker site yet: add one.");
    for (const TrackerSiteRow& row : model.sites) {
        ImGui::PushID(row.site.id.c_str());
        const bool connected = model.connected && model.site_id == row.site.id;
        ImGui::Text("%s  (%s, %s)%s", row.site.id.c_str(), TrackerKindLabel(row.site.kind).c_str(), row.site.user.c_str(),
                    connected ? "  connected" : "");
        ImGui::SameLine();
        const char* secret_state = row.environment_secret       ? "secret from the environment"
                                   : !row.secret_kept.has_value() ? "secret: checking"
                                   : *row.secret_kept            ? "secret kept"
                                                                 : "no secret kept";
        ImGui::TextDisabled("%s", secret_state);
        if (connected) {
            if (ImGui::Button("Disconnect")) actions.disconnect = true;
        } else if (ImGui::Button(model.connecting_site == row.site.id ? "Connecting..." : "Connect")) {
            actions.connect_site = row.site.id;
        }
        ImGui::SameLine();
        if (ImGui::Button("Edit")) {
            state.form_open = true;
            state.form_site = row.site;
            state.editing_id = row.site.id;
            state.form_errors.clear();
            WipeSecret(state);
        }
        ImGui::SameLine();
        if (ImGui::Button("Forget")) actions.forget_site = row.site.id;
        ImGui::PopID();
    }
    if (!model.connection_text.empty()) ImGui::TextWrapped("%s", model.connection_text.c_str());
    // No keyring answered: remembered secrets go to an owner-only file, which the user must know.
    if (model.store_encrypted == false)
        ImGui::TextColored(ImVec4(0.95f, 0.7f, 0.2f, 1.0f), "%s",
                           "The credential store is a file only you can read, not encrypted: no desktop keyring answered.");
    if (state.form_open) {
        ImGui::Separator();
        DrawSiteForm(state, actions);
    } else if (ImGui::Button("Add Site...")) {
        state.form_open = true;
        state.form_site = TrackerSiteConfig{};
        state.form_site.kind = "kitsu";
        state.editing_id.clear();
        state.form_errors.clear();
        WipeSecret(state);
    }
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
        actions.playlist_id = state.playlist_id;
        actions.load_mode = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel##replace") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void DrawPlaylistChooser(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    if (ImGui::Button("List Projects")) actions.list_projects = true;
    for (const TrackerProject& project : model.projects) {
        ImGui::PushID(project.id.c_str());
        if (ImGui::Selectable(project.name.c_str(), state.project_id == project.id)) {
            state.project_id = project.id;
            actions.project_id = project.id;
        }
        ImGui::PopID();
    }
    if (!model.playlists.empty()) ImGui::Separator();
    for (const TrackerPlaylist& playlist : model.playlists) {
        ImGui::PushID(playlist.id.c_str());
        const std::string label = playlist.name + (playlist.updated_at.empty() ? "" : "  " + playlist.updated_at);
        if (ImGui::Selectable(label.c_str(), state.playlist_id == playlist.id)) state.playlist_id = playlist.id;
        ImGui::PopID();
    }
    if (state.playlist_id.empty()) return;
    if (ImGui::Button("Replace Playlist")) {
        if (model.replace_confirm.warn) {
            state.open_replace_question = true;
        } else {
            actions.playlist_id = state.playlist_id;
            actions.load_mode = 0;
        }
    }
    DrawReplaceQuestion(state, model, actions);
    ImGui::SameLine();
    if (ImGui::Button("Append to Playlist")) {
        actions.playlist_id = state.playlist_id;
        actions.load_mode = 1;
    }
}

void DrawLoaded(const TrackerPanelModel& model, TrackerPanelActions& actions) {
    int32_t missing = 0;
    for (const TrackerLoadedRow& row : model.loaded) {
        ImGui::PushID(row.row);
        ImGui::Text("%d  %s  %s", row.row + 1, row.name.c_str(), row.has_media ? "local" : "not on this machine");
        if (row.note_state == kNotePublished || row.note_state == kNoteToSend) {
            ImGui::SameLine();
            ImGui::TextDisabled("%s", row.note_state == kNotePublished ? "note published" : "note to send");
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.note_sentence.c_str());
        }
        if (!row.has_media && row.downloadable) {
            ++missing;
            ImGui::SameLine();
            if (ImGui::SmallButton("Download")) actions.download_row = row.row;
        }
        ImGui::PopID();
    }
    if (!model.download_question.empty()) {
        ImGui::TextWrapped("%s", model.download_question.c_str());
        if (ImGui::Button("Download All")) actions.download_all = true;
        ImGui::SameLine();
        if (ImGui::Button("Later")) actions.download_later = true;
    } else if (missing > 1 && ImGui::Button("Download All Missing Previews")) {
        actions.download_all = true;
    }
    if (model.downloads_queued > 0) ImGui::Text("%d preview(s) waiting to download", static_cast<int>(model.downloads_queued));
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
    if (!state.message.empty()) WrappedIn(kThemeOrange, state.message);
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
    if (model.connected) model.site_id = tracker.ConnectedSiteId();
    return model;
}

}  // namespace

void DrawTrackerConnectionSection(TrackerController& tracker) {
    if (!tracker.SecretsRefreshStarted()) tracker.RefreshSecrets();
    TrackerPanelState& state = TheTrackerPanelState();
    TrackerPanelActions actions;
    DrawConnection(state, ConnectionModel(tracker), actions);
    ApplyTrackerPanelActions(tracker, state, actions);
}

TrackerPanelModel BuildTrackerPanelModel(const TrackerController& tracker, const std::vector<PlaylistItem>& rows) {
    TrackerPanelModel model = ConnectionModel(tracker);
    model.job_text = tracker.StateLabel();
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
    model.user_name = tracker.UserName();
    model.projects = tracker.Projects();
    model.playlists = tracker.Playlists();
    model.replace_confirm = TrackerReplaceWarning(rows);
    const std::string key = tracker.SiteKey();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TrackingMetadata& tracking = rows[i].x_tracking;
        if (tracking.tracker_site != key || tracking.shot_id.empty()) continue;
        TrackerLoadedRow loaded;
        loaded.row = static_cast<int32_t>(i);
        loaded.name = rows[i].display_name.empty() ? tracking.shot_name : rows[i].display_name;
        loaded.has_media = !rows[i].path.empty();
        loaded.downloadable = !tracking.media_ref.empty();
        loaded.has_note = RowHasPublishContent(rows[i]);
        loaded.note_state = RowNotePublishState(rows[i], loaded.has_note, &loaded.note_sentence);
        model.loaded.push_back(loaded);
    }
    return model;
}

TrackerPanelActions DrawTrackerPanel(TrackerPanelState& state, const TrackerPanelModel& model) {
    TrackerPanelActions actions;
    DrawNameQuestion(state, model, actions);
    if (model.link_state != "none") DrawLink(model, actions);
    if (ImGui::CollapsingHeader("Connection", state.focus_playlist && model.connected ? 0 : ImGuiTreeNodeFlags_DefaultOpen))
        DrawConnection(state, model, actions);
    if (model.connected) {
        if (state.focus_playlist) {
            ImGui::SetNextItemOpen(true);
            if (model.projects.empty()) actions.list_projects = true;
            state.focus_playlist = false;
        }
        if (ImGui::CollapsingHeader("Playlist")) DrawPlaylistChooser(state, model, actions);
        if (ImGui::CollapsingHeader("Loaded", ImGuiTreeNodeFlags_DefaultOpen)) DrawLoaded(model, actions);
        if (state.focus_publish) {
            ImGui::SetNextItemOpen(true);
            ImGui::SetScrollHereY(0.0f);
            state.focus_publish = false;
        }
        if (ImGui::CollapsingHeader("Publish", ImGuiTreeNodeFlags_DefaultOpen)) DrawPublish(state, model, actions);
    }
    ImGui::Separator();
    ImGui::Text("Tracker: %s", model.job_text.c_str());
    if (model.job_text != "idle") {
        ImGui::SameLine();
        if (ImGui::SmallButton("Cancel")) actions.cancel = true;
    }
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
    if (actions.load_mode >= 0 && !actions.playlist_id.empty()) tracker.FetchPlaylist(actions.playlist_id, actions.load_mode == 1);
    if (actions.download_row >= 0) {
        std::string error;
        state.message = tracker.StartDownload(actions.download_row, error) ? std::string() : error;
    }
    if (actions.download_all) tracker.AnswerDownloadAll(true);
    if (actions.download_later) tracker.AnswerDownloadAll(false);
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
    ImGui::SetNextWindowSize(ImVec2(560.0f, 640.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.5f));
    if (state.focus_request) {
        state.focus_request = false;
        ImGui::SetNextWindowFocus();
    }
    if (ImGui::Begin("Tracker", &state.open)) {
        if (!tracker.SecretsRefreshStarted()) tracker.RefreshSecrets();
        const TrackerPanelActions actions = DrawTrackerPanel(state, BuildTrackerPanelModel(tracker, rows));
        ApplyTrackerPanelActions(tracker, state, actions);
    }
    ImGui::End();
}
