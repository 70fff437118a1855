/*
 * Decides whether a frame in the RAM cache can stand in for reading an image file, and makes the
 * strip picture from it. RamThumbnailQueryFor first gathers the facts about the file;
 * ThumbnailFromRamFrame then takes hold of the cached record and returns the code of the first
 * check it fails. Frames that pass go one of two ways: 8-bit pixels through
 * ThumbnailFromDecodedBytes, float and half pixels through FloatPicture, which resamples in the
 * source's own sample type and widens to float last.
 */
#include "playlist/ram_strip_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/paths.h"
#include "foundation/pixel_helpers.h"
#include "foundation/text.h"
#include "media/cache/ram_cache.h"
#include "media/decode/file_stamps/clip_file_stamp.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/proxy_resample.h"
#include "model/frame_data.h"
#include "model/frame_id.h"

namespace {

constexpr float kStripFloatScale = 0.1f;

// Any type but float and half counts as one byte; TypeFits has turned away the types that do not
// belong before a size is worked out.
size_t SampleBytes(int32_t gl_type) { return gl_type == kGlFloat ? 4 : gl_type == kGlHalfFloat ? 2 : 1; }

bool TypeFits(const RamThumbnailQuery& query, int32_t gl_type) {
    if (query.wants_float) return gl_type == kGlFloat || gl_type == kGlHalfFloat;
    return gl_type == kGlUnsignedByte && !query.is_precise && query.is_png_or_jpeg;
}

// Float or half RGBA widened to float.
std::vector<float> WidenToFloat(const uint8_t* bytes, size_t samples, int32_t gl_type) {
    std::vector<float> out(samples);
    if (gl_type == kGlFloat) {
        std::memcpy(out.data(), bytes, samples * sizeof(float));
        return out;
    }
    for (size_t i = 0; i < samples; ++i) {
        uint16_t half;
        // Copied rather than read through a cast pointer, since a byte buffer need not be aligned
        // for 16-bit values.
        std::memcpy(&half, bytes + i * 2, 2);
        out[i] = HalfToFloat(half);
    }
    return out;
}

// One tenth of the full picture the frame was reduced from.
int32_t TenthOfFullSide(int32_t side, float scale) {
    // A side of 960 at scale 0.5 stands for 1920 and gives 192; a full side under 10 gives 1. A
    // scale of zero or less was turned away before this division.
    const float full = static_cast<float>(std::lround(static_cast<float>(side) / scale));
    return std::max(1, static_cast<int32_t>(full * kStripFloatScale));
}

int32_t FloatPicture(const FrameData& frame, float& scale, FloatThumbnail& out) {
    // Set before the first return, so the caller gets the scale even when the picture is then
    // refused.
    scale = frame.scale;
    const int32_t width = TenthOfFullSide(frame.width, frame.scale);
    const int32_t height = TenthOfFullSide(frame.height, frame.scale);
    // Frames are reduced here, not enlarged. The caller's tolerance lets a scale just under a
    // tenth through: 191 pixels at 0.0995 stand for 1920, which asks for 192, so the frame is
    // refused here.
    if (frame.width < width || frame.height < height) return kRamThumbnailTooSmall;
    const uint8_t* source = frame.pixels->data();
    std::vector<uint8_t> resampled;
    // A frame that already has the wanted size is read straight from the cached pixels. Otherwise
    // `source` points into `resampled`, which therefore has to live until the widening below is
    // done.
    if (frame.width != width || frame.height != height) {
        resampled.resize(static_cast<size_t>(width) * height * 4 * SampleBytes(frame.gl_type));
        const SampleKind type = frame.gl_type == kGlFloat ? SampleKind::Float : SampleKind::Half;
        if (!ProxyResampleRGBA(source, frame.width, frame.height, type, width, height, resampled.data(), nullptr))
            return kRamThumbnailBadBuffer;
        source = resampled.data();
    }
    out.width = width;
    out.height = height;
    out.rgba = WidenToFloat(source, static_cast<size_t>(width) * height * 4, frame.gl_type);
    return kRamThumbnailServed;
}

}  // namespace

RamThumbnailQuery RamThumbnailQueryFor(const std::string& file, bool alpha_may_matter, bool load_alpha) {
    const std::string extension = LowerExtensionOf(file);
    RamThumbnailQuery query;
    query.wants_float = NameMentionsExtensionWithRole(file, kFloatThumbnail);
    query.is_precise = IsHighDepthPicturePath(file);
    query.is_png_or_jpeg = ExtensionHasRole(extension, kBuiltinEightBit);
    // Frames decoded without alpha would show a picture with alpha wrongly.
    query.skip_ram = alpha_may_matter && !load_alpha;
    // The 0 of a skipped query is not compared with anything, because ThumbnailFromRamFrame
    // returns on skip_ram first.
    query.file_stamp = query.skip_ram ? 0 : ClipFileStamp(file);
    return query;
}

int32_t ThumbnailFromRamFrame(const RAMCache& cache, const FrameID& key, const RamThumbnailQuery& query,
                              FloatThumbnail& out, float& scale) {
    if (query.skip_ram) return kRamThumbnailSkipped;
    // The record is shared read-only: holding it keeps its pixels whatever the cache does meanwhile.
    const FrameDataPtr held = cache.Get(key);
    if (!held || held->state != kFrameStateReady || !held->pixels) return kRamThumbnailNotHeld;
    const FrameData& frame = *held;
    if (frame.placeholder) return kRamThumbnailFailedFrame;
    if (frame.kind != kFrameKindCpuPixels) return kRamThumbnailGpuFrame;
    // 0 means unknown, so two unknown stamps must not pass as equal.
    if (query.file_stamp == 0 || query.file_stamp != frame.source_signature) return kRamThumbnailStaleFile;
    if (!TypeFits(query, frame.gl_type)) return kRamThumbnailWrongType;
    if (frame.width < 1 || frame.height < 1) return kRamThumbnailNotHeld;
    if (query.wants_float ? frame.scale + 0.001f < kStripFloatScale : frame.width < kRowThumbnailWidth)
        return kRamThumbnailTooSmall;
    // The cast on the first factor carries the whole product in size_t, and the sides are known to
    // be positive by now. A 1920 x 1080 half frame needs 16,588,800 bytes.
    const size_t needed = static_cast<size_t>(frame.width) * frame.height * 4 * SampleBytes(frame.gl_type);
    if (frame.pixels->size() < needed) return kRamThumbnailBadBuffer;
    if (query.wants_float) return FloatPicture(frame, scale, out);
    out = ThumbnailFromDecodedBytes(*frame.pixels, frame.width, frame.height, 4);
    return out.empty() ? kRamThumbnailBadBuffer : kRamThumbnailServed;
}
