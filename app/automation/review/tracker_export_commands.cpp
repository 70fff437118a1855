#include "app/automation/review/tracker_export_commands.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "app/review_export/review_report_commands.h"
#include "app/review_export/screenshot_command.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "colour/ocio_twins.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_state.h"
#include "app/loop/state/main_loop_state.h"
#include "automation/ipc_answers.h"
#include "playback/playlist_access.h"
#include "foundation/profile_folder.h"
#include "playlist/playlist_manager.h"
#include "tracker/tracker_controller.h"
#include "tracker/tracker_setup.h"

namespace {

constexpr std::array<std::string_view, 9> kTrackerCommands = {
    "tracker-sites",    "tracker-connect",         "tracker-disconnect",     "tracker-projects", "tracker-playlists",
    "tracker-load-playlist", "tracker-publish", "tracker-download-media", "tracker-cancel"};

constexpr std::array<std::string_view, 2> kExportCommands = {"export-notes", "export-notes-file"};

constexpr std::array<std::string_view, 15> kSecretKeys = {
    "key",           "apikey",         "api_key", "api-key",   "password",        "token",
    "access_token",  "refresh_token",  "client_secret",        "secret",          "ftrack-api-key",
    "signature",     "x-amz-signature", "x-amz-credential",    "x-amz-security-token"};

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

ScreenshotSource ScreenshotSourceOf(const MainLoopState& state, const PlayerServices& services) {
    ScreenshotSource source;
    source.playlist = services.playlist;
    source.current_row = CurrentRowIndex();
    source.playhead = state.current_frame;
    if (services.playlist && source.current_row >= 0) {
        const PlaylistItem row = services.playlist->CopyItemAt(static_cast<uint64_t>(source.current_row));
        source.flip_h = row.flip_h;
        source.flip_v = row.flip_v;
        // The row on screen as the viewer shows it; another row with its own grade.
        const ViewerDrawState& viewer = MainViewerDrawState();
        const bool on_screen = source.current_row == CurrentRowOnScreen();
        source.colour.twin = on_screen ? ScreenOcioTwin() : RowOcioTwin(row);
        source.colour.grade = on_screen ? viewer.grade_a : row.grading;
        if (on_screen && viewer.cdl_a_on) source.colour.cdl = viewer.cdl_a;
        source.colour.view_lut = ShownViewLut();
        source.colour.flatten_alpha = false;
    }
    return source;
}

}  // namespace

bool RequestCarriesSecret(const nlohmann::json& request) {
    if (!request.is_object()) return false;
    for (const auto& item : request.items()) {
        const std::string key = Lowered(item.key());
        if (std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end()) return true;
    }
    return false;
}

std::string HandleTrackerCommand(std::string_view command, const nlohmann::json& request) {
    if (RequestCarriesSecret(request)) return IpcErrorAnswer(command, kNoSecretThroughIpc);
    if (std::find(kTrackerCommands.begin(), kTrackerCommands.end(), command) == kTrackerCommands.end())
        return IpcErrorAnswer(command, "unknown tracker command");
    SetupTracker(ProfileFolder());
    return Tracker().HandleCommand(std::string(command), request);
}

std::string HandleExportCommand(std::string_view command, const nlohmann::json& request,
                                PlaylistManager* playlist) {
    if (command == "export-notes") return HandleExportNotesCommand(request, playlist);
    if (command == "export-notes-file") return HandleExportNotesFileCommand(request, playlist);
    return IpcErrorAnswer(command, kNotAvailableInThisBuild);
}

void RegisterTrackerExportCommands(CommandTable& table) {
    for (std::string_view name : kTrackerCommands) {
        RegisterCommand(table, std::string(name),
                        [](IpcRequest& request, MainLoopState&, PlayerServices&, PlayerLoop&) {
                            return HandleTrackerCommand(request.Command(), request.Json());
                        });
    }
    for (std::string_view name : kExportCommands) {
        RegisterCommand(table, std::string(name),
                        [](IpcRequest& request, MainLoopState&, PlayerServices& services, PlayerLoop&) {
                            return HandleExportCommand(request.Command(), request.Json(), services.playlist);
                        });
    }
    RegisterCommand(table, "screenshot",
                    [](IpcRequest& request, MainLoopState& state, PlayerServices& services, PlayerLoop&) {
                        return HandleScreenshotCommand(request.Json(), ScreenshotSourceOf(state, services));
                    });
}
