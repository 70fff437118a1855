/*
 * Builds picture keys on a normalised path and hashes them for lookup.
 */
#include "model/frame_id.h"

#include <utility>

#include "foundation/fnv1a.h"
#include "foundation/paths.h"

namespace {

uint64_t Fnv1aOfInt32(int32_t value) { return Fnv1aAppendUint32(kFnv1aOffsetBasis, static_cast<uint32_t>(value)); }

}  // namespace

FrameID::FrameID(std::string media_path, int32_t frame_number, int32_t layer_index)
    : path(NormalizePathKey(media_path)), frame(frame_number), layer(layer_index) {}

// The unequal shifts keep frame 3, layer 5 from colliding with frame 5, layer 3.
uint64_t HashFrameID(const FrameID& id) {
    return Fnv1a64(id.path) ^ (Fnv1aOfInt32(id.frame) << 1) ^ (Fnv1aOfInt32(id.layer) << 2);
}
