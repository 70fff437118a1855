#include "model/frame_id.h"

#include <utility>

#include "foundation/paths.h"

namespace {

constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Fnv1a(const unsigned char* bytes, size_t size) {
    uint64_t hash = kFnvOffsetBasis;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

uint64_t Fnv1aOfInt32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(bits & 0xFF),
        static_cast<unsigned char>((bits >> 8) & 0xFF),
        static_cast<unsigned char>((bits >> 16) & 0xFF),
        static_cast<unsigned char>((bits >> 24) & 0xFF),
    };
    return Fnv1a(bytes, sizeof bytes);
}

}  // namespace

FrameID::FrameID(std::string media_path, int32_t frame_number, int32_t layer_index)
    : path(NormalizePathKey(media_path)), frame(frame_number), layer(layer_index) {}

uint64_t HashFrameID(const FrameID& id) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(id.path.data());
    return Fnv1a(bytes, id.path.size()) ^ (Fnv1aOfInt32(id.frame) << 1) ^ (Fnv1aOfInt32(id.layer) << 2);
}
