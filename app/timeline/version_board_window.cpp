/*
 * Feeds the version board and the version menu from the playlist and carries out what is picked
 * there. The menu and its pick both start from the current row's path; a pick asks the pipeline
 * for the version, loads the row that already holds it, or adds a row and loads that. Row paths
 * are copied out under RowMutex, which is released before a row is loaded. The scan for versions
 * on disk is ticked separately.
 */
#include "app/timeline/version_board_window.h"
#include "automation/automation_event_sender.h"
#include "app/thumbnails/shown_card_rows.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "viewer/thumbnail_textures.h"
#include "media/readers/picture_reader.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/playlist_manager.h"
#include "versions/pending_version_requests.h"
#include "versions/pipeline_version_request.h"
#include "versions/version_board.h"
#include "versions/version_board_model.h"
#include "versions/version_matrix.h"
#include "versions/version_matrix_tracking.h"
#include "versions/version_menu.h"
#include <string>
#include "foundation/main_loop_wake.h"
#include "versions/version_discovery.h"

namespace {

std::vector<std::string> PlaylistPaths() {
    PlaylistManager& rows = Playlist();
    std::lock_guard lock(rows.RowMutex);
    std::vector<std::string> paths;
    paths.reserve(rows.size());
    for (uint64_t row = 0; row < rows.size(); ++row) paths.push_back(rows.at(row).path);
    return paths;
}

// Gives 0 for a row that is gone, since the board may ask with an index from before the playlist
// shrank. A valid row is also noted as shown on a card, under the same lock as the read.
uint32_t RowTexture(int32_t row) {
    PlaylistManager& rows = Playlist();
    std::lock_guard lock(rows.RowMutex);
    if (row < 0 || static_cast<uint64_t>(row) >= rows.size()) return 0;
    NoteCardRowShown(row);
    return rows.at(static_cast<uint64_t>(row)).thumb_texture;
}

// The version's own picture, 8-bit and reduced to about a card's width, as a
// texture; 0 when the reader cannot read it (a movie, a missing file).
uint32_t ReadVersionPicture(const std::string& path) {
    constexpr float kCardPictureWidth = 280.0f;
    std::vector<uint8_t> pixels;
    DecodeResult picture = DecodeImage(path, pixels, -1, 1.0f, 8, true, false, nullptr);
    if (!picture.ok || picture.width <= 0 || picture.height <= 0) return 0;
    // Wider pictures shrink in proportion: 1120 wide gives a factor of 280 / 1120 = 0.25. The
    // upload below takes its size and bytes after this step, because reducing changes both.
    if (picture.width > kCardPictureWidth) ReduceDecodedPicture(picture, pixels, kCardPictureWidth / picture.width);
    ThumbnailPicture upload{picture.width, picture.height, kGlUnsignedByte, pixels.data(), pixels.size()};
    return GlThumbnailTextures().Upload(upload);
}

// Success is judged by the playlist growing, not by the add's own answer. The new row sits at the
// old count, so that index is loaded; if nothing was added, no row is loaded and the answer is
// false.
bool AddAndLoadPath(const std::function<void(int32_t)>& load_row, const std::string& path) {
    const auto before = static_cast<int32_t>(Playlist().size());
    AddMediaProbedInBackground(path);
    if (static_cast<int32_t>(Playlist().size()) <= before) return false;
    load_row(before);
    return true;
}

std::string CurrentRowPath() {
    const int32_t row = CurrentRowIndex();
    const std::vector<std::string> paths = PlaylistPaths();
    // The index and the paths are read one after the other, so the index is checked against the
    // copied list; no current row gives an empty path.
    return row >= 0 && row < static_cast<int32_t>(paths.size()) ? paths[static_cast<size_t>(row)] : std::string();
}

}  // namespace

std::vector<MenuEntry> VersionMenuEntries() {
    std::vector<MenuEntry> entries;
    int32_t index = 0;
    for (const VersionMenuEntry& version : CollectVersionMenuEntries(CurrentRowPath())) {
        bool requested = false;
        {
            // The lock covers only the lookup in the pending requests and is taken afresh for each
            // version.
            std::lock_guard lock(VersionMatrixMutex());
            requested = ThePendingMediaRequests().Contains(version.version_id);
        }
        MenuEntry entry;
        // ImGui hides what follows "##" but counts it in the item's identity, so two versions with
        // the same label stay separate entries.
        entry.label =
            VersionLabelWithState(version.label, version.available, requested) + "##version" + std::to_string(index);
        entry.checked = version.is_current;
        entry.action = MenuAction::kPickVersion;
        entry.index = index++;
        entry.tooltip = version.path;
        entries.push_back(std::move(entry));
    }
    // An empty menu still shows one disabled line, which carries no pick action.
    if (entries.empty()) {
        MenuEntry none;
        none.label = "No versions found";
        none.enabled = false;
        entries.push_back(std::move(none));
    }
    return entries;
}

// The index counts in the order VersionMenuEntries listed the versions. The list is collected
// again here, so an index past its end is ignored.
void PickVersionMenuEntry(IpcServer& ipc, const std::function<void(int32_t)>& load_row, int32_t index) {
    const std::vector<VersionMenuEntry> versions = CollectVersionMenuEntries(CurrentRowPath());
    if (index < 0 || index >= static_cast<int32_t>(versions.size())) return;
    const VersionMenuEntry& version = versions[static_cast<size_t>(index)];
    const std::vector<std::string> paths = PlaylistPaths();
    const auto row = std::find(paths.begin(), paths.end(), version.path);
    // Action 1 requests the version from the pipeline and 2 puts it on screen, through its
    // existing row if the playlist has one; other values do nothing.
    const int32_t action = VersionPickAction(version.available, row != paths.end(), version.is_current);
    if (action == 1) {
        RequestVersionsFromPipeline(version.version_id, 0, SteadyNowSeconds(), AutomationEventSender(&ipc));
    } else if (action == 2 && row != paths.end()) {
        load_row(static_cast<int32_t>(row - paths.begin()));
    } else if (action == 2) {
        AddAndLoadPath(load_row, version.path);
        FillRowTrackingFromVersionMatrix(version.version_id);
    }
}

// The returned function refers to the state and the server, so both must outlive it, while the row
// loader is its own copy. The hooks are rebuilt at each draw.
std::function<void()> VersionBoardDrawer(MainLoopState& state, IpcServer& ipc, std::function<void(int32_t)> load_row) {
    return [&state, &ipc, load_row = std::move(load_row)] {
        VersionBoardHooks hooks;
        hooks.row_paths = PlaylistPaths;
        hooks.current_row = [] { return CurrentRowIndex(); };
        hooks.row_texture = RowTexture;
        hooks.read_picture = ReadVersionPicture;
        hooks.now_seconds = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
        hooks.load_row = load_row;
        hooks.add_and_load_path = [load_row](const std::string& path) { return AddAndLoadPath(load_row, path); };
        hooks.set_playing = [&state](bool playing, bool) { state.playing = playing; };
        hooks.restart_current_row = [&state] {
            state.playing = false;
            // A negative in point counts as the clip's start: -1 gives frame 0, while 24 gives
            // frame 24.
            state.current_frame = std::max(0, state.in_point);
        };
        hooks.send_event = AutomationEventSender(&ipc);
        hooks.blocked = [] { return false; };
        DrawVersionBoard(hooks);
    };
}

void FileVersionsFromDisk(const MainLoopState& state, PlaylistManager* playlist) {
    if (playlist == nullptr) return;
    VersionDiscovery::Scanner& scanner = VersionDiscovery::TheScanner();
    // Set once, as the scanner is shared and outlives this call; a finished scan then wakes the
    // main loop.
    if (!scanner.on_done) scanner.on_done = [] { RequestMainLoopWake(0x40); };
    VersionDiscovery::TickInputs inputs;
    inputs.active = state.shown_frame_a >= 0;
    inputs.row = CurrentRowIndex();
    inputs.playlist_change = playlist->change_count.load();
    inputs.try_row_path = [playlist, row = inputs.row](std::string& path) {
        // Does not wait for the lock: while another thread holds the rows it answers false, so the
        // tick is never stalled. True with the path left untouched means the row does not exist.
        std::unique_lock<std::recursive_mutex> lock(playlist->RowMutex, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        if (row >= 0 && static_cast<uint64_t>(row) < playlist->size())
            path = playlist->at(static_cast<uint64_t>(row)).path;
        return true;
    };
    scanner.Tick(inputs);
}
