#include "app/automation/command_wiring.h"

#include <chrono>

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
#include "app/notes/review_notes_tab.h"
#include "app/playback/row_switch_tracks.h"
#include "foundation/main_loop_wake.h"
#include "media/cache/ram_cache.h"
#include "media/decode/track_b_alignment.h"
#include "media/decode/track_movie_state.h"
#include "playback/clip_file_list.h"
#include "playlist/clear_rows.h"
#include "settings/session_config.h"
#include "ui/toolkit/theme_automation.h"
#include "versions/pending_version_requests.h"
#include "versions/version_discovery.h"
#include "versions/version_matrix.h"

void ConnectCommands(PlayerLoop& loop) {
    RegisterTransportCommands(loop.commands);
    RegisterChannelCommand(loop.commands);
    RegisterLoadingCommands(loop.commands);
    RegisterTrackerExportCommands(loop.commands);
    RegisterExportEngineCommands(loop.commands);
    RegisterVersionMatrixCommands(loop.commands);
    RegisterNotePictureCommands(loop.commands);
    RegisterEarlierNotesCommand(loop.commands);
    RegisterCommand(loop.commands, "set-theme", [](IpcRequest& request, MainLoopState& state, PlayerServices&, PlayerLoop&) {
        return AnswerSetTheme(request.Json(), [] { SaveSessionConfigNow(); });
    });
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
