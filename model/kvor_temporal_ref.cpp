/*
 * Implements the moves of the reference frame record, which empty the name, layers and values of
 * the source but leave its other members as they were.
 */
#include "model/kvor_temporal_ref.h"

#include <utility>

// Exchanging with an empty value guarantees an empty source, whereas a plain move leaves a string
// in an unspecified state.
KvorTemporalRef::KvorTemporalRef(KvorTemporalRef&& other) noexcept
    : name(std::exchange(other.name, {})),
      width(other.width),
      height(other.height),
      layers(std::exchange(other.layers, {})),
      values(std::exchange(other.values, {})),
      frame_info(other.frame_info),  // NOLINT(performance-move-constructor-init): copied, as said
      has_frame_info(other.has_frame_info),
      gop_index(other.gop_index) {}

KvorTemporalRef& KvorTemporalRef::operator=(KvorTemporalRef&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // The old contents of this record are replaced here, so the previous reference frame's layers
    // and values are released.
    name = std::exchange(other.name, {});
    width = other.width;
    height = other.height;
    layers = std::exchange(other.layers, {});
    values = std::exchange(other.values, {});
    frame_info = other.frame_info;
    has_frame_info = other.has_frame_info;
    gop_index = other.gop_index;
    return *this;
}
