/*
 * Carries a chooser's answer to track B. The two functions for chosen files and folders reduce the
 * answer to one prepared path and hand it to ApplyTrackBRoutes, which replaces B's source step by
 * step through the table of routes. TrackBRoutesFor fills that table with the player's own
 * actions. An empty path stands for a refusal or for nothing chosen, and the missing-media notice
 * reaches its reader through one atomic flag.
 */
#include "playback/track_b/track_b_routes.h"

#include <atomic>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/kinds/media_kinds.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/track_b/folder_media_file.h"
#include "playback/track_b/track_b_loading.h"
#include "playback/track_b/track_b_queries.h"

namespace {

std::atomic<bool> g_no_media_found{false};

}  // namespace

VersionBChooser::TrackBRoutes TrackBRoutesFor(RAMCache& cache, AbCompareState& compare, std::string* refusal) {
    VersionBChooser::TrackBRoutes routes;
    routes.refuse = [](const std::string&) { return false; };
    // `refusal` is captured as a bare pointer, so its string must outlive the routes as well; a
    // prepare that succeeds leaves the old text in it.
    routes.prepare = [refusal](const std::string& path) {
        std::string reason;
        std::string source = PrepareTrackBSource(path, reason);
        if (source.empty()) {
            WriteWarningLog("[VersionB] " + path + " was not put on track B: " + reason);
            if (refusal != nullptr) *refusal = reason;
        }
        return source;
    };
    routes.isMovie = [](const std::string& extension) { return IsMovieExtension(extension); };
    routes.currentSource = [] { return TrackBCacheKey(TrackMovies().MoviePath(1)); };
    // A selection step keeps its selection; every other load ends it.
    routes.endSelection = [] { ResetCompareSelection(CompareAsB().compare_mode); };
    routes.stillUsed = [](const std::string& key) { return IsClipOnScreenOrListed(key); };
    routes.dropFrames = [&cache](const std::string& key) { cache.EraseClip(key); };
    routes.loadMovie = [&compare](const std::string& path) { LoadMovieOnTrackB(path, compare); };
    routes.loadSequence = [&cache, &compare](const std::string& path) { LoadSequenceOnTrackB(cache, path, compare); };
    routes.forgetReadyFrames = [] {
        ReadyFramesOfB().Forget();
        // B's frames are asked for again, even those on their way.
        FrameRequests().ClearInFlight(true);
    };
    routes.compareOff = [&compare] { compare.ab_mode = false; };
    routes.noMediaFound = [] { g_no_media_found.store(true); };
    return routes;
}

void ApplyTrackBRoutes(const std::string& path, const VersionBChooser::TrackBRoutes& routes) {
    const bool movie = routes.isMovie(LowerExtensionOf(path));
    // Must be read before the load, which replaces the source this key is derived from; afterwards
    // the old clip could no longer be named for dropping.
    std::string old = routes.currentSource();
    routes.endSelection();
    // The frames stay in RAM for whoever else shows that clip.
    if (routes.stillUsed(old)) old.clear();
    if (!old.empty()) routes.dropFrames(old);
    if (movie) {
        routes.loadMovie(path);
    } else {
        routes.loadSequence(path);
    }
    // Comes last, so that frames noted under the old source while the load was running don't count
    // as frames of the new clip.
    routes.forgetReadyFrames();
}

bool ApplyChosenFilesToTrackB(const std::vector<std::string>& files, const VersionBChooser::TrackBRoutes& routes) {
    // A file that `refuse` stops leaves compare untouched, unlike an empty answer or a failed
    // prepare just below.
    if (!files.empty() && routes.refuse(files.front())) return false;
    const std::string chosen = files.empty() ? std::string() : routes.prepare(files.front());
    if (chosen.empty()) {
        routes.compareOff();
        return false;
    }
    ApplyTrackBRoutes(chosen, routes);
    return true;
}

bool ApplyChosenFolderToTrackB(const std::string& folder, bool allow_kvbx,
                               const VersionBChooser::TrackBRoutes& routes) {
    if (folder.empty()) {
        routes.compareOff();
        return false;
    }
    std::string file = FirstMediaFileInFolder(folder, routes.isMovie, allow_kvbx);
    if (!file.empty()) {
        if (routes.refuse(file)) return false;
        // A file that prepare turns down falls through to the notice at the end, while one stopped
        // by `refuse` has already returned without it.
        file = routes.prepare(file);
        if (!file.empty()) {
            ApplyTrackBRoutes(file, routes);
            return true;
        }
    }
    WriteWarningLog("[VersionB] no media file to put on track B in " + folder);
    routes.noMediaFound();
    return false;
}

// Several raises before one take give a single true.
bool TakeNoMediaFoundNotice() { return g_no_media_found.exchange(false); }
