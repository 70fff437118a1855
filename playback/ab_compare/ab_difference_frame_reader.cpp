/*
 * Looks a frame up in the RAM cache and hands it over as CPU pixels with its size, channel count
 * and sample type. A check that fails returns an empty frame, which the band leaves uncompared for
 * a later walk.
 */
#include "playback/ab_compare/ab_difference_frame_reader.h"

#include "foundation/running_flag.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "model/frame_data.h"
#include "model/frame_id.h"

namespace {

// The sample type of a CPU frame; -1 for one the band cannot read.
int32_t SampleTypeOf(int32_t gl_type) {
    switch (gl_type) {
        case kGlUnsignedByte: return kAbSamples8Bit;
        case kGlHalfFloat: return kAbSamplesHalf;
        case kGlFloat: return kAbSamplesFloat;
        case kGlUnsignedShort: return kAbSamples16Bit;
        default: return -1;
    }
}

}  // namespace

TcFrameRead ReadBandFrame(const RAMCache* cache, const std::string& key, int32_t frame, int32_t layer) {
    if (cache == nullptr || !RunningFlag().load(std::memory_order_acquire)) return {};
    FrameDataPtr held = cache->Get(FrameID(key, frame, layer));
    if (!held || held->state != kFrameStateReady || !held->pixels || held->placeholder) return {};
    // Runs after the cheap checks, since it may have to decode. The result replaces `held`, so the
    // pointer, pixels and kind are tested afresh.
    held = CpuPixelsOfGpuFrame(held, true);  // the band's and the checker's own workers
    if (!held || !held->pixels || held->kind != kFrameKindCpuPixels) return {};
    const int32_t type = SampleTypeOf(held->gl_type);
    if (type < 0) return {};
    TcFrameRead read;
    read.pixels = held->pixels;
    read.width = held->width;
    read.height = held->height;
    read.channels = held->has_alpha ? 4 : 3;
    read.type = type;
    return read;
}
