/*
 * Shrinks a frame's picture to a thumbnail and stores it in the playlist under row, layer and
 * frame. KeepShownDrawnFramePicture filters first (drawings present, no picture held, not tried
 * already), while KeepPictureOfDrawnFrame goes straight to the store and replaces what is there.
 * Both end in KeepDrawnFramePicture, which does the conversion and records each success for the
 * JSON report. The last try and the last success live in main-thread statics.
 */
#include "app/paint/drawn_frame_picture.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "app/thumbnails/frame_notices.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"

namespace {

// 8-bit pictures without alpha are stored as RGB, every other as RGBA.
int32_t ChannelsOf(const FrameData& picture) {
    return picture.gl_type == kGlUnsignedByte && !picture.has_alpha ? 3 : 4;
}

// An annotation entry can remain with no strokes in it, so finding the frame in the map is not
// enough.
bool FrameHasDrawings(const PlaylistItem& row, int32_t frame) {
    const auto found = row.annotations.find(frame);
    return found != row.annotations.end() && !found->second.strokes.empty();
}

bool HoldsPicture(const PlaylistItem& row, int32_t layer, int32_t frame) {
    const auto frames = row.kept_thumb_pixels.find(layer);
    return frames != row.kept_thumb_pixels.end() && frames->second.count(frame) > 0;
}

// The frame last tried, so a picture refused for the budget, or one whose
// GPU pixels are not readable, is not converted again every tick.
struct TriedFrame {
    int32_t row = -1, layer = 0, frame = -1;
    // Used only as an identity to compare: another picture object for the same frame counts as a
    // new try.
    const FrameData* picture = nullptr;
    bool operator==(const TriedFrame&) const = default;
};

struct KeptRecord {
    // Also tells whether the other fields mean anything: at 0 nothing has been kept yet.
    int64_t count = 0;
    int32_t row = -1, layer = 0, frame = -1, width = 0, height = 0;
};

KeptRecord& Kept() {
    static KeptRecord kept;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

TriedFrame& LastTried() {
    static TriedFrame tried;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(tried);
    return tried;
}

}  // namespace

bool KeepDrawnFramePicture(PlaylistManager& playlist, int32_t row, int32_t layer, int32_t frame,
                           const FrameDataPtr& picture) {
    if (!picture || row < 0 || frame < 0) return false;
    const FrameDataPtr cpu = CpuPixelsOfGpuFrame(picture);
    if (!cpu) return false;
    FloatThumbnail small = ThumbnailFromFrame(*cpu, ChannelsOf(*cpu));
    if (small.empty()) return false;
    // The pixels are moved out, but width and height stay readable in `small` for the record
    // below. A refusal returns before that record is touched.
    if (!KeepTimelineThumbnailPicture(playlist, static_cast<uint64_t>(row), layer, frame, std::move(small.rgba),
                                      small.width, small.height))
        return false;
    KeptRecord& kept = Kept();
    kept = {kept.count + 1, row, layer, frame, small.width, small.height};
    return true;
}

void KeepShownDrawnFramePicture(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown) {
    const int32_t row = CurrentRowOnScreen();
    const int32_t frame = state.current_frame;
    const FrameDataPtr& picture = shown.choice.picture_a;
    // While A still shows another frame, say 41 when the current one is 42, its picture would be
    // stored under the wrong number.
    if (row < 0 || !picture || state.shown_frame_a != frame) return;
    const TriedFrame now{row, facts.layer_a, frame, picture.get()};
    if (now == LastTried()) return;
    PlaylistManager& playlist = Playlist();
    {
        // The lock covers the size test and every use of `item`, which must not be used past this
        // block. It is released before the costly conversion.
        std::lock_guard lock(playlist.RowMutex);
        if (static_cast<uint64_t>(row) >= playlist.size()) return;
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (!FrameHasDrawings(item, frame) || HoldsPicture(item, now.layer, frame)) return;
    }
    // Set before the attempt and whatever its result, so a failure is not repeated until the row,
    // layer, frame or picture object changes.
    LastTried() = now;
    KeepDrawnFramePicture(playlist, row, now.layer, frame, picture);
}

void KeepPictureOfDrawnFrame(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown) {
    const int32_t row = CurrentRowOnScreen();
    if (row < 0 || state.shown_frame_a != state.current_frame) return;
    // A null picture needs no test here, as KeepDrawnFramePicture refuses it. The last try is
    // neither consulted nor changed, so a repeated gesture on one frame is stored again.
    KeepDrawnFramePicture(Playlist(), row, facts.layer_a, state.current_frame, shown.choice.picture_a);
}

nlohmann::json DrawnFramePicturesJson() {
    const KeptRecord& kept = Kept();
    nlohmann::json last = nullptr;
    // Before the first success "last" stays JSON null, so the -1 placeholders are not reported.
    if (kept.count > 0)
        last = {{"row", kept.row},
                {"layer", kept.layer},
                {"frame", kept.frame},
                {"width", kept.width},
                {"height", kept.height}};
    return {{"kept", kept.count}, {"last", std::move(last)}};
}
