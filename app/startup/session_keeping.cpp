#include "app/startup/session_keeping.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/clip_switch/active_layer.h"
#include "app/shared_state/clip_facts.h"
#include "app/launch/resume_offer_standing.h"
#include "app/compare/track_b_keeping.h"
#include "platform/main_thread.h"
#include "platform/worker_pool.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "model/framing_guides.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/current_playlist_file.h"
#include "playlist/kept_notes.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_writer.h"
#include "playlist/row_thumbnail_cache.h"
#include "session/last_session_set_aside.h"
#include "settings/last_session_object.h"
#include "settings/live_session_hooks.h"
#include "settings/playback_history_store.h"
#include "settings/previous_session.h"
#include "settings/previous_session_set_aside.h"

namespace {

// The row thumbnail files are put on disk here, away from the thread that
// saved the settings: a first save writes every row's pictures, megabytes a
// row, and a setting changed from the interface (Scopes opened, a layout
// switched) would otherwise hold the frame that shows it until they are.
WorkerPool& ThumbnailCacheWriter() {
    static WorkerPool worker({.thread_name = "qj-thumb-save"});
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return worker;
}

// The changed rows are copied a few at a time, so that the copies wait in
// memory only briefly; the lock is held only to find them and to copy them
// into memory made without it, and the files are made and written without it.
constexpr uint64_t kThumbnailFilesBytesPerTurn = 64ull << 20;

void WriteThumbnailCacheInTurns(const std::string& anchor) {
    for (bool more = true; more;) {
        const ThumbnailCacheWrites writes = Playlist().TakeThumbnailCacheWrites(anchor, kThumbnailFilesBytesPerTurn);
        // A turn that wrote nothing (a full disk) ends the save: the next one tries again.
        more = WriteThumbnailCacheFiles(writes) > 0 && writes.more;
    }
}

ClipOnScreenFacts ClipOnScreen() {
    const TrackSource track = ReadTrackSource(0, &FilmThreads());
    ClipOnScreenFacts facts;
    facts.is_movie = track.is_movie;
    facts.movie_frame_count = track.movie_frame_count;
    facts.sequence_file_count = track.sequence_count;
    return facts;
}

void FillPlaylistHooks(LiveSessionHooks& hooks) {
    hooks.row_media_paths = [] { return CopyRowPaths(Playlist()); };
    hooks.read_row = [](std::size_t row, const LiveSessionHooks::RowReader& read) {
        const PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        read(playlist.at(row));
    };
    hooks.current_index = CurrentRowIndex;
    hooks.notes_json = [] {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        return WriteKeptNotesArrayJson(playlist.kept_notes, playlist.kept_notes_unknown_keys);
    };
    hooks.playlist_path = CurrentPlaylistFile;
    // Written under the playlist's mutex by "set-guides" and a playlist load.
    hooks.framing_guides_word = [] {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        return playlist.framing_guides_word;
    };
    hooks.framing_guides_to_json = [](uint32_t word) { return FramingGuidesToJson(FramingGuidesOfWord(word)); };
    hooks.save_thumb_cache = [](const std::string& settings_path) {
        if (!ThumbnailCacheWriter().Queue([settings_path] { WriteThumbnailCacheInTurns(settings_path); }))
            Playlist().SaveThumbnailCacheLocked(settings_path);
    };
}

void InstallLiveHooks() {
    LiveSessionHooks hooks;
    FillPlaylistHooks(hooks);
    hooks.track_b_json = TrackBToSave;
    hooks.clip_layers = [] {
        const TrackLayerList a = TrackALayers();
        return ClipLayerSnapshot{a.names, a.selected};
    };
    hooks.clip_on_screen = ClipOnScreen;
    hooks.remember_clip_position = RememberClipPosition;
    hooks.resume_offer_present = ResumeOfferStands;
    hooks.set_aside_last_session_if_replaced = CheckLastSessionAside;
    SetLiveSessionHooks(std::move(hooks));
}

void InstallSetAsideHooks() {
    LastSessionSetAsideHooks hooks;
    hooks.resume_offer_present = ResumeOfferStands;
    hooks.withdraw_resume_offer = WithdrawResumeOffer;
    hooks.row_count = [] { return static_cast<std::size_t>(Playlist().size()); };
    hooks.open_playlist_path = CurrentPlaylistFile;
    hooks.previous_session_path = PreviousSessionPlaylistPath;
    hooks.set_aside_last_session = [] { SetAsideLastSession(LastSessionObject(), PreviousSessionPlaylistPath()); };
    SetLastSessionSetAsideHooks(std::move(hooks));
}

}  // namespace

void InstallSessionKeepingHooks() {
    InstallLiveHooks();
    InstallSetAsideHooks();
}

bool FinishThumbnailCacheWrites(std::chrono::milliseconds wait) { return ThumbnailCacheWriter().WaitIdle(wait); }
