/*
 * Chooses the texture for a notes card from thumbnails the row already holds, and asks for the
 * frame when it is not among them. The lookup, the note of what was asked and the copy of the row
 * happen under RowMutex; the request is handed over after the lock is released. The answer does
 * not come back through the call: a later call finds the picture in the row's layer 0.
 */
#include "review/notes/notes_row_thumbnail.h"

#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "colour/render_snapshot.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/timeline_thumbnail_worker.h"

namespace {

// (layer, frame, path) of every frame asked for, whether or not its picture came.
using AskedFrame = std::tuple<int32_t, int32_t, std::string>;

std::set<AskedFrame>& AskedRowFrames() {
    static std::set<AskedFrame> asked;
    DOVRANE_MAIN_THREAD_STATIC(asked);
    return asked;
}

int64_t& AskedRowFrameCount() {
    static int64_t count = 0;
    DOVRANE_MAIN_THREAD_STATIC(count);
    return count;
}

bool QueueOnTimelineThread(TimelineThumbnailRequest&& request) {
    // Takes off the offset that NotesRowThumbnailOf put on the row: row 5 travels as 305 and is
    // passed on as 5.
    return AskRowFrameThumbnail(request.row_index - kNotesRowThumbnailTarget, request.path, request.frame,
                                request.movie != 0);
}

}  // namespace

int32_t NotesRowThumbnailFrame(int32_t frame, bool movie, int32_t frame_count) {
    if (!movie || frame_count <= 0) return frame;
    // 1000 frames give a step of 10, so frame 437 becomes 430; 250 frames give the least step, 3,
    // so frame 100 becomes 99.
    const int32_t step = frame_count / 100 >= 4 ? frame_count / 100 : 3;
    frame -= frame % step;
    return frame >= frame_count ? frame_count - 1 : frame;
}

uint32_t NotesRowThumbnailOf(PlaylistManager& playlist, int32_t row, int32_t frame, const FrameThumbnailQueue& queue) {
    TimelineThumbnailRequest request;
    uint32_t result = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return 0;
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        const int32_t count = item.duration;
        frame = NotesRowThumbnailFrame(frame, item.is_video, count);
        const auto layer = item.timeline_textures.find(0);
        const bool held = layer != item.timeline_textures.end() && layer->second.count(frame) > 0;
        result = held ? layer->second.at(frame) : item.thumb_texture;
        if (held || item.path.empty() || count <= 0) return result;
        // The key holds the path and not the row, so moving a row in the playlist does not ask for
        // its frames again.
        if (!AskedRowFrames().emplace(0, frame, item.path).second) return result;
        ++AskedRowFrameCount();
        if (!queue) return result;
        request.path = item.path;
        // Copied while the lock is held, since the row may change or go once it is released.
        request.item = SnapshotItemForRender(item);
        request.row_index = row + kNotesRowThumbnailTarget;
        request.frame = frame;
        request.movie = item.is_video ? 1 : 0;
    }
    // Asked outside the rows' lock: the maker's threads take it too.
    queue(std::move(request));
    return result;
}

uint32_t NotesRowThumbnail(int32_t row, int32_t frame) {
    return NotesRowThumbnailOf(Playlist(), row, frame, QueueOnTimelineThread);
}

int64_t NotesRowThumbnailRequests() { return AskedRowFrameCount(); }
