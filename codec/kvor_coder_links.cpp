#include "codec/kvor_coder_links.h"

namespace kvor {

KvorResult encodeWithLinkedCoder(uint8_t, std::span<const uint8_t>, std::vector<uint8_t>& payload, uint16_t,
                                 uint16_t, uint32_t, uint32_t, uint8_t, int, float) {
    payload.clear();
    return KvorResult::CompressFailed;
}

KvorResult decodeWithLinkedCoder(uint8_t, std::span<const uint8_t>, std::span<uint8_t>, uint16_t, uint16_t,
                                 uint32_t, uint32_t) {
    return KvorResult::DecompressFailed;
}

}  // namespace kvor
