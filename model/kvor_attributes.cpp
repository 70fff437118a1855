/*
 * Decides the colour space label of a written picture and which source attributes are carried into
 * it.
 */
#include "model/kvor_attributes.h"

std::string ResolveKvorColourSpace(const KvorWriteSettings& settings) {
    if (settings.colour_space.empty()) {
        return "scene-linear";
    }
    return settings.colour_space;
}

bool ShouldCopyKvorSourceAttribute(std::string_view name, bool complex_type, std::size_t value_bytes) {
    if (name.starts_with("oiio:") || name.starts_with("openexr:")) {
        return false;
    }
    // A plain value of 512 bytes is copied, one of 513 is not.
    return !complex_type && value_bytes <= KvorAttribute::kMaxSourceValueBytes;
}
