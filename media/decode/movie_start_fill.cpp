/*
 * Decodes a movie's opening frames ahead of need and puts them into the RAM cache in the film
 * thread's form. A fill first counts the frames already cached, then reads from frame 0 in order
 * and adds those that are missing. It ends at the requested count, at the clip's end, when the
 * caller says stop, or at the first read that does not give the expected frame. A process-wide
 * atomic counter keeps the number of frames added.
 */
#include "media/decode/movie_start_fill.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "media/cache/ram_cache.h"
#include "media/decode/clip_measure.h"
#include "media/decode/ffmpeg_decoder.h"
#include "media/decode/film_gpu_route.h"
#include "media/decode/intra_fill.h"
#include "media/decode/source_stamp.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "platform/file_identity.h"
#include "platform/thread_priority_switch.h"

namespace {

constexpr std::chrono::seconds kFillReadPatience{10};

std::atomic<uint64_t>& FilledSinceStart() {
    static std::atomic<uint64_t> frames{0};
    return frames;
}

}  // namespace

// A measured scale wins over the tier's; if neither is positive the movie is decoded at full size,
// 1.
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
    // The buffer may be larger than the picture, and only the picture's bytes are counted: 1920 x
    // 1080 without alpha is at most 6220800.
    const uint64_t picture = static_cast<uint64_t>(alpha ? 4 : 3) * static_cast<uint64_t>(width) *
                             static_cast<uint64_t>(height);
    frame->byte_size = static_cast<int64_t>(std::min<uint64_t>(bytes.size(), picture));
    frame->pixels = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    // A moved-from vector has no specified content, so it is emptied before the caller reuses it.
    bytes.clear();
    frame->filled = true;
    frame->scale = scale;
    frame->state = kFrameStateReady;
    frame->from_video = true;
    frame->spill_allowed = true;
    frame->source_signature = stamp;
    return frame;
}

// Returns how many frames from 0 on are held without a gap, not how many this call added.
int32_t FillLongGopMovie(RAMCache& cache, FFmpegDecoder& decoder, const std::string& path, float scale,
                         int32_t frames, const std::function<bool()>& keep_going) {
    int32_t held = 0;
    while (held < frames && cache.HasFrameAtScale(FrameID(path, held, 0), scale)) ++held;
    if (held >= frames) return held;
    // Frames come in order from the clip's start: the decoder reads there unless it has read already.
    if (decoder.frameAfterLastRead > 0 && !decoder.SeekToFrame(0, [] { return false; }, false)) return held;
    // Set once for the whole fill, not anew for each frame.
    decoder.SetReadDeadline(std::chrono::steady_clock::now() + kFillReadPatience);
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(frames, decoder.frameCount));
    const uint64_t stamp = SourceStampOf(path);
    std::vector<uint8_t> bytes;
    for (int32_t wanted = 0; wanted < last && keep_going(); ++wanted) {
        int32_t width = 0, height = 0, number = -1;
        // A frame with another number ends the fill, since storing it under the wanted key would
        // show the wrong picture.
        if (!decoder.ReadNextFrame(bytes, width, height, number) || number != wanted || width < 1 || height < 1)
            return held;  // a damaged or short clip is the film thread's to judge
        const FrameID key(path, wanted, 0);
        // Frames already cached are still decoded, because reading goes in order, but they are
        // neither replaced nor counted.
        if (!cache.HasFrameAtScale(key, scale)) {
            FrameDataPtr made = VideoFillFrameOf(key, bytes, width, height, decoder.hasAlpha, scale, stamp);
            // Must come before Put, which is handed the frame by move.
            RouteDecodedFrame(*made, decoder);
            cache.Put(key, std::move(made));
            CountVideoFillFrame();
        }
        // Grows only at the end of the unbroken run: with frames 0 to 4 cached, held starts at 5,
        // stays there while those are read again, and becomes 6 after frame 5.
        if (held == wanted) held = wanted + 1;
    }
    return held;
}

void StartVideoCacheFill(const std::string& path) {
    if (path.empty() || ReadFileIdentity(path).type != FileEntryType::RegularFile) return;
    StartIntraFill(path);
}

uint64_t MovieFillFrames() { return FilledSinceStart().load(); }
