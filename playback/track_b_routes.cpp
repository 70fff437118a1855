/*
 * Turns a chooser's answer into a load on track B. Both Apply functions treat an empty answer as a
 * cancel, let an optional first taker claim the pick, and otherwise end in Load, which runs the
 * table's load route and reports the result. A cancel or a claimed pick gives the default outcome:
 * not loaded, no message.
 */
#include "playback/track_b_routes.h"

#include "foundation/debug_log.h"
#include "playback/ab_compare_state.h"
#include "playback/folder_media_file.h"
#include "playback/track_b_loading.h"

namespace {

TrackBChoiceOutcome Load(const std::string& path, const VersionBChooser::TrackBRoutes& routes) {
    TrackBChoiceOutcome outcome;
    std::string reason;
    // This route is called without a check, so the table must have it set; an empty std::function
    // throws std::bad_function_call.
    outcome.loaded = routes.load(path, reason);
    if (!outcome.loaded) {
        outcome.message = reason;
        WriteDebugLog("[VersionB] " + path + " was not put on track B: " + reason);
    }
    return outcome;
}

}  // namespace

VersionBChooser::TrackBRoutes TrackBRoutesFor(RAMCache& cache, AbCompareState& compare) {
    VersionBChooser::TrackBRoutes routes;
    routes.load = [&cache, &compare](const std::string& path, std::string& reason) {
        return LoadTrackBFromPath(cache, compare, path, &reason);
    };
    routes.folder_clip = [](const std::string& folder) { return FirstMediaFileInFolder(folder); };
    routes.cancel = [&compare] {
        // A cancel while B still holds a clip leaves compare as it was.
        if (TrackBClipKey().empty()) compare.ab_mode = false;
    };
    return routes;
}

TrackBChoiceOutcome ApplyChosenFilesToTrackB(const std::vector<std::string>& files,
                                             const VersionBChooser::TrackBRoutes& routes) {
    // Runs before the empty-path check, so a taker sees the whole list, even one whose first path
    // is empty.
    if (!files.empty() && routes.first_taker && routes.first_taker(files)) return {};
    if (files.empty() || files.front().empty()) {
        if (routes.cancel) routes.cancel();
        return {};
    }
    return Load(files.front(), routes);
}

TrackBChoiceOutcome ApplyChosenFolderToTrackB(const std::string& folder,
                                              const VersionBChooser::TrackBRoutes& routes) {
    if (folder.empty()) {
        if (routes.cancel) routes.cancel();
        return {};
    }
    const std::string clip = routes.folder_clip ? routes.folder_clip(folder) : std::string();
    if (clip.empty()) {
        TrackBChoiceOutcome outcome;
        outcome.message = "The folder \"" + folder + "\" holds no picture or movie to load.";
        WriteDebugLog("[VersionB] " + outcome.message);
        return outcome;
    }
    if (routes.first_taker && routes.first_taker({clip})) return {};
    return Load(clip, routes);
}
