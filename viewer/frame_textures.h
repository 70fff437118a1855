#pragma once
// How the pictures shown on track A and B reach their textures. The
// displayed-frames step reaches the GPU through FrameTextures, so it runs
// without a window; tests hand in a fake that records the uploads.
#include <cstdint>

#include "model/frame_data.h"

// One track's texture and the shape of its last full allocation.
struct TrackTexture {
    uint32_t texture = 0;  // 0 = none yet
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = 0;
    int32_t gl_format = 0;
    bool forced_reupload = false;  // set when the upload settings change
    bool placeholder = false;      // the picture on it stands for a failed decode
    int32_t layer = -1;            // the picture's layer, -1 before the first
    uint64_t pictures = 0;         // pictures put on it so far: moves whenever what it shows changed
};

// The OpenGL formats a picture is uploaded with.
struct TextureFormat {
    int32_t internal_format = 0;
    int32_t pixel_format = 0;
    int32_t pixel_type = 0;
    int32_t unpack_alignment = 4;
};

// RGBA by default; float gives RGBA32F, half float RGBA16F, 16-bit RGBA16,
// 8-bit without alpha RGB (alignment 1). A kind tag replaces the pixel format.
TextureFormat ChooseTextureFormat(const FrameData& picture);

// True when the texture must be specified whole rather than updated in place.
bool NeedsFullAllocation(const TrackTexture& track, const FrameData& picture, bool just_created);

// The GPU as the shown frames see it: the real one calls the OpenGL table,
// which a unit test has no context for.
class FrameTextures {
public:
    virtual ~FrameTextures() = default;
    // Creates the texture when it is 0, then uploads the picture; false when
    // the upload failed. Updates the allocation record on a full allocation.
    virtual bool Upload(TrackTexture& track, const FrameData& picture) = 0;
    // True once after an upload into `texture` was found to have failed late.
    virtual bool TakeFailedUpload(uint32_t texture) = 0;
    virtual void Delete(uint32_t texture) = 0;
    // The texture already holding the picture (the clip ring's), 0 when
    // none: track A then shows it without an upload.
    virtual uint32_t RingTexture(const FrameData& picture) = 0;
    // Releases the upload buffers; the close path calls it with the context current.
    virtual void ReleaseUploadBuffers() = 0;
};

// The one over the viewer's GL table: CPU pixels through a pixel upload ring
// per track, GPU kinds through UploadGpuFrame, the clip ring's textures
// looked up in the process's ring. GL calls need the context current.
FrameTextures& GlFrameTextures();

// The frames track A showed straight from the clip ring's textures.
uint64_t FramesShownFromRing();

struct PixelUploadRing;

// Uploads `picture` into `track` through the viewer's function table:
// creates the texture (linear filtering, clamped edges) on first use and
// reallocates only when size, type or format change. CPU pixels go through
// `ring` when one is given. False on a GL error.
bool UploadPictureToTexture(TrackTexture& track, const FrameData& picture, PixelUploadRing* ring = nullptr);
// The GL error the last UploadPictureToTexture ended on (0 for none).
uint32_t LastPictureUploadGlError();

// The texture filter for the picture: linear when `smooth` is 1, nearest when 0.
int32_t TextureFilterFor(int32_t smooth);
