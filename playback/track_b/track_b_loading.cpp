#include "playback/track_b/track_b_loading.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "media/decode/tracks/track_b_source.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"
#include "media/readers/sequence_file_cache.h"
#include "media/readers/sequence_watcher.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/track_b/folder_media_file.h"
#include "playback/track_b/track_b_alias.h"
#include "playback/track_b/track_b_loading_space.h"
#include "playback/track_b/track_b_routes.h"
#include "playback/track_b/track_b_queries.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTrackB = 1;

// B's previous frames leave the cache, unless A or a playlist row shows that clip.
void DropPreviousClip(RAMCache& cache) {
    const std::string old_key = TrackBCacheKey(TrackMovies().MoviePath(kTrackB));
    if (old_key.empty() || IsClipOnScreenOrListed(old_key)) return;
    cache.EraseClip(old_key);
}

// The frames of the sequence `file` belongs to: the sequence file cache
// answers for a file listed before, otherwise the folder is listed (by the
// playlist's listing, installed with the sequence watcher's hooks) and the
// list kept under the file's key and its first frame's, where the decode
// workers look for it.
std::vector<std::string> SequenceOf(const std::string& file) {
    const std::string key = NormalizePathKey(file);
    std::vector<std::string> files;
    if (SequenceFiles().Find(key, files) && !files.empty()) return files;
    const auto hooks = CurrentSequenceWatchHooks();
    if (hooks->list_sequence_files) files = hooks->list_sequence_files(file);
    if (files.empty()) return {file};
    SequenceFiles().Store(key, files);
    const std::string first_key = NormalizePathKey(files.front());
    if (first_key != key) SequenceFiles().Store(first_key, files);
    return files;
}

}  // namespace

std::string PrepareTrackBSource(const std::string& path, std::string& refusal) {
    refusal.clear();
    if (IsWebAddress(path)) {
        refusal = FileKindNoticeText(ProbeFileKind(path), path);
        return {};
    }
    std::error_code error;
    if (path.empty() || !fs::exists(path, error) || error) {
        refusal = "File not found: \"" + path + "\". Check the path.";
        return {};
    }
    std::string source = ProbeTrackBSource(path);
    if (source.empty()) {
        refusal = std::string(UnsupportedFormatText());
        return {};
    }
    if (fs::is_directory(source, error)) {
        const std::string folder = source;
        source = FirstMediaFileInFolder(folder);
        if (source.empty()) {
            refusal = "The folder \"" + folder + "\" holds no picture or movie to load.";
            return {};
        }
    }
    refusal = MediaFileRefusal(source);
    return refusal.empty() ? source : std::string();
}

void LoadMovieOnTrackB(const std::string& movie, AbCompareState& compare) {
    FilmThreads().Track(kFilmTrackB).total_frames.store(0);
    TrackMovies().SetMovie(kTrackB, true, movie);
    TrackClipFiles(kTrackB).Assign({});
    SetTrackClipInputSpace(kTrackB, movie);
    TrackBLoading().thumbnails_stale.store(true);
    const TrackBLoadingHooks hooks = CurrentTrackBLoadingHooks();
    if (hooks.start_movie_thumbnails) hooks.start_movie_thumbnails(movie);
    compare.ab_mode = true;
}

void LoadSequenceOnTrackB(RAMCache& cache, const std::string& file, AbCompareState& compare) {
    SetTrackClipInputSpace(kTrackB, file);
    TrackClipFiles(kTrackB).Assign(SequenceOf(file));
    FilmThreads().Track(kFilmTrackB).total_frames.store(0);
    TrackMovies().SetMovie(kTrackB, false, std::string());
    // After the movie flag fell: the alias is keyed by B's sequence key,
    // which exists only while B does not hold a movie.
    LinkTrackBToPlaylistRow(cache, file);
    TrackBLoading().thumbnails_stale.store(true);
    // A new strip generation with no movie to make: the sequence's cells are asked for one by one.
    const TrackBLoadingHooks hooks = CurrentTrackBLoadingHooks();
    if (hooks.start_movie_thumbnails) hooks.start_movie_thumbnails(std::string());
    compare.ab_mode = true;
}

bool LoadTrackBFromPath(RAMCache& cache, AbCompareState& compare, const std::string& path, std::string* reason) {
    std::string refusal;
    const std::string source = PrepareTrackBSource(path, refusal);
    if (reason != nullptr) *reason = refusal;
    if (source.empty()) return false;
    ApplyTrackBRoutes(source, TrackBRoutesFor(cache, compare));
    return true;
}

void UnloadTrackB(RAMCache& cache, AbCompareState& compare) {
    ResetCompareSelection(kCompareModeNone);
    DropPreviousClip(cache);
    TrackClipFiles(kTrackB).Assign({});
    TrackMovies().SetMovie(kTrackB, false, std::string());
    FilmThreads().Track(kFilmTrackB).total_frames.store(0);
    FrameRequests().ClearInFlight(true);
    ReadyFramesOfB().Forget();
    TrackBLoading().thumbnails_stale.store(true);
    compare.ab_mode = false;
    if (compare.edit_target == kTrackB) compare.edit_target = 0;
    compare.pinned = false;
}

bool TrackBHasSource() {
    if (TrackMovies().movie_b.load()) return !TrackMovies().MoviePath(kTrackB).empty();
    return !TrackClipFiles(kTrackB).FirstPath().empty();
}

std::string TrackBFileName() {
    const TrackMovieState& tracks = TrackMovies();
    return FileNameOf(tracks.movie_b.load() ? tracks.MoviePath(kTrackB) : TrackBCacheKey(std::string()));
}

std::string TrackBCacheKey(const std::string& key) {
    // B's frame list is empty while B holds a movie, so a movie path passed in comes back.
    const std::string first_frame = TrackClipFiles(kTrackB).FirstPath();
    return first_frame.empty() ? key : kTrackBSequenceKeyPrefix + first_frame;
}
