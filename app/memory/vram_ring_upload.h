#pragma once
// Making a clip-ring texture of one decoded frame, by its kind: CPU pixels
// and compressed pictures are uploaded, frames kept in GPU form are decoded
// or converted on the card straight into the texture.
#include <cstdint>

#include "media/cache/vram_clip_ring.h"

// GPU ProRes decodes into ring textures a tick may make.
inline constexpr int32_t kRingProResPerTick = 2;

VramUpload UploadRingTexture(const FrameData& frame);

// The GPU decode tick starts a new allowance.
void ResetRingProResCount();
