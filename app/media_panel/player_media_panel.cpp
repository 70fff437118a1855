/*
 * Joins the media panel to the rest of the player: window drops, queued row work, prefetching and
 * the panel's modal boxes. A drop is judged against its surroundings, its side results are handed
 * out at once, and its pending lists are placed later by PlacePendingDrop. Placing either gives a
 * load straight away or leaves the files for the "Media Detected" question, whose answer gives the
 * load when the modals are drawn. Both ways end in StartDropLoad. The functions share the
 * process's playlist and the state reached through MediaPanelPlayer.
 */
#include "app/media_panel/player_media_panel.h"

#include <nlohmann/json.hpp>

#include "app/timeline/timeline_track_rows.h"
#include "app/timeline/timeline_window.h"

#include <mutex>

#include "app/compare/compare_commands.h"
#include "automation/automation_event_sender.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "media/cache/ram_cache.h"
#include "app/clip_switch/media_switch.h"
#include "app/clip_switch/row_switch.h"
#include "app/session/chat/chat_attachments.h"
#include "app/session/chat/session_chat_view.h"
#include "ui/shell/dialog_service.h"
#include "foundation/main_loop_wake.h"
#include "colour/ocio_config_choice.h"
#include "playback/playlist_rows/playlist_access.h"
#include "foundation/debug_log.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/add_media_rows_restore.h"
#include "playlist/clear_rows.h"
#include "media/cache/memory_accounts.h"
#include "media/readers/clip_probe.h"
#include "media/readers/picture_attributes_probe.h"
#include "playback/transport/loop_settings.h"
#include "playlist/import_directory.h"
#include "playlist/neighbour_prefetch.h"
#include "playlist/open_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/review_work.h"
#include "settings/preference_store.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/media_panel/drop_questions.h"
#include "ui/media_panel/import_directory_modal.h"
#include "ui/media_panel/relink_window.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "review/notes/earlier_notes_store.h"
#include "review/notes/note_pictures_on_rows.h"
#include "versions/pending_version_requests.h"
#include "versions/pipeline_version_request.h"
#include "versions/relink_version_board.h"
#include "playlist/row_thumbnail_worker.h"
#include "review/annotations/wipe_divider.h"
#include "viewer/viewer_draw_state.h"

#include "app/media_panel/row_cards.h"
#include "app/shared_state/loop_rules.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "foundation/toasts.h"
#include "viewer/viewer_notice.h"
#include "ui/theme_colour_lookup.h"

#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>

namespace {

// B's side of the compare picture takes a dropped clip onto track B.
std::optional<ComparePictureRecord> ComparePictureOnScreen(const MainLoopState& state, DropPoint window_at) {
    // A picture of one pixel or less in either direction counts as not on screen, so no drop is
    // matched against it.
    if (!state.ab_compare_on || state.picture_rect.width <= 1.0f || state.picture_rect.height <= 1.0f)
        return std::nullopt;
    // The divider handed over depends on ab_view: 2 gives -1, which makes the whole picture B's
    // side; 0 gives 2, past the opposite end, which leaves B no side; any other value passes the
    // real wipe position.
    ComparePictureRecord picture;
    // From window to screen coordinates: a picture at x 100 in a window standing at 300 is
    // recorded at 400.
    picture.x = state.picture_rect.x + window_at.x;
    picture.y = state.picture_rect.y + window_at.y;
    picture.width = state.picture_rect.width;
    picture.height = state.picture_rect.height;
    // Showing B alone, the whole picture is B's side.
    picture.wipe_position = state.ab_view == 2 ? -1.0f : state.ab_view == 0 ? 2.0f : state.wipe_position;
    picture.wipe_angle_degrees = state.wipe_angle;
    const ViewerDrawState& viewer = MainViewerDrawState();
    picture.flip_horizontal = viewer.flip_horizontal;
    picture.flip_vertical = viewer.flip_vertical;
    picture.rotation = viewer.rotation;  // quarter turns
    return picture;
}

// The timeline's rows and the note fields were recorded in window pixels; a
// drop's point is on the screen.
DropSurroundings DropSurroundingsOf(const MediaPanelPlayer& player, const DropWindowFacts& window) {
    DropSurroundings around;
    const std::optional<DropPoint> cursor = DropPointInWindow(player.state.drop.pending, window);
    // The order of the tests matters: cursor may be empty and is read only after it was checked,
    // and without an active session the chat is not asked at all.
    around.chat_takes_drop = player.session.session_active && cursor && session_ui::ChatTakesDrop(cursor->x, cursor->y);
    const DropPoint at = ReadDropWindowFacts(player.window).window_position;
    around.note_zones = NoteDropZones();
    for (NoteAttachmentZone& zone : around.note_zones) {
        // All four edges move by the window's position, so the size is kept: with the window at
        // (300, 200), a field whose corner was recorded at (40, 10) now starts at (340, 210).
        zone.rect.x0 += at.x;
        zone.rect.x1 += at.x;
        zone.rect.y0 += at.y;
        zone.rect.y1 += at.y;
    }
    // GetFrameCount needs a live ImGui context; without one the frame number keeps its default.
    if (ImGui::GetCurrentContext() != nullptr) around.interface_frame = static_cast<uint64_t>(ImGui::GetFrameCount());
    around.playlist_empty = Playlist().empty();
    around.auto_detect_sequence = Preferences().auto_detect_sequence.Load();
    // A track whose row is not valid is left at its default entry, so no stale rectangle is
    // offered as a target.
    for (int32_t track = 0; track < 2; ++track) {
        const TrackRowRect row = TrackRowRectOf(track);
        if (row.valid) around.track_rows[track] = DropRect{row.x0 + at.x, row.y0 + at.y, row.x1 + at.x, row.y1 + at.y};
    }
    around.compare_picture = ComparePictureOnScreen(player.state, at);
    return around;
}

// What the drop left for the chat, the notes, the colour loader, the recent
// lists, the Unsupported Format question and the Import Directory list.
void CarryOutDrop(PlayerMediaPanel& panel, const DropOutcome& outcome) {
    if (!outcome.chat_files.empty()) session_ui::AttachFilesToChat(outcome.chat_files);
    for (const DroppedNoteFile& attachment : outcome.note_attachments)
        TheNotePictures().QueueNoteImageFile(Playlist(), attachment.row, attachment.path);
    // A dropped colour configuration is loaded off the render thread; it is
    // kept for the next start once it loaded.
    if (!outcome.colour_config.empty()) RequestOcioConfigChoice(OcioFileChoice(outcome.colour_config));
    for (const std::string& path : outcome.recent_playlists) AddRecentPlaylist(path);
    for (const std::string& path : outcome.recent_media) AddRecentMedia(path);
    // Added to, not replaced: a second drop made while the box still waits keeps the lines of the
    // first.
    panel.unsupported_lines += outcome.unsupported_lines;
    // The outcome holds path then row, while the queue takes row then path.
    for (const auto& [path, row] : outcome.list_thumbnails) QueueRowPathRequest(row, path);
}

// Every drop here goes through this one call, so real window facts and default ones lead to the
// same side results. The surroundings are gathered before the drop is handled, and so describe the
// player as it was before any of its results were carried out.
DropOutcome Drop(const MediaPanelPlayer& player, const DropWindowFacts& window, int count, const char* const* paths) {
    const DropOutcome outcome =
        HandleWindowDrop(player.state.drop, window, count, paths, DropSurroundingsOf(player, window));
    CarryOutDrop(player.panel, outcome);
    return outcome;
}

// Starts the load a placed drop asked for: its row on track A, or its file on B.
void StartDropLoad(const MediaPanelPlayer& player, const DropLoad& load) {
    // A default DropLoad has row -1 and an empty path, so callers may pass one on without
    // checking: neither branch does anything.
    if (load.row >= 0) player.load_row(load.row);
    if (load.track_b_path.empty()) return;
    std::string reason;
    // The null test comes first and guards the dereference after it. With no RAM cache, or once
    // the clip is loaded, the work ends here; only a refusal goes on to the log and the notice,
    // both of which use the reason filled in by the call.
    if (!player.ram_cache || LoadPathOnTrackB(player.state, *player.ram_cache, load.track_b_path, reason)) return;
    WriteWarningLog("[Drop] track B refused " + load.track_b_path + ": " + reason);
    ShowPlaylistNotice(reason);
}

ImportDirectoryModalHooks ImportHooks(const MediaPanelPlayer& player) {
    ImportDirectoryModalHooks hooks;
    hooks.clear_playlist = ClearPlaylistAction;
    hooks.load_row = player.load_row;
    hooks.add_media = [](const std::string& path) { AddMediaProbedInBackground(path); };
    // Counts when called instead of keeping a number, so rows added during the import are
    // included.
    hooks.row_count = [] { return Playlist().size(); };
    return hooks;
}

// Scale and current row are plain values taken now, so these hooks suit one draw only;
// DrawMediaPanelWindows builds them anew each time.
RelinkMissingMediaHooks RelinkHooks(const MediaPanelPlayer& player) {
    RelinkMissingMediaHooks hooks;
    hooks.scale = player.state.ui_scale;
    hooks.current_row = CurrentRowIndex();
    hooks.load_row = player.load_row;
    hooks.follow_version_board = FollowRelinkOnVersionBoard;
    hooks.queue_row_path_request = [](int32_t row, const PlaylistItem& item) { QueueRowPathRequest(row, item.path); };
    hooks.mark_animating = [](const char* reason) { RequestAnimation(reason); };
    hooks.start_dialog = StartDialogOffRenderThread;
    return hooks;
}

}  // namespace

void StartBackgroundProbesAsRowProbes() {
    SetBackgroundProbeStarter([](int32_t row, const ClipProbeJob& job) {
        // The starter gets the job by const reference, so it makes its own shared copy, which
        // lives as long as the probe holds it. The tag is set on that copy and the caller's job
        // stays as it was.
        auto started = std::make_shared<ClipProbeJob>(job);
        started->request_tag = PackProbeTag(row, true);
        StartBackgroundClipProbe(std::move(started));
    });
}

// Sends paths through the same handling as a window drop. A given point stands in for the cursor
// during this call only.
DropOutcome DropPathsOnWindow(const MediaPanelPlayer& player, const std::vector<std::string>& paths,
                              std::optional<DropPoint> simulated_point) {
    PendingDropLists& pending = player.state.drop.pending;
    const DropWindowFacts window = ReadDropWindowFacts(player.window);
    // The drop keeps its point on the display, as the desktop gives it: the
    // asked point is in the window's terms, and the window need not lie at
    // the display's corner.
    pending.simulated_point_set = simulated_point.has_value();
    // A point of (50, 20) in a window at (300, 200) is stored as (350, 220).
    if (simulated_point)
        pending.simulated_point =
            DropPoint{simulated_point->x + window.window_position.x, simulated_point->y + window.window_position.y};
    // These pointers borrow the text of paths, so paths must not change until Drop has returned.
    std::vector<const char*> names;
    names.reserve(paths.size());
    for (const std::string& path : paths) names.push_back(path.c_str());
    const DropOutcome outcome = Drop(player, window, static_cast<int>(names.size()), names.data());
    // Cleared only after Drop, which reads the pending point while it gathers the surroundings.
    // Left set, it would make a later drop land at this point instead of its own.
    pending.simulated_point_set = false;
    return outcome;
}

// With no window to measure, the default facts are passed on; the one-entry array borrows the
// folder's text for the length of the call.
void DropFolderWithoutWindow(const MediaPanelPlayer& player, const std::string& folder) {
    const char* paths[] = {folder.c_str()};
    Drop(player, DropWindowFacts{}, 1, paths);
}

// Harmless on a tick without a drop: ApplyPendingDrop then returns a default load, which starts
// nothing. The same happens when the files are set aside for the question, whose load is started
// in DrawMediaPanelWindows.
void PlacePendingDrop(const MediaPanelPlayer& player) {
    StartDropLoad(player, ApplyPendingDrop(player.state.drop.pending, player.panel.placing));
}

// The frame rate settings are written only from inside the callback, so they keep their values
// when it is not called.
void RunQueuedMediaWork(MediaSwitchState& media) {
    ApplyRestoredFrameRates([&media](int32_t target_fps_idx, float custom_fps) {
        media.fps_preset_index = target_fps_idx;
        media.custom_fps = custom_fps;
    });
    RunQueuedRowPaths();
}

void RunMediaUpkeep(const MainLoopState& state, bool viewer_drag) {
    PrefetchTickFacts facts;
    facts.current_row = CurrentRowIndex();
    // Only the playlist loop mode sets this; every other mode counts as no playlist loop.
    facts.playlist_loop = PlaybackLoopSettings().loop_mode == kLoopPlaylist;
    facts.continuous_playback = PlaybackLoopSettings().continuous_playback;
    facts.playing = state.playing;
    // The fills off screen give the decoders up while the user scrubs or draws.
    facts.scrubbing = TimelineStripHeld();
    facts.viewer_drag = viewer_drag;
    facts.precache_whole_playlist = WholePlaylistPrecacheOn();
    // Published once all the facts are filled in, so a plan is not made from half of this tick's
    // values and half defaults.
    PublishPrefetchPlan(facts);
    ShowQueuedTrackNotices();
}

// A clip that cannot be read is told on a card that stays until dismissed.
void ShowQueuedTrackNotices() {
    for (const std::string& notice : TakeDecodeProblemNotices()) ShowViewerNotice(notice);
}

void DrawMediaPanelWindows(const MediaPanelPlayer& player) {
    PlayerMediaPanel& panel = player.panel;
    MainLoopState& state = player.state;
    // A refusal is told first; the "Media Detected" question waits for its "OK".
    const MediaDetectedModel model =
        BuildMediaDetectedModel(panel.placing, !panel.unsupported_lines.empty(), state.ui_scale);
    // The model was built before the Unsupported Format box is drawn below, so an "OK" pressed
    // there reaches this question on the next frame at the earliest. The answer is carried out at
    // once, and choices that give no load pass a default one.
    StartDropLoad(player, CarryOutMediaDetectedOutput(DrawMediaDetectedModal(model), panel.placing));
    DrawUnsupportedFormatModal(panel.unsupported_lines, state.ui_scale);
    DrawNoMediaFoundModal(state.drop.import_directory.no_media_found, state.ui_scale);
    panel.import_drawn =
        DrawImportDirectoryModal(state.drop.import_directory, ProcessImportDirectoryModal(), ImportHooks(player));
    // Stamped beside the drawn record, so ImportDirectoryStatusJson can tell a fresh record from
    // one left over.
    panel.import_frame = ImGui::GetFrameCount();
    DrawRelinkMissingMedia(RelinkHooks(player));
}

nlohmann::json ImportDirectoryStatusJson(const PlayerMediaPanel& panel, const MainLoopState& state) {
    // The record alone could stay true after drawing stops, so its age counts too: drawn at frame
    // 100, it is open up to frame 102 and closed from 103.
    const bool open = panel.import_drawn.drawn && ImGui::GetFrameCount() - panel.import_frame < 3;
    const ImportButtonRect& button = panel.import_drawn.import_button;
    // The button is given as x0, y0, x1, y1 only while the list is open and the button was drawn;
    // otherwise it is null, so an old rectangle is not reported.
    return {{"open", open},
            {"paths", state.drop.import_directory.paths},
            {"import_button", open && button.drawn ? nlohmann::json::array({button.x0, button.y0, button.x1, button.y1})
                                                   : nlohmann::json(nullptr)}};
}
