#pragma once
// What a decoded frame takes on the card once it is in a texture, by its
// kind: the VRAM ring and the cache figures size each frame with it.
#include <cstdint>

#include "model/frame_data.h"

// Bytes of the frame's texture; 0 when the frame cannot go into a texture
// now (a placeholder, an empty side, or a GPU kind whose path is not usable).
uint64_t FrameTextureBytes(const FrameData& frame);
