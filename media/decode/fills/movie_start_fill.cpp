/*
 * Holds what the background movie fills have in common: the choice of decode scale, the packing of
 * decoded bytes into a ready frame, and a running count of frames. A fill asks for the scale
 * before it decodes, then passes each buffer through VideoFillFrameOf. The count is one atomic, so
 * fills on several threads can add to it without a lock.
 */
#include "media/decode/fills/movie_start_fill.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "media/decode/proxies/clip_measure.h"
#include "media/decode/fills/intra_fill.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "platform/file_identity.h"

namespace {

std::atomic<uint64_t>& FilledSinceStart() {
    static std::atomic<uint64_t> frames{0};
    return frames;
}

}  // namespace

// Falls back in steps, from the measured scale to the tier's and then to 1.0. The result is above
// zero in each case, so callers can pass it on unchecked.
float VideoFillScaleOf(const std::string& path) {
    float scale = -1.0f;
    if (MeasuredProxyScaleOf(path, scale) && scale > 0.0f) return scale;
    scale = ProxyScaleFor(path, true, true);
    return scale > 0.0f ? scale : 1.0f;
}

void CountVideoFillFrame() { FilledSinceStart().fetch_add(1); }

FrameDataPtr VideoFillFrameOf(const FrameID& key, std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                              bool alpha, float scale, uint64_t stamp) {
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    frame->width = width;
    frame->height = height;
    frame->gl_type = kGlUnsignedByte;
    frame->has_alpha = alpha;
    const uint64_t picture =
        static_cast<uint64_t>(alpha ? 4 : 3) * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Counts the picture, not spare room in the buffer: 8,294,400 bytes for a 1920 x 1080 frame
    // without alpha count as 6,220,800. The size must be read before the move on the next line
    // empties the buffer.
    frame->byte_size = static_cast<int64_t>(std::min<uint64_t>(bytes.size(), picture));
    frame->pixels = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    bytes.clear();
    frame->filled = true;
    frame->scale = scale;
    frame->state = kFrameStateReady;
    frame->from_video = true;
    frame->spill_allowed = true;
    frame->source_signature = stamp;
    return frame;
}

void StartVideoCacheFill(const std::string& path) {
    if (path.empty() || ReadFileIdentity(path).type != FileEntryType::RegularFile) return;
    StartIntraFill(path, false);
}

uint64_t MovieFillFrames() { return FilledSinceStart().load(); }
