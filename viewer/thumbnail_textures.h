#pragma once
// How a worker's thumbnail picture becomes an OpenGL texture and is given
// back. The thumbnail steps reach the GPU through ThumbnailTextures, so they
// run without a window; tests hand in a fake that counts the calls.
#include <cstdint>
#include <cstddef>

#include "model/frame_data.h"  // kGlUnsignedByte, kGlHalfFloat, kGlFloat

// One RGBA picture, rows top to bottom, tightly packed.
struct ThumbnailPicture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = kGlUnsignedByte;  // the sample type: 8-bit, half float or float
    const void* pixels = nullptr;
    size_t byte_size = 0;  // bytes at `pixels`; a short buffer is refused
};

// The GPU as the thumbnail steps see it: the real one calls the OpenGL
// table, which a unit test has no context for; the thumbnail tests hand out
// texture names and record the deletes instead.
class ThumbnailTextures {
public:
    virtual ~ThumbnailTextures() = default;
    // A new texture (linear filters, clamped to the edge, unpack alignment 1)
    // holding the picture; 0 when none was made.
    virtual uint32_t Upload(const ThumbnailPicture& picture) = 0;
    // Deletes a texture that no owner adopted.
    virtual void Delete(uint32_t texture) = 0;
};

// Deletes a texture that no owner took; nothing for texture 0.
void DeleteUnownedTexture(ThumbnailTextures& textures, uint32_t texture);

// The bytes a picture of that size and sample type needs.
size_t ThumbnailPictureBytes(int32_t width, int32_t height, int32_t gl_type);

// The upload hook's guard: a picture without area or with fewer bytes than
// its size needs is never handed to the driver.
bool IsUploadablePicture(const ThumbnailPicture& picture);

// The one over the viewer's GL table; the context must be current.
ThumbnailTextures& GlThumbnailTextures();

// Writes a picture into an existing texture (its size may change), over the
// viewer's GL table; false for texture 0 or a picture the guard refuses.
bool RefillThumbnailTexture(uint32_t texture, const ThumbnailPicture& picture);

// The textures the two above filled since the window last drew (a name
// reused by a new picture among them): draw lists equal to the screen's
// that name one show a new picture. Main thread.
bool ThumbnailTextureFilledSinceDrawn(uint32_t texture);
bool AnyThumbnailTextureFilledSinceDrawn();
// The window drew: what the textures hold now is on screen.
void NoteThumbnailTexturesDrawn();
