/*
 * Spares a decode when another layer of the picture holds the same pixels.
 * ServeFromEquivalentLayer turns the scale into a mip level, looks up the layer's representative
 * at that level, and takes the representative's frame from the RAM cache if its format, scale and
 * size fit. Each test that fails returns false before `frame` is touched, so the caller can still
 * decode into it.
 */
#include "playback/track_frames/equivalent_layer.h"

#include <cmath>
#include <string>

#include "codec/first_time_for_key.h"
#include "codec/kvor_reconstruction.h"
#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/kinds/media_kinds.h"
#include "model/frame_data.h"
#include "settings/preference_store.h"

namespace {

// The representative of `layer` at `level`, or -1 when the table has none.
int32_t RepresentativeOf(const kvor::KvbxLayerEquivalence& table, int32_t level, int32_t layer) {
    // A level or layer past the end of the table gives -1; a negative layer isn't checked here,
    // because the caller turns it away first.
    if (level < 0 || level >= static_cast<int32_t>(table.same_as.size())) return -1;
    const std::vector<int32_t>& layers = table.same_as[static_cast<size_t>(level)];
    if (layer >= static_cast<int32_t>(layers.size())) return -1;
    return layers[static_cast<size_t>(layer)];
}

// The cached frame may stand in: processor pixels of the working depth at this scale.
bool ServesAsEquivalent(const FrameData& cached, int32_t gl_type, float scale) {
    // The two size tests make sure the buffer holds at least the bytes it claims, since pixels and
    // `byte_size` are handed on together.
    return cached.state == kFrameStateReady && cached.pixels && !cached.placeholder &&
           cached.kind == kFrameKindCpuPixels && cached.gl_type == gl_type &&
           std::fabs(cached.scale - scale) <= 0.01f && cached.byte_size > 0 &&
           static_cast<int64_t>(cached.pixels->size()) >= cached.byte_size;
}

}  // namespace

int32_t EquivalentLayerMipLevel(float scale, int32_t levels) {
    int32_t halvings = 0;
    if (scale > 0.0f && scale < 1.0f) {
        halvings = 16;
        for (int32_t i = 0; i < 16; ++i) {
            // The 0.0001 lets a scale a hair above a power of two count as that power: 0.50005
            // gives 1 just as 0.5 does, while 0.75 gives 0.
            if (scale - 0.0001f > 1.0f / static_cast<float>(1 << (i + 1))) {
                halvings = i;
                break;
            }
        }
    }
    // With 3 levels, a scale of 0.1 comes to 3 halvings and is held at level 2, the last one.
    return levels <= 1 ? 0 : std::min(levels - 1, halvings);
}

bool ServeFromEquivalentLayer(RAMCache* cache, const std::string& path, const FrameID& key, float scale,
                              FrameData& frame) {
    // Frames held as BC6H blocks are no picture to share; the preference alone, on a
    // card without BPTC, leaves every frame as pixels.
    const bool blocks_held = Preferences().kvbx_bc6h_vram.Load() && DecodeSettings().card_takes_bc6h.load();
    if (cache == nullptr || blocks_held || !HasOwnPictureExtension(path) || key.layer < 0) return false;
    const kvor::KvbxLayerEquivalence table = kvor::KvbxLayerEquivalents(path);
    if (table.levels <= 0) return false;
    const int32_t representative = RepresentativeOf(table, EquivalentLayerMipLevel(scale, table.levels), key.layer);
    // A layer that represents itself has no other frame to borrow from and has to be decoded.
    if (representative < 0 || representative == key.layer) return false;

    const FrameDataPtr cached = cache->Get(FrameID(key.path, key.frame, representative));
    if (!cached || !ServesAsEquivalent(*cached, GlTypeOfBitDepth(DecodeBitDepth(path)), scale)) return false;
    frame.width = cached->width;
    frame.height = cached->height;
    frame.gl_type = cached->gl_type;
    frame.kind = kFrameKindCpuPixels;
    frame.has_alpha = cached->has_alpha;
    frame.byte_size = cached->byte_size;
    // Both frames now refer to the same pixels, so a write through one would show in the other.
    frame.pixels = cached->pixels;
    frame.filled = true;
    if (FirstTimeForKey("equiv|" + path + "|" + std::to_string(key.layer)))
        WriteInfoLog("[KVOR] layer " + std::to_string(key.layer) + " served from equivalent " +
                     std::to_string(representative) + " (" + path + ")");
    return true;
}
