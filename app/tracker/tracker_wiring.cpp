#include "app/tracker/tracker_wiring.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "automation/automation_event_sender.h"
#include "platform/main_thread.h"
#include "viewer/presentation_mode.h"
#include "app/tracker/tracker_renders.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "app/shared_state/loop_rules.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "foundation/interface_helpers.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "foundation/profile_folder.h"
#include "playback/playlist_rows/playlist_access.h"
#include "platform/files.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/clear_rows.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"
#include "playlist/row_load_probe.h"
#include "playlist/tracker_items.h"
#include "settings/interface_state_identity.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "platform/user_name.h"
#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "tracker/tracker_controller.h"
#include "tracker/status_mapping.h"
#include "tracker/tracker_setup.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "viewer/viewer_notice.h"

namespace {

std::vector<PlaylistItem> PlaylistRows() {
    PlaylistManager& playlist = Playlist();
    std::vector<PlaylistItem> rows;
    std::lock_guard lock(playlist.RowMutex);
    for (uint64_t i = 0; i < playlist.size(); ++i) rows.push_back(playlist.CopyItemAt(i));
    return rows;
}

// Replacing the playlist from the tracker would lose notes not yet published
// or saved anywhere else: the autosave, brought up to date, is kept first
// beside itself, and the log says where.
void KeepPlaylistBeforeReplace(PlaylistManager& playlist) {
    if (playlist.autosave_path.empty() || playlist.size() == 0) return;
    playlist.AutoSaveTick(true);
    std::ifstream in(playlist.autosave_path, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string kept =
        (std::filesystem::path(playlist.autosave_path).parent_path() / "autosave.before-tracker.qjl").string();
    const FileReplaceResult result = ReplaceFileDurably(kept, text.str());
    (result.Succeeded() ? WriteInfoLog : WriteWarningLog)(
        result.Succeeded()
            ? "[Tracker] The playlist before the tracker's rows is kept in " + kept
            : "[Tracker] Could not keep the playlist before the tracker's rows in " + kept + ": " + result.error);
}

// A replace shows the first row that has media, as opening files does.
void LoadTrackerRows(const TrackerPlayer& player, const std::vector<PlaylistItem>& rows, bool append) {
    LoadTrackerItemsIntoPlaylist(rows, append);
    Playlist().AutoSave();
    if (append) return;
    for (int32_t i = 0; i < static_cast<int32_t>(rows.size()); ++i) {
        if (rows[static_cast<size_t>(i)].path.empty()) continue;
        player.show_row(i);
        return;
    }
}

bool RowShowsVersion(const PlaylistItem& row, const std::string& shot_id, const std::string& version_id) {
    return row.x_tracking->version_id == version_id && (shot_id.empty() || row.x_tracking->shot_id == shot_id);
}

void RecordPublished(int32_t row, const std::string& shot_id, const std::string& version_id,
                     const PublishedNote& note) {
    PlaylistManager& playlist = Playlist();
    {
        std::lock_guard lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (!RowShowsVersion(item, shot_id, version_id)) return;
        item.x_tracking.Edit().published = note;
    }
    // The hash on the row is what keeps the note from going out twice, also after a restart.
    playlist.AutoSave();
}

void RecordDownload(const TrackerPlayer& player, int32_t row, const std::string& version_id, const std::string& path) {
    PlaylistManager& playlist = Playlist();
    {
        std::lock_guard lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (!RowShowsVersion(item, "", version_id)) return;
        item.path = NormalizePathKey(path);
        NoteCacheFileChange(item);
        item.is_video = true;
        item.duration = 0;
        // The row's clip changed in place: what is kept over the rows' paths follows.
        BumpPlaylistGeneration(playlist);
        PendingClipProbes().Add(item.path);
    }
    RequestClipProbe(row);
    playlist.AutoSave();
    if (CurrentRowIndex() == row || CurrentRowIndex() < 0) player.show_row(row);
}

// The last row of that tracker version on that site becomes the current row.
void ShowLinkedVersion(const TrackerPlayer& player, const std::string& version_id, const std::string& site_key) {
    int32_t found = -1;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        for (uint64_t i = playlist.size(); i-- > 0 && found < 0;) {
            const TrackingMetadata& tracking = playlist.at(i).x_tracking;
            if (tracking.tracker_site == site_key && tracking.version_id == version_id) found = static_cast<int32_t>(i);
        }
    }
    if (found >= 0) player.show_row(found);
}

// A row numbers its frames in tracker notes as the player shows them.
TrackerRowNumbering RowNumberingForTracker(const PlaylistItem& item, int32_t) {
    const RowFrameNumbering facts(item.start_frame, item.is_video, item.path, Preferences().default_start_number);
    TrackerRowNumbering numbering;
    numbering.start_frame = facts.start_frame;
    if (!item.is_video)
        numbering.number_text = item.frame_number_text.empty() ? facts.first_number_text : item.frame_number_text;
    numbering.default_start = facts.default_start;
    return numbering;
}

// The name notes are signed with: the one typed in the preferences, else
// the user-name override or the system's.
std::string ReviewerNameNow() {
    const std::string typed = TrimIdentityField(InterfaceState().typed_identity.name);
    return typed.empty() ? LocalUserName() : typed;
}

// The e-mail notes carry: the one typed in the preferences, else the one the
// review session keeps for this seat.
std::string ReviewerEmailNow(const SessionState& session) {
    const std::string typed = TrimIdentityField(InterfaceState().typed_identity.email);
    return typed.empty() ? session.local.email : typed;
}

// Whether the user ever chose a name: the system's login name is not one.
bool ReviewerNameChosen() {
    if (!TrimIdentityField(InterfaceState().typed_identity.name).empty()) return true;
    static const std::string system_name = PickLocalUserName({}, OsUserName());
    return LocalUserName() != system_name;
}

// The name typed at Publish's question becomes the user's name, kept in the
// preferences; the e-mail stays.
void KeepReviewerName(const TrackerPlayer& player, const std::string& name) {
    const std::string repaired = SanitizeUtf8(name);
    if (TrimIdentityField(repaired).empty()) return;
    const UserIdentity typed = CopyWithTrimmedIdentity(InterfaceState().typed_identity, {repaired, ""});
    InterfaceState().typed_identity = typed;
    SetLocalIdentity(player.session, typed.name, "");
    SaveSessionConfig(player.state.current_frame);
}

// Opens the Tracker window, where the name is asked; not over another modal dialog.
bool ShowTrackerWindowForName() {
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetTopMostPopupModal() != nullptr) return false;
    ShowTrackerWindow(false);
    RequestMainLoopWake(WakeReason::Input);
    return true;
}

// Links of this launch's command line, opened at the first pass, once the
// automation channel can carry their events.
std::vector<std::string>& LaunchLinks() {
    static std::vector<std::string> links;
    DOVRANE_MAIN_THREAD_STATIC(links);
    return links;
}

}  // namespace

void KeepTrackerLaunchLinks(const std::vector<std::string>& links) { LaunchLinks() = links; }

void HandOverLinkToTracker(const std::string& link) { Tracker().OpenTrackerLink(link); }

void ConnectTracker(const TrackerPlayer& player) {
    SetupTracker(ProfileFolder());
    TrackerControllerHooks& hooks = Tracker().hooks;
    hooks.send_event = AutomationEventSender(&player.ipc);
    hooks.playlist_rows = PlaylistRows;
    hooks.reviewer_name = ReviewerNameNow;
    hooks.reviewer_email = [&session = player.session] { return ReviewerEmailNow(session); };
    hooks.reviewer_name_set = ReviewerNameChosen;
    hooks.set_reviewer_name = [player](const std::string& name) { KeepReviewerName(player, name); };
    hooks.show_tracker_window = ShowTrackerWindowForName;
    hooks.load_items = [player](std::vector<PlaylistItem> rows, bool append) { LoadTrackerRows(player, rows, append); };
    SetTrackerItemsHooks({.clear_playlist_and_caches = [] {
        KeepPlaylistBeforeReplace(Playlist());
        ClearPlaylistAction();
    }});
    hooks.record_published = RecordPublished;
    hooks.record_download = [player](int32_t row, const std::string& version_id, const std::string& path) {
        RecordDownload(player, row, version_id, path);
    };
    hooks.show_linked_version = [player](const std::string& version_id, const std::string& site_key) {
        ShowLinkedVersion(player, version_id, site_key);
    };
    hooks.open_tracker_window = [] { ShowTrackerWindow(false); };
    hooks.show_notice = ShowViewerNotice;
    hooks.row_numbering = RowNumberingForTracker;
    hooks.media_check_pending = [](const std::string& path) { return PendingClipProbes().Contains(path); };
    hooks.viewer_busy = [&state = player.state] { return state.playing; };
    // A download would take the bandwidth the session's pictures and voices need.
    hooks.in_review_session = [&session = player.session] { return session.session_active; };
    hooks.make_render = MakeTrackerFrameRender;
}

void TrackerTick() {
    SetupTracker(ProfileFolder());  // once a process; later calls return at once
    Tracker().SetCacheDays(Preferences().tracker_cache_days);
    for (const std::string& link : std::exchange(LaunchLinks(), {})) Tracker().OpenTrackerLink(link);
    Tracker().Tick();
}

void DrawTrackerWindows() {
    TrackerPanelState& state = TheTrackerPanelState();
    if (!state.open || PresentationModeOn()) return;
    DrawTrackerWindow(Tracker(), state, PlaylistRows());
}

std::string OpenTrackerPlaylistMenuLabel() { return OpenPlaylistMenuText(ConnectedTrackerKindLabel()); }

std::string ConnectedTrackerKindLabel() {
    const TrackerController& tracker = Tracker();
    if (!tracker.Connected()) return {};
    const TrackerSiteConfig* site = tracker.FindSite(tracker.ConnectedSiteId());
    return site != nullptr ? TrackerKindLabel(site->kind) : std::string{};
}

void StopTrackerWork() { Tracker().Shutdown(); }

std::optional<TrackerStatusSite> TrackerStatusSiteOfRow(const SessionState& session, int32_t row) {
    const TrackerController& tracker = Tracker();
    if (!tracker.Connected() || tracker.Statuses().empty() || LocalSeatMayDecide(session)) return std::nullopt;
    std::string row_site;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return std::nullopt;
        row_site = playlist.at(static_cast<uint64_t>(row)).x_tracking->tracker_site;
    }
    if (row_site != tracker.SiteKey()) return std::nullopt;
    const TrackerSiteConfig* site = tracker.FindSite(tracker.ConnectedSiteId());
    const std::map<std::string, std::string> map =
        site != nullptr ? site->status_map : std::map<std::string, std::string>{};
    TrackerStatusSite offered;
    for (const TrackerStatus& status : tracker.Statuses()) {
        TrackerStatusChoice choice{status.name, status.code, 0, false};
        for (const auto& [word, decision] : {std::pair{"pending", 0}, {"approved", 1}, {"not_approved", 2}}) {
            const std::optional<TrackerStatus> named = FindSiteStatus(word, map, tracker.Statuses());
            if (named && *named == status) choice = {status.name, status.code, decision, true};
        }
        offered.statuses.push_back(std::move(choice));
    }
    return offered;
}
