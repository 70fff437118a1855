/*
 * Installs the hooks once; their work runs later through captured references, so the state, the
 * services and the server must outlive them.
 */
#include "app/steps/steps_wiring.h"

#include <mutex>

#include "automation/automation_event_sender.h"
#include "app/shared_state/main_loop_state.h"
#include "app/steps/steps_view.h"
#include "playback/edit/current_edit_model.h"
#include "playlist/playlist_manager.h"
#include "viewer/view_mode_switch.h"

namespace {

// The edit film reads the playlist's rows under the playlist's lock.
void LendEditFilmRows(const PlayerServices& services) {
    SetEditFilmRowLender([&services](const EditFilmRowsVisit& visit) {
        PlaylistManager* playlist = services.playlist;
        if (playlist == nullptr) return;
        // The lock is held until the visit returns, so read_row is meant for use inside the visit.
        std::lock_guard<std::recursive_mutex> lock(playlist->RowMutex);
        EditFilmRowsView rows;
        rows.row_count = static_cast<int32_t>(playlist->size());
        // An empty playlist has no first row to point at, so the playlist's own address stands in.
        rows.storage = rows.row_count > 0 ? static_cast<const void*>(&playlist->at(0)) : playlist;
        rows.read_row = [playlist](int32_t index) { return EditFilmRowOf(playlist->at(static_cast<uint64_t>(index))); };
        visit(rows);
    });
}

}  // namespace

void ConnectViewModes(MainLoopState& state, const PlayerServices& services, IpcServer& ipc) {
    LendEditFilmRows(services);
    ViewModeHooks hooks;
    hooks.send_event = AutomationEventSender(&ipc);
    // The services are captured by reference, so pointers filled in after this call are still
    // seen.
    hooks.steps_banner = [&state, &services] { StepsViewFrame(state, services.playlist, services.ram_cache); };
    SetViewModeHooks(std::move(hooks));
}
