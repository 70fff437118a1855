/*
 * Fills the hooks of a version switch: the row loader is moved in as given, the board hook selects
 * a path's version under the matrix's lock, and the request hook stays empty when no event sender
 * was passed.
 */
#include "app/clip_switch/version_switch_hooks.h"

#include <mutex>
#include <utility>

#include "versions/pipeline_version_request.h"
#include "versions/version_board_select.h"
#include "versions/version_matrix.h"

VersionSwitchHooks PlayerVersionSwitchHooks(std::function<void(int32_t row)> load_row,
                                            std::function<void(const std::string& line)> send_event) {
    VersionSwitchHooks hooks;
    hooks.load_row = std::move(load_row);
    hooks.mark_on_board = [](const std::string& slashed_path) {
        // Held across both the selection and the generation read.
        std::lock_guard lock(VersionMatrixMutex());
        SelectVersionOnBoard(TheVersionMatrix(), slashed_path, VersionMatrixGeneration());
    };
    if (send_event) {
        hooks.request_versions = [send_event = std::move(send_event)](const std::string& version_name, int32_t track) {
            RequestVersionsFromPipeline(version_name, track, SteadyNowSeconds(), send_event);
        };
    }
    return hooks;
}
