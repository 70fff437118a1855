#include "tracker/ui/tracker_window.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "net/credential_store.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_note_text.h"
#include "tracker/ui/row_link_state.h"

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

void DrawPublish(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions) {
    ImGui::Checkbox("Publish status", &state.publish_status);
    const TrackerStripActions strip = DrawTrackerPublishStrip(model.summary, state.publish_status);
    actions.publish = strip.publish;
    actions.dry_run = strip.dry_run;
    actions.publish_status = state.publish_status;
    if (!state.message.empty()) ImGui::TextWrapped("%s", state.message.c_str());
}

}  // namespace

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

TrackerPanelModel BuildTrackerPanelModel(const TrackerController& tracker, const std::vector<PlaylistItem>& rows) {
    TrackerPanelModel model;
    for (const TrackerSiteConfig& site : tracker.Sites())
        model.sites.push_back({site, tracker.SecretKept(site.id), TrackerSecretFromEnvironment(site.id).has_value()});
    model.notice = tracker.SiteFileNotice();
    model.store_encrypted = tracker.StoreEncrypted();
    model.connected = tracker.Connected();
    model.connecting_site = tracker.ConnectingSite();
    model.connection_text = tracker.ConnectionText();
    model.job_text = tracker.StateLabel();
    model.publishing = tracker.Publishing();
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
            ImGui::SetScrollHereY(1.0f);
            state.focus_publish = false;
        }
        if (ImGui::CollapsingHeader("Publish")) DrawPublish(state, model, actions);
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
        state.message = tracker.Publish(std::nullopt, actions.publish_status, actions.dry_run, queued, error)
                            ? std::to_string(queued) + " note(s) queued"
                            : error;
    }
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
