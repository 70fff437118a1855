#include "media/readers/picture_reader_kvbx.h"

#include "foundation/text.h"

void DecodeThroughKvbxReader(const std::string& path, std::vector<uint8_t>& pixels, int32_t layerIndex,
                             float proxyScale, int32_t bitDepth, bool withAlpha, bool allowCompressed,
                             DecodeResult& result) {
    // The image library's own words for a format it has no reader for, so
    // callers see one message for every unreadable format.
    result.ok = false;
    result.attributes.insert_or_assign("Error",
                                       SanitizeUtf8("OpenImageIO could not find a format reader for \"" + path +
                                                    "\". Is it a file format that OpenImageIO doesn't know about?"));
}

bool KvbxPictureDimensions(const std::string& path, int32_t& width, int32_t& height) {
    return false;
}
