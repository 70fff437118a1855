#pragma once
// A layer of a ".kvbx" picture whose stored pixels are those of another
// layer at the mip level in use is served from that layer's frame when the
// RAM cache holds it, instead of being decoded again. Decode worker threads.
#include <cstdint>
#include <string>

class RAMCache;
struct FrameData;
struct FrameID;

// The mip level a proxy scale reads: 0 for a scale not strictly between 0
// and 1, else the number of halvings that stay above it (at most 16), kept
// below `levels` (0 with one level or none).
int32_t EquivalentLayerMipLevel(float scale, int32_t levels);

// Fills `frame` with the pixels (shared, not copied) of the cached frame of
// the layer that `key`'s layer shares its data with, at `scale`; true when
// it did. Only for ".kvbx" files, while their pictures are not kept on the
// graphics card, when the cached frame holds processor pixels of the working
// bit depth made at `scale` (within 0.01). The first serve of a path and
// layer logs "[KVOR] layer L served from equivalent R (path)".
bool ServeFromEquivalentLayer(RAMCache* cache, const std::string& path, const FrameID& key, float scale,
                              FrameData& frame);
