#pragma once
// Textures dropped while an interface frame is being built may still be named
// by that frame's draw lists, which are rendered only at its end. Such
// textures are queued here and deleted by the next tick's upkeep, after the
// frame that used them was drawn. Main thread only, like every texture.
#include <cstdint>
#include <functional>

// Queues `texture` (0 is ignored; a texture queued twice is deleted once).
void QueueTextureDelete(uint32_t texture);

// Deletes every queued texture through `deleter` (one call per texture) and
// empties the queue; returns how many were deleted.
size_t DeleteQueuedTextures(const std::function<void(uint32_t texture)>& deleter);

// The graphics library's delete, for DeleteQueuedTextures in the player.
void DeleteTextureWithGl(uint32_t texture);
