#include "app/automation/command_wiring.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "app/automation/colour/channel_command.h"
#include "app/automation/export_engine_commands.h"
#include "app/automation/loading_commands.h"
#include "app/automation/review/earlier_notes_command.h"
#include "app/automation/review/note_picture_commands.h"
#include "app/automation/review/tracker_export_commands.h"
#include "app/automation/review/version_matrix_commands.h"
#include "app/automation/transport_commands.h"
#include "app/compare/ab_labels.h"
#include "app/shared/loop_rules.h"
#include "app/loop/player_loop.h"
#include "app/media_panel/window_drop.h"
#include "app/notes/review_notes_tab.h"
#include "app/playback/row_switch_tracks.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_thread_shared.h"
#include "media/decode/track_b_alignment.h"
#include "media/decode/track_movie_state.h"
#include "playback/clip_file_list.h"
#include "playback/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/clear_rows.h"
#include "playlist/playlist_manager.h"
#include "settings/recent_lists.h"
#include "settings/session_config.h"
#include "ui/toolkit/theme_automation.h"
#include "versions/pending_version_requests.h"
#include "versions/version_discovery.h"
#include "versions/version_matrix.h"

namespace {

int32_t TrackAFrameCount() { return TrackFrameCount(ReadTrackSource(0, &FilmThreads())); }

}  // namespace

void ConnectCommands(PlayerLoop& loop) {
    RegisterTransportCommands(loop.commands);
    RegisterChannelCommand(loop.commands);
    RegisterLoadingCommands(loop.commands);
    RegisterTrackerExportCommands(loop.commands);
    RegisterExportEngineCommands(loop.commands);
    RegisterVersionMatrixCommands(loop.commands);
    RegisterNotePictureCommands(loop.commands);
    RegisterEarlierNotesCommand(loop.commands);
    RegisterCommand(loop.commands, "set-theme", [](IpcRequest& request, MainLoopState& state, PlayerServices&, CommandHooks&) {
        return AnswerSetTheme(request.Json(), [] { SaveSessionConfigNow(); });
    });

    CommandHooks& hooks = loop.command_hooks;
    hooks.track_a_frame_count = TrackAFrameCount;
    hooks.seek_track_a = [&loop](int32_t frame) {
        loop.owner.outlets.audio_playhead.store(frame);
        RaiseReseekRequest(loop.owner.outlets, 0, frame);
    };
    hooks.request_track_a_reseek = [&loop] { RaiseReseekRequest(loop.owner.outlets, 0, loop.state.current_frame); };
    hooks.shown_row_frames = [&loop]() -> std::optional<ShownRowFrames> {
        if (CurrentRowOnScreen() < 0) return std::nullopt;
        return ShownRowFrames{CurrentFirstFrameNumber(), std::max(loop.facts.frame_count_a, 0)};
    };
    hooks.write_log = WriteDebugLog;
    hooks.media_refusal = MediaRefusalOf;
    hooks.playing_commanded = [&loop](bool playing) {
        KeepCommandedPlayingThroughSwitch(loop.state, loop.media, playing);
    };
    hooks.add_recent_media = AddRecentMedia;
    hooks.add_recent_playlist = AddRecentPlaylist;
    hooks.handle_window_drop = [&loop](MainLoopState&, const std::vector<std::string>& paths,
                                       std::optional<ScreenPoint> point) {
        std::optional<DropPoint> at;
        if (point) at = DropPoint{point->x, point->y};
        return DropPathsOnWindow(loop, paths, at);
    };
    hooks.load_playlist_item = RowLoader(loop, false);
    // Probes run on the probe thread: a file that is slow to open never holds the window.
    hooks.add_media_to_playlist = [](const std::string& path) { AddMediaProbedInBackground(path); };
    hooks.request_clip_probe = [](int32_t row) { RequestClipProbe(row); };
    // The document's own current row, as a dropped playlist file opens; row 0
    // when it names none.
    hooks.playlist_replaced = [&loop] {
        if (!Playlist().empty()) LoadPlaylistItem(loop, std::max(CurrentRowIndex(), 0), true);
    };
    hooks.clear_playlist_and_caches = ClearPlaylistAction;
}

void ConnectClearRows(PlayerLoop& loop) {
    ClearRowsHooks hooks;
    hooks.release_track_b = [] { ForgetTrackBFrames(true); };
    hooks.clear_ram_cache = [&loop] {
        if (loop.owner.ram_cache) loop.owner.ram_cache->Clear();
    };
    hooks.reset_sources = [] {
        TrackMovies().SetMovie(0, false, "");
        TrackClipFiles(0).Assign({});
    };
    hooks.reset_playback = [&loop] {
        loop.state.playing = false;
        loop.state.current_frame = 0;
        loop.state.shown_frame_a = -1;
        loop.state.shown_frame_b = -1;
    };
    hooks.version_board_mutex = &VersionMatrixMutex();
    hooks.clear_version_state = [] {
        ClearVersionMatrixAndRequests();
        VersionDiscovery::TheScanner().Forget();
    };
    hooks.clear_notes_state = [&loop] { ForgetEarlierNotesOfPlaylist(loop); };
    SetClearRowsHooks(std::move(hooks));
}

void ConnectEvents(PlayerLoop& loop) {
    loop.event_hooks.send_event = AutomationEventSender(&loop.owner.ipc);
    SetAbLabelEventSender(AutomationEventSender(&loop.owner.ipc));
    loop.event_hooks.display_frame = [](int32_t frame) { return frame + CurrentFirstFrameNumber(); };
    loop.event_hooks.tick_automation = [&loop] {
        const auto now = std::chrono::steady_clock::now();
        TickIpcStartRetry(loop.owner, now);
        // An idle player must not sleep through the next try of a taken port.
        if (!loop.owner.ipc_retry.armed) return;
        const std::chrono::duration<double> until_next = loop.owner.ipc_retry.next_try_at - now;
        RequestRedrawAt(glfwGetTime() + until_next.count());
    };
}
