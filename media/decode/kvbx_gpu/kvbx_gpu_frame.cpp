/*
 * Fills a frame with a blob for the graphics card in place of decoded pixels. It prepares the job
 * from the file, checks it against the limits the card's decoder holds, writes the blob, and only
 * then sets the frame's fields. Every refusal comes before the first write to the frame, so the
 * caller can still decode into it.
 */
#include "media/decode/kvbx_gpu/kvbx_gpu_frame.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "codec/kvor_gpu_job.h"
#include "codec/kvor_passes.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/kvor_gpu_blob.h"

namespace {

// Whether the card's limits, recorded when its decoder was built, take the picture.
bool FitsCard(const kvor::KvbxGpuJob& job, const KvorGpuDecoder& decoder) {
    // Clamped before the cast, since a negative limit would turn into a huge unsigned one. A limit
    // of 0 refuses every picture with a positive side.
    const uint64_t side = static_cast<uint64_t>(std::max(decoder.max_texture_side.load(), 0));
    // Widened to 64 bits from the first factor. A 256 tile with 4 channels needs 256 * 256 * 4 * 4
    // = 1048576 bytes.
    const uint64_t tileCoefBytes = uint64_t{job.tile_size} * job.tile_size * job.channels * 4;
    return !job.tiles.empty() && job.width <= side && job.height <= side &&
           job.bytes.size() <= decoder.max_storage_block.load() && job.bytes.size() < (uint64_t{1} << 30) &&
           tileCoefBytes > 0 && tileCoefBytes <= decoder.batch_cap.load();
}

}  // namespace

bool PackKvbxFrameForGpu(const std::string& file, int32_t layer, float scale, bool loadAlpha, bool clipRecorded,
                         FrameData& frame) {
    // A clip's first frame stays on the processor: that decode records the
    // clip's layers and facts, which a packed frame does not carry.
    if (!clipRecorded) return false;
    kvor::KvbxGpuJob job;
    if (kvor::PrepareKvbxGpuJob(file, layer, {}, kvor::VisibleLayerIndices, job) != 0) return false;
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    if (!FitsCard(job, decoder)) return false;
    auto blob = std::make_shared<std::vector<uint8_t>>();
    // The layer is stored unsigned, so a negative one is clamped to 0 instead of wrapping.
    const uint64_t size =
        WriteKvorGpuBlob(job, file, static_cast<uint32_t>(std::max(layer, 0)), loadAlpha, scale, *blob);
    const bool reduced = scale > 0.0f && scale < 1.0f;
    frame.kind = kFrameKindGpuOwnFormat;
    frame.gl_type = kGlHalfFloat;
    // The cast truncates: width 1921 at scale 0.5 gives 960, and width 1 stays 1 rather than 0. A
    // scale outside (0, 1) keeps the full size.
    frame.width = reduced ? std::max(1, static_cast<int32_t>(static_cast<float>(job.width) * scale))
                          : static_cast<int32_t>(job.width);
    frame.height = reduced ? std::max(1, static_cast<int32_t>(static_cast<float>(job.height) * scale))
                           : static_cast<int32_t>(job.height);
    frame.has_alpha = loadAlpha && job.channels == 4;
    frame.byte_size = static_cast<int64_t>(size);
    frame.pixels = std::move(blob);
    decoder.frames_prepared.fetch_add(1);
    return true;
}
