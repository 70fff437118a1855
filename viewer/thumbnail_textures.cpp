/*
 * Works out how many bytes an RGBA picture needs, and uses that to turn away pictures without
 * area, pixels or enough data.
 */
#include "viewer/thumbnail_textures.h"

size_t ThumbnailPictureBytes(int32_t width, int32_t height, int32_t gl_type) {
    if (width < 1 || height < 1) return 0;
    // A 160 x 90 half-float picture needs 160 * 90 * 4 * 2 = 115200 bytes.
    const size_t sample = gl_type == kGlFloat ? 4 : gl_type == kGlHalfFloat ? 2 : 1;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4 * sample;
}

bool IsUploadablePicture(const ThumbnailPicture& picture) {
    const size_t needed = ThumbnailPictureBytes(picture.width, picture.height, picture.gl_type);
    return needed > 0 && picture.pixels != nullptr && picture.byte_size >= needed;
}

void DeleteUnownedTexture(ThumbnailTextures& textures, uint32_t texture) {
    if (texture != 0) textures.Delete(texture);
}
