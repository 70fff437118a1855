/*
 * Answers questions about the playlist's rows through a set of callbacks handed to
 * SetClipListHooks, and works out the frame numbering of the row on screen. Installation stores
 * the playlist's address and the default start callback in one process-wide record, which the
 * numbering functions read later. Row fields are copied out under RowMutex, so no reference into
 * the rows leaves the lock. The numbering is kept per interface frame and row, and the current
 * first frame number is served from that kept record.
 */
#include "playlist/playlist_manager_clip_list_hooks.h"

#include <mutex>
#include <utility>

#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/image_sequence.h"
#include "platform/main_thread.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"

namespace {

constexpr int32_t kFallbackStartNumber = 1001;

// Callers hold RowMutex over this check and the at() that follows, or a row could be removed
// between the two.
bool InRange(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

struct InstalledNumbering {
    PlaylistManager* playlist = nullptr;
    std::function<int32_t()> default_start;
};

InstalledNumbering& Installed() {
    static InstalledNumbering installed;  // set once at start, before the decode threads
    DOVRANE_MAIN_THREAD_STATIC(installed);
    return installed;
}

int32_t DefaultStart() { return Installed().default_start ? Installed().default_start() : kFallbackStartNumber; }

// The record of a row; false out of range.
bool NumberingOfRow(PlaylistManager& playlist, int32_t row, RowFrameNumbering& numbering) {
    // Fills three fields and leaves default_start to the caller. On false the record is untouched,
    // so a default set beforehand survives.
    std::lock_guard lock(playlist.RowMutex);
    if (!InRange(playlist, row)) return false;
    const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
    numbering.start_frame = item.start_frame;
    numbering.single_picture = item.single_frame;
    numbering.first_number_text = item.frame_number_text;
    return true;
}

}  // namespace

void InstallPlaylistClipListHooks(PlaylistManager& playlist, PlaylistClipListSources sources) {
    // The record and the callbacks refer to the playlist without owning it, so it must outlive
    // their use.
    Installed() = {&playlist, sources.default_start_number};
    ClipListHooks hooks;
    hooks.row_paths = [&playlist] { return CopyRowPaths(playlist); };
    hooks.row_count = [&playlist] { return static_cast<int32_t>(playlist.size()); };
    hooks.row_path = [&playlist](int32_t row) {
        std::lock_guard lock(playlist.RowMutex);
        return InRange(playlist, row) ? playlist.at(static_cast<uint64_t>(row)).path : std::string();
    };
    hooks.row_start_frame = [&playlist](int32_t row) {
        std::lock_guard lock(playlist.RowMutex);
        return InRange(playlist, row) ? playlist.at(static_cast<uint64_t>(row)).start_frame : -1;
    };
    hooks.row_first_frame_number = [&playlist](int32_t row) -> std::optional<int32_t> {
        RowFrameNumbering numbering;
        if (!NumberingOfRow(playlist, row, numbering)) return std::nullopt;
        // Asked after NumberingOfRow has released its lock, so the preference callback does not
        // run under a RowMutex taken here.
        numbering.default_start = DefaultStart();
        return RowFrameNumbering::FirstFrameNumber(numbering);
    };
    hooks.current_row = [] { return CurrentRowIndex(); };
    hooks.first_frame_file = [](int track) { return TrackClipFiles(track).FirstPath(); };
    hooks.interface_frame = std::move(sources.interface_frame);
    hooks.current_first_frame_number = [] {
        return RowFrameNumbering::FirstFrameNumber(CachedCurrentRowFrameNumbering());
    };
    SetClipListHooks(std::move(hooks));
}

RowFrameNumbering CurrentRowFrameNumbering() {
    RowFrameNumbering numbering;
    numbering.default_start = DefaultStart();
    PlaylistManager* playlist = Installed().playlist;
    // With no current row the index is -1, InRange refuses it and the track's clip is used below.
    if (playlist != nullptr && NumberingOfRow(*playlist, CurrentRowIndex(), numbering)) return numbering;
    // No row on screen: track A's clip, a movie or the first file of its sequence.
    numbering.start_frame = -1;
    numbering.single_picture = TrackMovies().movie_a.load();
    numbering.first_number_text =
        numbering.single_picture ? std::string() : FrameNumberTextOfPath(TrackFirstFrameFile(0));
    return numbering;
}

namespace {

struct StoredNumbering {
    std::mutex mutex;  // the interface asks; a stray other thread must not tear the record
    RowFrameNumbering record;
    std::optional<uint64_t> frame;
    int32_t row = -1;
};

StoredNumbering& Stored() {
    static StoredNumbering stored;  // lives for the whole process
    DOVRANE_MAIN_THREAD_STATIC(stored);
    return stored;
}

}  // namespace

RowFrameNumbering CachedCurrentRowFrameNumbering() {
    StoredNumbering& stored = Stored();
    const std::optional<uint64_t> frame = InterfaceFrameCounter();
    const int32_t row = CurrentRowIndex();
    std::lock_guard lock(stored.mutex);
    // A row switched in mid-frame is another row: its numbering is worked out
    // at once rather than served from the row that was on screen before.
    if (!frame || frame != stored.frame || row != stored.row) {
        // Runs with stored.mutex held and takes RowMutex inside, which fixes the lock order. For
        // example, after a call at frame 120 on row 3, a second such call reuses the record, while
        // row 4 or frame 121 works it out anew.
        stored.record = CurrentRowFrameNumbering();
        stored.frame = frame;
        stored.row = row;
    }
    // The copy is made before the lock is released, so the caller's record cannot change under it.
    return stored.record;
}

void ForgetCurrentRowFrameNumbering() {
    StoredNumbering& stored = Stored();
    std::lock_guard lock(stored.mutex);
    // An empty frame equals no counter value, so clearing it alone forces the next call to
    // recompute; row and record may stay.
    stored.frame.reset();
}
