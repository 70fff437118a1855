/*
 * Compares declared byte counts with limits that grow with the file, above a free allowance that
 * passes for a file of any size.
 */
#include "media/readers/declared_picture_size.h"

#include <algorithm>
#include <limits>

namespace {

uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
    // Dividing first finds the overflow before it happens; a wrapped product would turn a huge
    // limit into a tiny one.
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
    return a * b;
}

}  // namespace

bool DeclaredPictureFitsFile(uint64_t declaredBytes, uint64_t fileBytes) {
    // The ratio takes over above 1,024 file bytes, where 1,024 x 65,536 equals the free 64 MiB.
    return declaredBytes <= std::max(kFreelyDeclaredPictureBytes, SaturatingProduct(fileBytes, kMaxPictureExpansion));
}

bool DisplayWindowInProportion(uint64_t displayBytes, uint64_t storedOutputBytes, uint64_t fileBytes) {
    // The stricter of the two limits counts, so neither many stored pixels nor a large file is
    // enough alone.
    const uint64_t in_proportion = std::min(SaturatingProduct(storedOutputBytes, kMaxDisplayOverStoredRatio),
                                            SaturatingProduct(fileBytes, kMaxPictureExpansion));
    return displayBytes <= std::max(kFreelyDeclaredDisplayBytes, in_proportion);
}
