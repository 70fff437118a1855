/*
 * Gathers what a row switch saves, clears or checks on the tracks: the layer chosen on the row
 * being left, track B's textures, ready frames and thumbnails, and B's state with its compare
 * settings. The pin check is split in two: a thread looks at the disk and leaves its answer in a
 * single slot, and TakeTrackBMissingReport picks it up later without touching the disk.
 */
#include "app/clip_switch/row_switch_tracks.h"

#include <filesystem>
#include <system_error>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"
#include "media/cache/texture_guard.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "model/decode_options.h"
#include "model/frame_id.h"
#include "playback/ab_compare/ab_compare_snapshots.h"
#include "platform/thread_priority_switch.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_queries.h"
#include "playlist/playlist_manager.h"
#include "settings/session_layer_memory.h"
#include "versions/pipeline_version_request.h"
#include "viewer/viewer_draw_state.h"

namespace {

AbCompareState CompareOfLoop(const MainLoopState& state) {
    AbCompareState compare;
    compare.ab_mode = state.ab_compare_on;
    compare.view = static_cast<AbView>(state.ab_view);
    compare.wipe_position = state.wipe_position;
    compare.wipe_angle = state.wipe_angle;
    compare.edit_target = state.edit_target;
    compare.pinned = state.track_b_pinned;
    return compare;
}

std::mutex& PinCheckMutex() {
    static std::mutex mutex;
    return mutex;
}

PinCheckResult& PinCheckSlot() {
    static PinCheckResult result;
    return result;
}

}  // namespace

// Has to run while CurrentRowIndex still gives the row being left. An index outside the playlist,
// such as -1 for no row, leaves that side's path empty.
void RememberRowLayerOnSwitch(int32_t row) {
    std::string old_path, new_path;
    bool old_is_video = false;
    {
        PlaylistManager& playlist = Playlist();
        // One lock over both lookups keeps the count and the two paths from the same state of the
        // playlist. It ends with this block, before the layer lock is taken.
        std::lock_guard<std::recursive_mutex> rows(playlist.RowMutex);
        const auto count = static_cast<int32_t>(playlist.size());
        const int32_t old_row = CurrentRowIndex();
        if (old_row >= 0 && old_row < count) {
            old_path = playlist.at(static_cast<uint64_t>(old_row)).path;
            old_is_video = playlist.at(static_cast<uint64_t>(old_row)).is_video;
        }
        if (row >= 0 && row < count) new_path = playlist.at(static_cast<uint64_t>(row)).path;
    }
    // A switch away before decoding stored the live list: the clip's record
    // holds the layers the menu and "layer-info" offered the pick from.
    DecodeOptions record;
    const bool has_record = !old_path.empty() && ClipRecords().Get(old_path, record);
    TrackLoadState& loads = TrackLoads();
    std::lock_guard<std::mutex> layers(loads.layer_list_mutex);
    // This may be the live list itself rather than a copy, so the layer lock must stay held until
    // RememberOnSwitch returns.
    const std::vector<std::string>& names =
        loads.layer_names_a.empty() && has_record ? record.layer_names : loads.layer_names_a;
    SessionLayers().RememberOnSwitch(old_path, old_is_video, names, loads.active_layer_a.load(), new_path);
}

void ReleaseTrackBTextures() {
    for (const uint32_t texture : TakeAllStripTextures(ShownTrackBTextures())) FreeTrackBTexture(texture);
}

void ForgetTrackBFrames(bool releaseTextures) {
    if (releaseTextures) ReleaseTrackBTextures();
    ReadyFramesOfB().Forget();
    ClearThumbnailStripCache(SharedThumbnailStripStore());
}

// Settings come from the main loop, file facts from the track source and the grade from the main
// viewer, so the result describes B only until one of them changes.
TrackBState CaptureLiveTrackB(const MainLoopState& state) {
    const TrackSource b = ReadTrackSource(1, &FilmThreads());
    TrackBSourceFacts facts;
    facts.holds_movie = b.is_movie;
    facts.movie_path = b.movie_path;
    facts.first_sequence_frame = b.first_file;
    facts.grade = MainViewerDrawState().grade_b;
    return CaptureTrackBState(CompareOfLoop(state), facts);
}

std::string TrackBSourcePath() { return CurrentTrackPath(1); }

TrackClipKeys TrackBClipKeys() {
    TrackClipKeys keys;
    // The two keys are found independently: a B with a movie path and files in its list fills
    // both.
    const std::string movie = TrackMovies().movie_b.load() ? TrackMovies().MoviePath(1) : std::string();
    if (!movie.empty()) keys.movie = FrameID(movie).path;
    const std::string first_frame = TrackClipFiles(1).FirstPath();
    if (!first_frame.empty()) keys.sequence = FrameID(first_frame).path;
    return keys;
}

bool PinnedFileIsPresent(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error) return false;
    return std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status) ||
           std::filesystem::is_symlink(status);
}

void StartPinCheckB(const std::string& path) {
    // The path is captured by value, since the caller's string may be gone before the thread runs.
    StartOwnedThread("qj-pin-check-b", [path] {
        SetCurrentThreadLowered(true);
        const bool present = PinnedFileIsPresent(path);
        // The disk is read before locking, so a slow drive cannot hold up a caller of
        // TakeTrackBMissingReport.
        std::lock_guard<std::mutex> lock(PinCheckMutex());
        // A later check replaces a result not yet taken; the stored path tells which file the
        // answer is about.
        PinCheckSlot() = PinCheckResult{path, present, true};
    });
}

bool TakeTrackBMissingReport(PinCheckResult& result) {
    std::lock_guard<std::mutex> lock(PinCheckMutex());
    if (!PinCheckSlot().done) return false;
    result = PinCheckSlot();
    PinCheckSlot() = PinCheckResult{};
    return true;
}
